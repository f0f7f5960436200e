#!/usr/bin/env bash
# With every descriptor below the limit taken, a save reports "Too many open
# files" in the error box, and the box itself still shows: the editor lives;
# under a lowered soft limit six times, then once under a lowered hard limit.
# (Without descriptors kept for it, showing the box broke the connection to
# the X server in about one try of three; six tries catch that.)
# A sanitized build's own checks need descriptors of their own (a pipe to
# test memory) inside the failing action, where none is left by design.
if ldd "$1" | grep -q libasan; then
    echo "sanitized build: its checks need descriptors themselves"
    exit 77
fi
source "$(dirname "$0")/x-session.sh"

Image="$WorkDir/rom.gb"
head -c 32768 /dev/zero >"$Image"
load_rom "$Image"
wait_for active_is_main || fail "dialog did not close"
sleep 0.5

# The soft limit at the lowest free descriptor: nothing more can be opened.
lowest_free()
{
    local n=0
    while [ -e "/proc/$EditorPid/fd/$n" ]; do n=$((n + 1)); done
    echo "$n"
}
Hard=$(prlimit --pid "$EditorPid" --nofile --noheadings --raw --output HARD)
# Sets the limit where nothing is free below it, once the descriptors the
# window opens for a moment are closed again.
limit_at_lowest_free()
{
    local tries lowest
    for tries in $(seq 20); do
        lowest=$(lowest_free)
        prlimit --pid "$EditorPid" --nofile="$lowest:$Hard"
        sleep 0.2
        [ "$(lowest_free)" = "$lowest" ] && return 0
    done
    fail "the editor's descriptors did not settle"
}
for round in 1 2 3 4 5 6; do
    limit_at_lowest_free
    click_at 256 268   # Save Current
    [ "$(error_box_caption)" = "Tarnwick Editor" ] || fail "round $round: no error box"
    Text=$(error_box_text)
    [ "$Text" = "Too many open files." ] || fail "round $round: error box says '$Text'"
    xdotool key Return
    wait_for active_is_main || fail "round $round: focus did not return to the main window"
    kill -0 "$EditorPid" 2>/dev/null || fail "round $round: the editor ended"
    prlimit --pid "$EditorPid" --nofile="$Hard:$Hard"
    sleep 0.3
done
# Once more with the hard limit there too, so the box cannot reach past it:
# the descriptors kept for it must do. Last, as it cannot be raised again.
limit_at_lowest_free
prlimit --pid "$EditorPid" --nofile="$(lowest_free):$(lowest_free)"
click_at 256 268
[ "$(error_box_caption)" = "Tarnwick Editor" ] || fail "hard limit: no error box"
Text=$(error_box_text)
[ "$Text" = "Too many open files." ] || fail "hard limit: error box says '$Text'"
xdotool key Return
wait_for active_is_main || fail "hard limit: focus did not return to the main window"
sleep 0.5
kill -0 "$EditorPid" 2>/dev/null || { cat "$WorkDir/editor.log" >&2; fail "the editor ended"; }
echo "descriptor limit: passed"
