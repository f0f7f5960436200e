#!/usr/bin/env bash
# The whole window, frame included, opens centred on the desktop.
source "$(dirname "$0")/x-session.sh"

# Client position and size, and the frame around it as the window manager
# reports it (left, right, top, bottom).
read -r Left Right Top Bottom < <(xprop -id "$MainWindow" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
[ -n "$Bottom" ] || fail "no frame extents"
# (xwininfo, not xdotool: the latter counts the frame's offset twice.)
Info=$(xwininfo -id "$MainWindow")
info() { sed -n "s/^ *$1: *\(-\?[0-9]*\).*/\1/p" <<<"$Info"; }
X=$(info 'Absolute upper-left X') Y=$(info 'Absolute upper-left Y') WIDTH=$(info Width) HEIGHT=$(info Height)
[ "$WIDTH" = 353 ] && [ "$HEIGHT" = 298 ] || fail "client area is ${WIDTH}x$HEIGHT"
FrameX=$((X - Left)) FrameY=$((Y - Top))
FrameWidth=$((WIDTH + Left + Right)) FrameHeight=$((HEIGHT + Top + Bottom))
read -r ScreenWidth ScreenHeight < <(xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')

# Centred to the pixel, halves rounded either way.
off_centre() { local d=$(( 2 * $1 + $2 - $3 )); echo $(( d < 0 ? -d : d )); }
[ "$(off_centre "$FrameX" "$FrameWidth" "$ScreenWidth")" -le 1 ] \
    || fail "frame at x $FrameX, width $FrameWidth, on a screen $ScreenWidth wide"
[ "$(off_centre "$FrameY" "$FrameHeight" "$ScreenHeight")" -le 1 ] \
    || fail "frame at y $FrameY, height $FrameHeight, on a screen $ScreenHeight high"

# The file dialog, frame included, horizontally centred on the screen with a
# third of the remaining height above it, from its first opening on. Its
# frame is known only once it is shown: the place is checked once it settles.
dialog_frame()
{
    local left right top bottom info
    read -r left right top bottom < <(xprop -id "$DialogWindow" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    [ -n "$bottom" ] || return 1
    info=$(xwininfo -id "$DialogWindow")
    dinfo() { sed -n "s/^ *$1: *\(-\?[0-9]*\).*/\1/p" <<<"$info"; }
    DialogX=$(( $(dinfo 'Absolute upper-left X') - left )) DialogY=$(( $(dinfo 'Absolute upper-left Y') - top ))
    DialogWidth=$(( $(dinfo Width) + left + right )) DialogHeight=$(( $(dinfo Height) + top + bottom ))
}
dialog_placed()
{
    dialog_frame || return 1
    local third=$(( 3 * DialogY - (ScreenHeight - DialogHeight) ))
    [ "$(off_centre "$DialogX" "$DialogWidth" "$ScreenWidth")" -le 1 ] && [ "${third#-}" -le 2 ]
}
for opening in first second; do
    click_at 92 268
    wait_for active_is_not_main || fail "$opening opening: file dialog did not open"
    DialogWindow=$(xdotool getactivewindow)
    WaitSeconds=5 wait_for dialog_placed || { dialog_frame;
        fail "$opening opening: dialog frame at $DialogX,$DialogY, ${DialogWidth}x$DialogHeight, on a screen ${ScreenWidth}x$ScreenHeight"; }
    xdotool key Escape
    wait_for active_is_main || fail "$opening opening: dialog did not close on Escape"
done
echo "placement: passed"
