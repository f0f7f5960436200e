# Sourced by the end-to-end tests: a private X server with a window manager,
# the editor started on it, and helpers to act on it as a user would.
# A test may set before sourcing:
#   EditorLauncher   words put before the editor's path (env, prlimit, strace)
#   EditorArguments  words passed to the editor
#   BeforeEditor     a function run once the X server is up, before the editor
#   BusEnvironment   NAME=VALUE words the session bus starts its services with
# As on a desktop, the editor finds a session bus (the test's own) with the
# accessibility bus on it.
set -euo pipefail
EditorLauncher=("${EditorLauncher[@]+"${EditorLauncher[@]}"}")
EditorArguments=("${EditorArguments[@]+"${EditorArguments[@]}"}")
BusEnvironment=("${BusEnvironment[@]+"${BusEnvironment[@]}"}")

source "$(dirname "${BASH_SOURCE[0]}")/../support/session.sh"

Editor=$1
WorkDir=$(mktemp -d)
Pids=()

finish()
{
    local pid
    for pid in "${Pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    stop_session_bus || true
    stop_x_session
    wait 2>/dev/null || true
    rm -rf "$WorkDir"
}
trap finish EXIT

on_failure()
{
    if [ -s "$WorkDir/editor.log" ]; then
        echo "--- the editor's output, last lines:" >&2
        tail -n 20 "$WorkDir/editor.log" >&2
    fi
}

start_x_session "$WorkDir" --window-manager || fail "no X session with a window manager"

unset QT_QPA_PLATFORM
# A sanitized build reports leaks at exit; those of system libraries are not ours.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
if declare -F BeforeEditor >/dev/null; then BeforeEditor; fi
start_session_bus "$WorkDir" "${BusEnvironment[@]}"

# Starts the editor and waits for its window; sets EditorPid and MainWindow.
# A test that starts it again ends the one before first (close_editor).
start_editor()
{
    "${EditorLauncher[@]}" "$Editor" "${EditorArguments[@]}" >"$WorkDir/editor.log" 2>&1 &
    EditorPid=$!
    Pids+=($EditorPid)
    WaitSeconds=30 wait_for xdotool search --onlyvisible --name '^Tarnwick Editor$' || fail "main window did not appear; windows on $DISPLAY: $(xwininfo -root -children 2>&1 | grep '^ *0x' | head -n 8)"
    MainWindow=$(xdotool search --onlyvisible --name '^Tarnwick Editor$' | head -n1)
    # Bounded: a window that never becomes active fails the test, not its time limit.
    timeout 20 xdotool windowactivate --sync "$MainWindow" || fail "the main window did not become active"
}
start_editor

active_is_not_main() { [ "$(xdotool getactivewindow)" != "$MainWindow" ]; }
active_is_main() { [ "$(xdotool getactivewindow)" = "$MainWindow" ]; }

# Clicks at a point of the main window's client area.
click_at() { xdotool mousemove --window "$MainWindow" "$1" "$2" click 1; }

# Clicks "Load Rom" and types a path into the file dialog.
load_rom()
{
    click_at 92 268
    wait_for active_is_not_main || fail "file dialog did not open"
    DialogWindow=$(xdotool getactivewindow)
    sleep 0.3
    # A dialog still settling may drop keys: check the name box, type again
    # over its text when it differs, and give Return again while it stays open.
    local tries
    for tries in 1 2 3; do
        xdotool type --delay 5 "$1"
        [ "$(focused_text)" = "$1" ] && break
    done
    xdotool key Return
    # Return again only while the dialog is still shown and still holds the
    # path: a dialog that is closing, though the window manager may still
    # call it active, would let the key reach "Load Rom", which opens it anew.
    dialog_is_shown() { xwininfo -id "$DialogWindow" 2>/dev/null | grep -q 'Map State: IsViewable'; }
    if ! WaitSeconds=3 wait_for eval '! dialog_is_shown' && dialog_is_shown && [ "$(focused_text)" = "$1" ]; then
        xdotool key Return
    fi
}

# Loads an image whose portrait is in place: no error box comes up, so "Load
# Rom" reacts at once and the reopened dialog starts with the path chosen last.
load_rom_without_error()
{
    load_rom "$1"
    wait_for active_is_main || fail "dialog did not close"
    click_at 92 268
    wait_for active_is_not_main || fail "dialog did not reopen"
    local focused
    focused=$(focused_text)
    [ "$focused" = "$1" ] || fail "an error box came up with the portraits in place: '$focused'"
    xdotool key Escape
    wait_for active_is_main || fail "dialog did not close on Escape"
}

# After load_rom: waits for the error box to take the focus and prints its caption.
error_box_caption()
{
    box_is_active() { local w; w=$(xdotool getactivewindow) && [ "$w" != "$MainWindow" ] && [ "$w" != "$DialogWindow" ]; }
    wait_for box_is_active || fail "no error box"
    xdotool getactivewindow getwindowname
}

# After error_box_caption: the open error box's message, copied with Ctrl+C
# (the box copies its caption, text and buttons between dashed lines).
error_box_text()
{
    # A box that has just become active may not take the key yet: empty the
    # clipboard, then ask again until the box has put its text there.
    local copied tries
    for tries in $(seq 20); do
        # xclip stays to serve the selection until another client takes it: its
    # output must not hold this function's caller's pipe open.
    printf '' | xclip -selection clipboard -i >/dev/null 2>&1
        xdotool key ctrl+c
        sleep 0.2
        if copied=$(timeout 5 xclip -o -selection clipboard 2>/dev/null) && [ -n "$copied" ]; then
            sed -n 4p <<<"$copied"
            return
        fi
    done
    echo "<nothing copied>"
}

# Closes the main window as a user would and waits up to 10 s for the editor
# to end; sets EditorStatus to its exit status.
close_editor()
{
    timeout 20 xdotool windowactivate --sync "$MainWindow" key alt+F4 \
        || fail "the main window did not become active to be closed (alive: $(kill -0 "$EditorPid" 2>/dev/null && echo yes || echo no))"
    wait_for eval '! kill -0 "$EditorPid"' || fail "the editor did not end on Alt+F4"
    EditorStatus=0
    wait "$EditorPid" || EditorStatus=$?
}

# The focused field's text, copied through the clipboard.
focused_text()
{
    # Emptied first: keys that reach no text then give nothing, not an old copy.
    # xclip stays to serve the selection until another client takes it: its
    # output must not hold this function's caller's pipe open.
    printf '' | xclip -selection clipboard -i >/dev/null 2>&1
    xdotool key ctrl+a ctrl+c
    sleep 0.2
    timeout 5 xclip -o -selection clipboard 2>/dev/null || true
}

# Byte at an offset of a file, in decimal.
byte_at() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }
