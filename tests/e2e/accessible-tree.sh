#!/usr/bin/env bash
# A screen reader's view of the window (AT-SPI, read by python3-pyatspi on
# the test's own session and accessibility bus): every control's role, name
# and value, before and after a load, a value change after Up, and the error
# box as an alert.
EditorLauncher=(env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
source "$(dirname "$0")/x-session.sh"

/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "pyatspi (package python3-pyatspi) is missing"
# Bounded: a reader that hangs on the bus fails the test, not its time limit.
read_tree() { timeout 60 /usr/bin/python3 "$(dirname "$0")/accessible-tree.py" "$EditorPid" "$@" || fail "as read over AT-SPI ($1)"; }

Zeros=(); for _ in $(seq 20); do Zeros+=(0); done
read_tree tree Nekketsu "${Zeros[@]}"

Image="$WorkDir/rom.gb"
head -c 32768 /dev/zero >"$Image"
printf '\x2a\x07' | dd of="$Image" bs=1 seek=$((0x3DB7)) conv=notrunc status=none
load_rom "$Image"
wait_for active_is_main || fail "dialog did not close"
read_tree tree Nekketsu 42 7 "${Zeros[@]:2}"

read_tree step-up 1 43

load_rom "$WorkDir/no-such-image.gb"
Caption=$(error_box_caption)
Message=$(error_box_text)
[ "$Message" = "File not found." ] || fail "the error box says '$Message'"
read_tree alert "$Caption" "$Message"
xdotool key Return
wait_for active_is_main || fail "focus did not return to the main window"
echo "accessible tree: passed"
