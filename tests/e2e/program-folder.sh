#!/usr/bin/env bash
# The program finds img/ beside itself in a folder whose name is no valid
# text (the byte 0xFF), and nowhere else.
Built=$1
Img=$(dirname "$Built")/img
BeforeEditor()
{
    ProgramDir=$WorkDir/$'x\xffdir'
    mkdir -p "$ProgramDir"
    cp "$Built" "$ProgramDir/"
    cp -r "$Img" "$ProgramDir/img"
    Editor=$ProgramDir/$(basename "$Built")
}
source "$(dirname "$0")/x-session.sh"

Image="$WorkDir/rom.gb"
head -c 32768 /dev/zero >"$Image"

# Loaded with its portrait.
load_rom_without_error "$Image"

# Without the portrait there, the box names that folder's img/.
rm "$ProgramDir/img/nekketsu.bmp"
load_rom "$Image"
[ "$(error_box_caption)" = "Tarnwick Editor" ] || fail "no error box without the portrait"
Text=$(error_box_text)
case $Text in
    "Cannot open file \""*"/x"*"dir/img/nekketsu.bmp\". No such file or directory.") ;;
    *) fail "error box says '$Text'" ;;
esac
xdotool key Return
wait_for active_is_main || fail "focus did not return to the main window"
echo "program folder: passed"
