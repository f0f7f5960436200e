#!/usr/bin/env bash
# On the closed team list, Right and Down step to the next team and Left and
# Up to the previous one, each loading that team's values. In the dropped-down
# list each arrow key loads the team it moves to at once.
source "$(dirname "$0")/x-session.sh"

Image="$WorkDir/rom.gb"
head -c 32768 /dev/zero >"$Image"
for team in 0 1 2; do
    printf "\\$(printf %03o $((11 * (team + 1))))" \
        | dd of="$Image" bs=1 seek=$((0x3DB7 + 20 * team)) conv=notrunc status=none
done
load_rom "$Image"
wait_for active_is_main || fail "dialog did not close"

# From "Load Rom", Shift+Tab reaches the list; the first field shows the team.
first_field_after()
{
    xdotool key shift+Tab "$1"
    sleep 0.2
    click_at 80 59     # StatsEdit1
    focused_text
    xdotool key shift+Tab shift+Tab   # back to "Load Rom"
}
[ "$(first_field_after Right)" = 22 ] || fail "Right did not step to Hanazono"
[ "$(first_field_after Right)" = 33 ] || fail "a second Right did not step to Reihou"
[ "$(first_field_after Left)" = 22 ] || fail "Left did not step back to Hanazono"
[ "$(first_field_after Down)" = 33 ] || fail "Down did not step to Reihou"
[ "$(first_field_after Up)" = 22 ] || fail "Up did not step back to Hanazono"
[ "$(first_field_after Left)" = 11 ] || fail "Left did not step back to Nekketsu"

# A click drops the list down; the keys act in the open list, which Escape or
# Return then closes.
first_field_after_open_list()
{
    click_at 176 234   # TeamSelect
    sleep 0.3
    xdotool key "$@"
    sleep 0.3
    click_at 80 59     # StatsEdit1
    focused_text
}
[ "$(first_field_after_open_list Down Escape)" = 22 ] || fail "Down in the open list did not load Hanazono"
[ "$(first_field_after_open_list Down Return)" = 33 ] || fail "Down in the open list did not load Reihou"
[ "$(first_field_after_open_list Up Escape)" = 22 ] || fail "Up in the open list did not load Hanazono"
[ "$(first_field_after_open_list Up Up Escape)" = 11 ] || fail "Up Up in the open list did not load Nekketsu"
echo "team list arrows: passed"
