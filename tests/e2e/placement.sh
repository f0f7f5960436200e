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
echo "placement: passed"
