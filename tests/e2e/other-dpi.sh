#!/usr/bin/env bash
# On a screen of 144 dpi the whole window scales with its font's text height,
# to the size of the Windows window there, and each portrait strip is drawn
# one pixel of the bitmap to one of the screen.
Built=$1
Img=$(dirname "$Built")/img
Art=$(cd "$(dirname "$0")/../../art" && pwd)
# A desktop hands its programs the dpi as Xft.dpi; Qt on X11 takes it from
# there, not from the X screen's size.
BeforeEditor() { xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	144"; }
source "$(dirname "$0")/x-session.sh"
for tool in import convert compare; do
    command -v "$tool" >/dev/null || fail "ImageMagick's $tool is needed to look at the window's pixels"
done

# Liberation Sans, which the set-up installs, is 12 px high at 11 px and 19 px
# at 17 px, as the stand-in font under Wine is: the window grows by 19/12,
# each coordinate rounded on its own.
scaled() { echo $(((2 * $1 * 19 + 12) / 24)); }
# The helpers click at the table's coordinates; the window has scaled them.
click_at() { xdotool mousemove --window "$MainWindow" "$(scaled "$1")" "$(scaled "$2")" click 1; }

Size=$(xwininfo -id "$MainWindow" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')
[ "$Size" = 559x472 ] || fail "the window is $Size at 144 dpi"

# The picture's corner in the window: the Stats box's and its own, scaled.
Left=$(($(scaled 8) + $(scaled 56)))
Top=$(($(scaled 8) + $(scaled 16)))

# The window shows the bitmap $1 at the picture's corner, 1:1, its
# transparent colour (the bottom-left pixel) showing the group box.
shows_one_to_one()
{
    local shot=$WorkDir/shot.png ground transparent difference
    import -window "$MainWindow" "$shot"
    convert "$shot" -crop "272x16+$Left+$Top" +repage "$WorkDir/shown.png"
    ground=$(convert "$shot" -format "%[pixel:p{$((Left + 300)),$((Top + 20))}]" info:)
    transparent=$(convert "$1" -format '%[pixel:p{0,15}]' info:)
    convert "$1" -type TrueColor -fill "$ground" -opaque "$transparent" "$WorkDir/expected.png"
    difference=$(compare -metric AE "$WorkDir/shown.png" "$WorkDir/expected.png" null: 2>&1) || true
    [ "$difference" = 0 ] || { echo "$difference pixels differ" >&2; return 1; }
}
sleep 0.5
shows_one_to_one "$Art/builtin-strip.bmp" || fail "the built-in strip is not drawn 1:1"

Image="$WorkDir/rom.gb"
head -c 32768 /dev/zero >"$Image"
load_rom_without_error "$Image"
sleep 0.5
shows_one_to_one "$Img/nekketsu.bmp" || fail "Nekketsu's strip is not drawn 1:1"
echo "other dpi: passed"
