#!/usr/bin/env bash
# With HOME and the XDG folders empty, a run that uses the file dialog and
# ends leaves them empty: nothing is remembered between runs.
BeforeEditor()
{
    Home=$WorkDir/home
    mkdir -p "$Home"
    EditorLauncher=(env HOME="$Home" XDG_CONFIG_HOME="$Home/.config" XDG_DATA_HOME="$Home/.local/share"
        XDG_CACHE_HOME="$Home/.cache" XDG_STATE_HOME="$Home/.local/state")
}
source "$(dirname "$0")/x-session.sh"

mkdir -p "$WorkDir/roms"
Image="$WorkDir/roms/rom.gb"
head -c 32768 /dev/zero >"$Image"
load_rom "$Image"
wait_for active_is_main || fail "dialog did not close"
# Once more, cancelled after moving to another folder.
click_at 92 268
wait_for active_is_not_main || fail "dialog did not reopen"
xdotool key ctrl+a
xdotool type --delay 5 "$WorkDir/"
xdotool key Return
sleep 0.3
xdotool key Escape   # the completion list, if open
sleep 0.3
active_is_main || xdotool key Escape
wait_for active_is_main || fail "dialog did not close on Escape"

close_editor
[ "$EditorStatus" = 0 ] || { cat "$WorkDir/editor.log" >&2; fail "the editor ended with status $EditorStatus"; }
Left=$(cd "$Home" && find . -mindepth 1)
[ -z "$Left" ] || fail "the run left files in HOME: $Left"
echo "remembers nothing: passed"
