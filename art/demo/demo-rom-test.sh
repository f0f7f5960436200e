#!/bin/sh
# The demo image reads as a plausible cartridge to the program's own header
# check: a readable title and both checksums holding.
#   demo-rom-test.sh TARNWICK-STATS DEMO-IMAGE
set -u
info=$("$1" info "$2") || { echo "FAIL: tarnwick-stats info failed: $info" >&2; exit 1; }
status=0
for expected in 'Title: *TARNWICK DEMO' 'Header checksum: *holds (0x[0-9A-F]*)' 'Global checksum: *holds (0x[0-9A-F]*)'; do
    printf '%s\n' "$info" | grep -qx "$expected" || { echo "FAIL: no line '$expected'" >&2; status=1; }
done
[ $status -eq 0 ] || printf 'tarnwick-stats info said:\n%s\n' "$info" >&2
exit $status
