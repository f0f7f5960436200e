#!/usr/bin/env bash
# A load is three system calls on the image (open, read at the offset,
# close), and a save three (open, write at the offset, close): counted with
# strace over one load and one save, by path or by the descriptor strace
# resolves to the image.
# Usage: record-file-calls.sh RECORD_FILE_CALLS
set -euo pipefail
if ! strace -f -qq -e trace=openat -o /dev/null true 2>/dev/null; then
    echo "strace cannot trace here"
    exit 77
fi
WorkDir=$(mktemp -d)
trap 'rm -rf "$WorkDir"' EXIT
Image=$WorkDir/image.gb
head -c 32768 /dev/zero >"$Image"

# A sanitized build's leak check cannot run under strace: it is left out.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f -y -qq -e signal=none -o "$WorkDir/trace" "$1" "$Image" \
    || { echo "the load and save failed"; exit 1; }
# Each call naming the image, by its name alone: openat, pread64, ... (but
# not the program's start, which is given the name).
Calls=$(grep -F -e "\"$Image\"" -e "<$Image>" "$WorkDir/trace" | grep -v 'execve(' | sed -E 's/^[0-9 ]*([a-z0-9_]+)\(.*/\1/' | sort | uniq -c \
    | awk '{ printf "%s %s\n", $2, $1 }')
Expected=$(printf '%s\n' "close 2" "openat 2" "pread64 1" "pwrite64 1")
if [ "$Calls" != "$Expected" ]; then
    echo "calls on the image in one load and one save:"
    echo "$Calls"
    echo "expected:"
    echo "$Expected"
    exit 1
fi
# The save wrote the record it read, so the image is as it was.
[ "$(stat -c %s "$Image")" = 32768 ] || { echo "the image changed its length"; exit 1; }
echo "one load and one save: openat, pread64, close; openat, pwrite64, close"
