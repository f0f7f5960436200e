#!/bin/bash
# A portrait that a writer holds open and never writes to: img/nekketsu.bmp
# beside a copy of the window tests is a FIFO (under Wine, a pipe), held
# open for reading and writing by a process of its own, and the window test
# that loads it runs there. Run by wine-x-session.sh with a window manager:
#   portrait-held-open.sh WINDOW_TEST_PROGRAM
set -euo pipefail
source "$(dirname "$0")/../support/session.sh"
Program=$1
WorkDir=$(mktemp -d)
Writer=
finish()
{
    [ -n "$Writer" ] && kill "$Writer" 2>/dev/null
    wait 2>/dev/null || true
    rm -rf "$WorkDir"
}
trap finish EXIT

mkdir -p "$WorkDir/program/img"
cp "$Program" "$WorkDir/program/"
cp "$(dirname "$Program")"/img/*.bmp "$WorkDir/program/img/"
Fifo=$WorkDir/program/img/nekketsu.bmp
rm "$Fifo"
mkfifo "$Fifo"
# Opened for reading and writing, so that the open itself waits for nobody.
# Held for a minute at most: a reader that waits for the writer ends then.
sleep 60 3<>"$Fifo" &
Writer=$!
wait_for test -e "/proc/$Writer/fd/3" || fail "the writer did not open the FIFO"

TARNWICK_PORTRAIT_HELD_OPEN=1 "$TARNWICK_WINE" "$WorkDir/program/$(basename "$Program")" \
    --gtest_filter='MainFormWindowTest.PortraitHeldOpen*' 2>&1 | tee "$WorkDir/test.log"
grep -q '^\[       OK \] MainFormWindowTest.PortraitHeldOpen' "$WorkDir/test.log" \
    || fail "the held-open portrait's window test did not pass"
