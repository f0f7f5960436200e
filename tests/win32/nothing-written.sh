#!/bin/bash
# The program writes nothing but the ROM image it is given: run under Wine
# through a load, an edit, a save and a cancelled file dialog, and compare the
# prefix's user folders, the image's folder and the registry before and
# after. Run by wine-x-session.sh with a window manager:
#   nothing-written.sh PROGRAM MINIMAL_PROGRAM
#
# Wine rewrites some registry keys whenever a program runs (its window
# driver's and services' state, times of last use): a control run of a
# minimal window, one made the same way, shows which, and those keys are
# left out. The file dialog's own history is what Windows keeps for every
# program that uses it (the Explorer's ComDlg32 lists), not the program's,
# so that key is left out as well, and so are the Explorer's view settings
# (Explorer\Advanced), which the shell writes when a new prefix's first file
# dialog opens.
set -euo pipefail
source "$(dirname "$0")/../support/session.sh"
# Wine is slower to show and close windows than a native program.
WaitSeconds=15
Program=$1
Minimal=$2
WorkDir=$(mktemp -d)
Pid=
finish()
{
    [ -n "$Pid" ] && kill "$Pid" 2>/dev/null
    wait 2>/dev/null || true
    rm -rf "$WorkDir"
}
trap finish EXIT
on_failure() { [ -z "${TARNWICK_SCREENSHOT:-}" ] || import -window root "$TARNWICK_SCREENSHOT"; }

# Every registry line as "key<TAB>line", without the times Wine stamps on keys.
registry()
{
    local file
    for file in "$WINEPREFIX"/*.reg; do
        awk -v hive="$(basename "$file")" '
            /^\[/ { key = $0; sub(/\][^]]*$/, "]", key); print hive "\t" key; next }
            /^#time=/ { next }
            key != "" && NF { print hive "\t" key "\t" $0 }' "$file"
    done | LC_ALL=C sort
}
# The keys whose lines differ between two registry listings.
changed_keys() { LC_ALL=C comm -3 "$1" "$2" | sed 's/^\t//' | cut -f1,2 | LC_ALL=C sort -u; }
# Every file and folder under the user folders and the work folder, with size and mtime.
files()
{
    find "$WINEPREFIX/drive_c/users" "$WorkDir/roms" -printf '%p %s %T@\n' 2>/dev/null | LC_ALL=C sort
}

# Starts a program, waits for its window named $2 and leaves it active.
start()
{
    "$TARNWICK_WINE" "$1" >"$WorkDir/program.log" 2>&1 &
    Pid=$!
    wait_for xdotool search --onlyvisible --name "$2" || { cat "$WorkDir/program.log" >&2; fail "no window $2"; }
    Window=$(xdotool search --onlyvisible --name "$2" | head -n1)
    xdotool windowactivate --sync "$Window"
}
# Closes the active program's window as a user would and waits for it to
# end, then for the Wine server to write the registry out and stop.
close()
{
    xdotool windowactivate --sync "$Window" key alt+F4
    WaitSeconds=10 wait_for eval '! kill -0 "$Pid"' || fail "the program did not end when its window was closed"
    wait "$Pid" || true
    Pid=
    timeout 60 "$TARNWICK_WINESERVER" -w
}

mkdir "$WorkDir/roms"
Image=$WorkDir/roms/image.gb
head -c 32768 /dev/urandom >"$Image"
cp "$Image" "$WorkDir/roms/other.gb"

# The control: what Wine itself writes for a program that does nothing.
registry >"$WorkDir/registry.0"
start "$Minimal" '^Minimal Window$'
close
registry >"$WorkDir/registry.1"
changed_keys "$WorkDir/registry.0" "$WorkDir/registry.1" >"$WorkDir/wine-keys"

files >"$WorkDir/files.before"
start "$Program" '^Tarnwick Editor$'
main_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$Window" ]; }
dialog_active() { ! main_active; }
click_at() { xdotool mousemove --window "$Window" "$1" "$2" click 1; sleep 0.2; }
# "Load Rom", the image's path typed into the dialog.
click_at 92 268
wait_for dialog_active || fail "file dialog did not open"
sleep 0.5
xdotool type --delay 10 "$(windows_path "$Image")"
xdotool key Return
wait_for main_active || fail "file dialog did not close"
sleep 0.5
# StatsEdit1 to 77, then "Save Current".
click_at 80 59
xdotool key ctrl+a
xdotool type --delay 20 77
click_at 256 268
sleep 0.5
# The dialog again, something typed, and cancelled.
click_at 92 268
wait_for dialog_active || fail "file dialog did not open the second time"
sleep 0.5
xdotool type --delay 10 "$(windows_path "$WorkDir/roms/other.gb")"
xdotool key Escape
wait_for main_active || fail "file dialog did not close on Escape"
close
registry >"$WorkDir/registry.2"
files >"$WorkDir/files.after"

# The save reached the image: Nekketsu's first byte is 77 now, all else as it was.
cp "$WorkDir/roms/other.gb" "$WorkDir/expected.gb"
printf '\x4d' | dd of="$WorkDir/expected.gb" bs=1 seek=$((0x3DB7)) conv=notrunc status=none
cmp "$Image" "$WorkDir/expected.gb" || fail "the saved image differs from the expected bytes"
# Only the image itself may differ.
grep -v -F "$Image " "$WorkDir/files.before" >"$WorkDir/files.0"
grep -v -F "$Image " "$WorkDir/files.after" >"$WorkDir/files.1"
diff "$WorkDir/files.0" "$WorkDir/files.1" >&2 || fail "files changed besides the image (above)"

changed_keys "$WorkDir/registry.1" "$WorkDir/registry.2" \
    | LC_ALL=C comm -23 - "$WorkDir/wine-keys" \
    | grep -v -F -e '\\Explorer\\ComDlg32' -e '\\Explorer\\Advanced]' >"$WorkDir/program-keys" || true
if [ -s "$WorkDir/program-keys" ]; then
    echo "registry keys the program changed:" >&2
    cat "$WorkDir/program-keys" >&2
    fail "the program wrote to the registry"
fi
echo "nothing written but the image: passed"
