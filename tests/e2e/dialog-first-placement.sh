#!/usr/bin/env bash
# The file dialog opens where it stays from its first opening on: mapped
# within a few pixels of its place (its own frame may differ from the main
# window's by a resize handle), not placed without a frame and moved after.
source "$(dirname "$0")/x-session.sh"

# The frames the window manager moves, as the X server reports them.
xev -root -event substructure >"$WorkDir/xev.log" 2>&1 &
Pids+=($!)
sleep 0.3

click_at 92 268
wait_for active_is_not_main || fail "file dialog did not open"
DialogWindow=$(xdotool getactivewindow)
# The frame the dialog was put in, and where that frame stands once settled.
Frame=$(xwininfo -children -id "$DialogWindow" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
[ -n "$Frame" ] || fail "no frame round the dialog"
sleep 1
Settled=$(xwininfo -id "$Frame" | sed -n 's/^ *Absolute upper-left [XY]: *\(-\?[0-9]*\)/\1/p' | tr '\n' ' ')
read -r SettledX SettledY <<<"$Settled"
xdotool key Escape
wait_for active_is_main || fail "dialog did not close on Escape"

# The frame's place when it was mapped: its last configuration before MapNotify.
Mapped=$(awk -v frame="$Frame" '
    /^ConfigureNotify|^MapNotify/ { kind = $1; getline; line = $0
        if (line !~ ("window " frame ",")) next
        if (kind == "MapNotify") { print place; exit }
        if (match(line, /\(-?[0-9]+,-?[0-9]+\)/)) place = substr(line, RSTART + 1, RLENGTH - 2) }
' "$WorkDir/xev.log")
[ -n "$Mapped" ] || fail "the dialog's mapping was not seen"
MappedX=${Mapped%,*} MappedY=${Mapped#*,}
off() { local d=$(($1 - $2)); echo $((d < 0 ? -d : d)); }
[ "$(off "$MappedX" "$SettledX")" -le 2 ] && [ "$(off "$MappedY" "$SettledY")" -le 2 ] \
    || fail "mapped at $MappedX,$MappedY, settled at $SettledX,$SettledY"
echo "dialog first placement: passed"
