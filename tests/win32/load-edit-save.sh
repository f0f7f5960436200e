#!/bin/bash
# The Windows program under Wine, driven with real X input: load a ROM image,
# pick a team, change a stat, save, and compare the file's bytes; then load a
# missing file and meet the error box. Run by wine-x-session.sh with a window
# manager: load-edit-save.sh PROGRAM [SCREENSHOT]
set -euo pipefail
source "$(dirname "$0")/../support/session.sh"
# Wine is slower to show and close windows than a native program.
WaitSeconds=15
Program=$1
Screenshot=${2:-}
WorkDir=$(mktemp -d)
EditorPid=
finish()
{
    [ -n "$EditorPid" ] && kill "$EditorPid" 2>/dev/null
    wait 2>/dev/null || true
    rm -rf "$WorkDir"
}
trap finish EXIT

on_failure() { [ -z "$Screenshot" ] || import -window root "$Screenshot" 2>/dev/null; }

# A 32 KiB image with known bytes.
Image=$WorkDir/image.gb
head -c 32768 /dev/urandom >"$Image"
cp "$Image" "$WorkDir/expected.gb"

"$TARNWICK_WINE" "$Program" >"$WorkDir/editor.log" 2>&1 &
EditorPid=$!
wait_for xdotool search --onlyvisible --name '^Tarnwick Editor$' || { cat "$WorkDir/editor.log" >&2; fail "main window did not appear"; }
MainWindow=$(xdotool search --onlyvisible --name '^Tarnwick Editor$' | head -n1)
xdotool windowactivate --sync "$MainWindow"
[ "$(xdotool getwindowgeometry "$MainWindow" | sed -n 's/.*Geometry: //p')" = 353x298 ] || fail "client area is not 353x298"

active_is_not_main() { [ "$(xdotool getactivewindow 2>/dev/null)" != "$MainWindow" ]; }
active_is_main() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$MainWindow" ]; }
click_at() { xdotool mousemove --window "$MainWindow" "$1" "$2" click 1; sleep 0.2; }
# Clicks "Load Rom" and types a path into the file dialog.
load_rom()
{
    click_at 92 268
    wait_for active_is_not_main || fail "file dialog did not open"
    sleep 0.5
    xdotool type --delay 10 "$(windows_path "$1")"
    xdotool key Return
}
load_rom "$Image"
wait_for active_is_main || fail "file dialog did not close"
sleep 1

# A click gives the team list the focus and drops it down, Escape closes it
# again; typed on the closed list, "r" picks Reihou, the first team under R.
# One letter: a slow Wine could let letters typed one by one fall outside the
# type-ahead's time window. (Shift+Tab just after the dialog closed now and
# then failed to reach the list under Wine.)
click_at 176 234
xdotool key Escape
sleep 0.2
xdotool key r
sleep 0.5

# StatsEdit5, member 2's HP: 99 in place of Reihou's byte 4. Saving writes
# the other 19 fields back as loaded, so the comparison also shows that the
# fields held Reihou's record.
Offset=$((0x3DDF))
click_at 135 59
xdotool key ctrl+a
xdotool type --delay 20 99
click_at 256 268
sleep 0.5

printf '\x63' | dd of="$WorkDir/expected.gb" bs=1 seek=$((Offset + 4)) conv=notrunc status=none
cmp "$Image" "$WorkDir/expected.gb" || fail "the saved image differs from the expected bytes"
[ -n "$Screenshot" ] && import -window root "$Screenshot"

# A missing file: the error box names the failure, and closing it gives the window back.
load_rom "$WorkDir/missing.gb"
box_is_active() { local w; w=$(xdotool getactivewindow 2>/dev/null) && [ "$w" != "$MainWindow" ] && [ "$(xdotool getwindowname "$w")" = "Tarnwick Editor" ]; }
wait_for box_is_active || fail "no error box"
xdotool key Return
wait_for active_is_main || fail "the window did not get the focus back"
cmp "$Image" "$WorkDir/expected.gb" || fail "the failed load changed the image"
echo "load, edit, save and the error box: passed"
