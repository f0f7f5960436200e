#!/usr/bin/env bash
# The folders of the image chosen last are removed and made again while the
# dialog is hidden: a full path typed into the reopened dialog and Enter still
# confirm it, with the name box's completion list open under it.
source "$(dirname "$0")/x-session.sh"

Folder=$WorkDir/a/roms
mkdir -p "$Folder"
Image=$Folder/rom.gb
head -c 32768 /dev/zero >"$Image"
load_rom "$Image"
wait_for active_is_main || fail "dialog did not close"

# The completion list is a window of its own beside the main window and the dialog.
list_is_open() { [ "$(xdotool search --onlyvisible --pid "$EditorPid" | wc -l)" -ge 3 ]; }
dialog_is_active() { [ "$(xdotool getactivewindow)" = "$DialogWindow" ]; }

for round in 1 2 3; do
    rm -rf "$WorkDir/a"
    sleep 0.3
    mkdir -p "$Folder"
    head -c 32768 /dev/zero >"$Image"
    sleep 0.3
    click_at 92 268
    wait_for active_is_not_main || fail "round $round: file dialog did not open"
    DialogWindow=$(xdotool getactivewindow)
    sleep 0.3
    # Typed over the selected name box; a dialog still settling may drop keys.
    for tries in 1 2 3; do
        xdotool type --delay 5 "$Image"
        [ "$(focused_text)" = "$Image" ] && break
    done
    [ "$(focused_text)" = "$Image" ] || fail "round $round: the name box holds '$(focused_text)'"
    wait_for list_is_open || fail "round $round: the completion list did not open"
    # Once only: a second Return would pass with the list closed by the first.
    xdotool key Return
    WaitSeconds=5 wait_for eval '! dialog_is_active' || fail "round $round: Enter did not confirm the typed path"
    wait_for active_is_main || fail "round $round: dialog did not close"
done
echo "stale folder, Enter: passed"
