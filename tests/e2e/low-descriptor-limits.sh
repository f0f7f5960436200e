#!/usr/bin/env bash
# Started with a low descriptor limit (soft and hard), the editor loads an
# image or says "Too many open files.", and goes on answering: no death, no
# hang, at each limit given (default: every limit from 10 to 30). Below what
# the window needs, it says so on standard error and ends with status 1
# before it starts; from a limit of 16 up it always starts.
# Usage: low-descriptor-limits.sh EDITOR [FIRST [LAST]]
# A sanitized build's own checks need descriptors of their own.
if ldd "$1" | grep -q libasan; then
    echo "sanitized build: its checks need descriptors themselves"
    exit 77
fi
FirstLimit=${2:-10}
LastLimit=${3:-${2:-30}}
AlwaysStartsAt=16
# The editor is left only the three standard descriptors, whatever the
# test's runner holds open, so that N-3 of them are free under a limit of N.
StandardOnly=(bash -c 'for fd in /proc/$$/fd/*; do fd=${fd##*/}; [ "$fd" -le 2 ] || eval "exec $fd>&-"; done; exec "$@"' standard-only)

# Refused before the window: the program's own check, on no display at all,
# so that an editor that passes it ends there (the toolkit finds no display).
refused_at()
{
    local status=0
    # In a subshell of its own, whose word on the toolkit's abort goes nowhere.
    (timeout 60 "${StandardOnly[@]}" prlimit --nofile="$1:$1" -- env -u WAYLAND_DISPLAY DISPLAY=:no-display \
        QT_QPA_PLATFORM=xcb "$Editor" >"$WorkDir/refused.log" 2>&1; exit $?) 2>/dev/null || status=$?
    grep -q '^tarnwick-editor: Too many open files: ' "$WorkDir/refused.log" || return 1
    [ "$status" = 1 ] || { echo "FAIL: limit $1: refused with status $status" >&2; exit 1; }
    # Its free descriptors are fewer than it needs, and both are said.
    local free needed
    read -r free needed < <(sed -E 's/.*: ([0-9]+) of the ([0-9]+) file descriptors.*/\1 \2/' "$WorkDir/refused.log")
    [ "$free" -lt "$needed" ] && [ "$free" = $(($1 - 3)) ] \
        || { echo "FAIL: limit $1: refused with $free of $needed free" >&2; exit 1; }
    [ "$1" -lt "$AlwaysStartsAt" ] || { echo "FAIL: limit $1: refused: $(cat "$WorkDir/refused.log")" >&2; exit 1; }
}
Editor=$1
WorkDir=$(mktemp -d)
trap 'rm -rf "$WorkDir"' EXIT
Limits=()
for limit in $(seq $FirstLimit $LastLimit); do
    if refused_at "$limit"; then
        echo "limit $limit: refused to start: $(cat "$WorkDir/refused.log")"
    else
        Limits+=("$limit")
    fi
done
rm -rf "$WorkDir"
trap - EXIT
[ ${#Limits[@]} -gt 0 ] || { echo "low descriptor limits: passed"; exit 0; }
FirstLimit=${Limits[0]}
EditorLauncher=("${StandardOnly[@]}" prlimit --nofile=$FirstLimit:$FirstLimit --)
source "$(dirname "$0")/x-session.sh"

Image="$WorkDir/rom.gb"
head -c 32768 /dev/zero >"$Image"
alive() { kill -0 "$EditorPid" 2>/dev/null; }
ended_how() { local status=0; wait "$EditorPid" || status=$?; echo "status $status"; }

Loaded=() Refused=()
for limit in "${Limits[@]}"; do
    if [ "$limit" != $FirstLimit ]; then
        EditorLauncher=("${StandardOnly[@]}" prlimit --nofile=$limit:$limit --)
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
