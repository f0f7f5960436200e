#!/usr/bin/env bash
# The editor reads no arguments: Qt's own options (mirroring, caption, style
# sheet, platform) and a file name change nothing.
BeforeEditor()
{
    # Reading this style sheet would block the editor before its window shows.
    mkfifo "$WorkDir/style.qss"
    head -c 32768 /dev/zero >"$WorkDir/given.gb"
    EditorArguments=(-reverse -qwindowtitle Wrong -stylesheet "$WorkDir/style.qss" -platform offscreen
        "$WorkDir/given.gb")
}
source "$(dirname "$0")/x-session.sh"

# The caption is the program's (the session found the window by it); the
# layout is not mirrored: "Load Rom" is on the left and opens the dialog.
Image="$WorkDir/rom.gb"
head -c 32768 /dev/zero >"$Image"
load_rom "$Image"
wait_for active_is_main || fail "dialog did not close"
[ "$(xdotool getwindowname "$MainWindow")" = "Tarnwick Editor" ] || fail "caption changed"
click_at 92 268
wait_for active_is_not_main || fail "Load Rom is not on the left"
Focused=$(focused_text)
[ "$Focused" = "$Image" ] || fail "the dialog starts with '$Focused'"
xdotool key Escape
wait_for active_is_main || fail "dialog did not close on Escape"
echo "arguments: passed"
