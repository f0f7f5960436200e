#!/usr/bin/env bash
# Started with a low descriptor limit (soft and hard), the editor loads an
# image or says "Too many open files.", and goes on answering: no death, no
# hang, at each limit given (default: every limit from 18 to 30).
# Usage: low-descriptor-limits.sh EDITOR [FIRST [LAST]]
# A sanitized build's own checks need descriptors of their own.
if ldd "$1" | grep -q libasan; then
    echo "sanitized build: its checks need descriptors themselves"
    exit 77
fi
FirstLimit=${2:-18}
LastLimit=${3:-${2:-30}}
EditorLauncher=(prlimit --nofile=$FirstLimit:$FirstLimit --)
source "$(dirname "$0")/x-session.sh"

Image="$WorkDir/rom.gb"
head -c 32768 /dev/zero >"$Image"
alive() { kill -0 "$EditorPid" 2>/dev/null; }
ended_how() { local status=0; wait "$EditorPid" || status=$?; echo "status $status"; }

Loaded=() Refused=()
for limit in $(seq $FirstLimit $LastLimit); do
    if [ "$limit" != $FirstLimit ]; then
        EditorLauncher=(prlimit --nofile=$limit:$limit --)
        start_editor
    fi
    load_rom "$Image"
    alive || fail "limit $limit: the editor ended after the dialog, $(ended_how)"
    dialog_is_active() { [ "$(xdotool getactivewindow)" = "$DialogWindow" ]; }
    wait_for eval '! dialog_is_active' || fail "limit $limit: the dialog did not close"
    # An error box comes up at once, over the main window.
    sleep 0.5
    alive || fail "limit $limit: the editor ended after the load, $(ended_how)"
    if active_is_main; then
        Loaded+=("$limit")
    else
        Text=$(error_box_text)
        [ "$Text" = "Too many open files." ] || fail "limit $limit: the error box says '$Text'"
        Refused+=("$limit")
        xdotool key Return
        wait_for active_is_main || fail "limit $limit: the error box did not close"
    fi
    # Still answering: the dialog opens again, with the path chosen last.
    click_at 92 268
    wait_for active_is_not_main || fail "limit $limit: the dialog did not open again (alive: $(alive && echo yes || echo no))"
    Focused=$(focused_text)
    [ "$Focused" = "$Image" ] || fail "limit $limit: the dialog starts with '$Focused'"
    xdotool key Escape
    wait_for active_is_main || fail "limit $limit: the dialog did not close on Escape"
    close_editor
    [ "$EditorStatus" = 0 ] || fail "limit $limit: the editor ended with status $EditorStatus"
done
echo "loaded at ${Loaded[*]:-none}; too many open files at ${Refused[*]:-none}"
echo "low descriptor limits: passed"
