#!/usr/bin/env bash
# Listing and completing names in the file dialog never opens a file to read
# it: types and icons come from the names. (Reading /proc/kmsg to guess its
# type would freeze the window for good.)
if ! strace -f --seccomp-bpf -e trace=openat -o /dev/null true 2>/dev/null; then
    echo "strace cannot trace here"
    exit 77
fi
# Traced, the program is slower: more patience.
WaitSeconds=30
BeforeEditor()
{
    Listed=$WorkDir/listed
    mkdir -p "$Listed"
    printf '\x89PNG\r\n\x1a\n' >"$Listed/picture"
    printf 'plain words\n' >"$Listed/notes"
    head -c 4096 /dev/zero >"$Listed/data.bin"
    head -c 32768 /dev/zero >"$Listed/rom.gb"
    EditorLauncher=(strace -f --seccomp-bpf -qq -e trace=open,openat -o "$WorkDir/trace")
}
source "$(dirname "$0")/x-session.sh"

click_at 92 268
wait_for active_is_not_main || fail "file dialog did not open"
sleep 0.3
# Into the folder (its listing fills the view), then names typed in part and
# in full, as completion looks them up.
xdotool type --delay 5 "$Listed/"
xdotool key Return
sleep 0.5
for name in pic notes data.bin picture; do
    xdotool key ctrl+a
    xdotool type --delay 5 "$Listed/$name"
    sleep 0.3
done
xdotool key Escape
sleep 0.3
xdotool key Escape
wait_for active_is_main || fail "dialog did not close on Escape"

# Opening the folder itself is listing it; opening a file in it is reading.
Reads=$(grep -F "\"$Listed/" "$WorkDir/trace" | grep -v O_DIRECTORY || true)
[ -z "$Reads" ] || fail "the dialog opened files of the folder: $Reads"
grep -qF "\"$Listed" "$WorkDir/trace" || fail "the trace shows no look at the folder at all"
echo "dialog reads no file: passed"
