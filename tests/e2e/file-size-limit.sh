#!/usr/bin/env bash
# Started under a file-size limit below the team's offset, the editor reports
# the refused save in the error box and carries on with the edits on screen.
EditorLauncher=(prlimit --fsize=15360 --)
source "$(dirname "$0")/x-session.sh"

Image="$WorkDir/rom.gb"
head -c 32768 /dev/zero >"$Image"
cp "$Image" "$WorkDir/before.gb"

load_rom "$Image"
wait_for active_is_main || fail "dialog did not close"
xdotool key Tab Tab
xdotool type --delay 20 "99"

click_at 256 268   # Save Current
[ "$(error_box_caption)" = "Tarnwick Editor" ] || fail "no error box for the refused save"
Text=$(error_box_text)
[ "$Text" = "I/O error 27." ] || fail "error box says '$Text'"
xdotool key Return
wait_for active_is_main || fail "focus did not return to the main window"
kill -0 "$EditorPid" || fail "editor ended"
cmp -s "$Image" "$WorkDir/before.gb" || fail "the image changed"

click_at 80 59     # StatsEdit1
[ "$(focused_text)" = 99 ] || fail "the edit on screen was lost"
echo "file-size limit: passed"
