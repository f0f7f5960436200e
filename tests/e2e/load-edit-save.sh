#!/usr/bin/env bash
# A user opens an image, reads a value, changes two and saves.
source "$(dirname "$0")/x-session.sh"

Image="$WorkDir/rom.gb"
head -c 32768 /dev/zero >"$Image"
printf '\x2a\x07' | dd of="$Image" bs=1 seek=$((0x3DB7)) conv=notrunc status=none
cp "$Image" "$WorkDir/before.gb"

load_rom "$Image"
wait_for active_is_main || fail "dialog did not close"

# Focus is back on Load Rom: Tab, Tab reaches the first field with its text selected.
xdotool key Tab Tab
[ "$(focused_text)" = 42 ] || fail "first field shows '$(focused_text)', expected 42"

xdotool type --delay 20 "99"
xdotool key Tab
[ "$(focused_text)" = 7 ] || fail "second field shows '$(focused_text)', expected 7"
xdotool type --delay 20 "300"
xdotool key Tab
xdotool key shift+Tab
[ "$(focused_text)" = 255 ] || fail "300 was not brought back to 255 on leaving the field"

click_at 256 268   # Save Current
sleep 0.5
[ "$(byte_at "$Image" $((0x3DB7)))" = 99 ] || fail "byte 0 not saved"
[ "$(byte_at "$Image" $((0x3DB8)))" = 255 ] || fail "byte 1 not saved"
[ "$(cmp -l "$Image" "$WorkDir/before.gb" | wc -l)" = 2 ] || fail "other bytes changed"
[ "$(stat -c %s "$Image")" = 32768 ] || fail "length changed"
echo "load, edit and save: passed"
