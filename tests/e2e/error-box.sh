#!/usr/bin/env bash
# A missing image is reported in an error box; the window stays usable.
source "$(dirname "$0")/x-session.sh"

load_rom "$WorkDir/no-such-image.gb"
[ "$(error_box_caption)" = "Tarnwick Editor" ] || fail "error box caption"
xdotool key Return
wait_for active_is_main || fail "focus did not return to the main window"
kill -0 "$EditorPid" || fail "editor ended"

# The window carries on: the dialog opens again and reports the next failure too.
load_rom "$WorkDir/still-missing.gb"
[ "$(error_box_caption)" = "Tarnwick Editor" ] || fail "second error box caption"
xdotool key Return
wait_for active_is_main || fail "focus did not return after the second box"
echo "error box: passed"
