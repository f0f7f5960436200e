#!/usr/bin/env bash
# The folders of the image chosen last are removed and made again while the
# dialog is hidden: a full path typed into the reopened dialog and Enter still
# confirm it.
source "$(dirname "$0")/x-session.sh"

Folder=$WorkDir/a/roms
mkdir -p "$Folder"
Image=$Folder/rom.gb
head -c 32768 /dev/zero >"$Image"
load_rom "$Image"
wait_for active_is_main || fail "dialog did not close"

for round in 1 2 3; do
    rm -rf "$WorkDir/a"
    sleep 0.3
    mkdir -p "$Folder"
    head -c 32768 /dev/zero >"$Image"
    sleep 0.3
    load_rom "$Image"
    wait_for active_is_main || fail "round $round: Enter did not confirm the typed path"
done
echo "stale folder, Enter: passed"
