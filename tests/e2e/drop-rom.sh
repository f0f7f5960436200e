#!/usr/bin/env bash
# ROM images dragged from another program onto the window (XDND): one file
# loads as one chosen in the file dialog, which then starts from it, its
# name's bytes kept, UTF-8 or not; two files, a folder, a web address, and
# any drop while the error box is open are refused and change nothing.
DragSource=$2
source "$(dirname "$0")/x-session.sh"

# The addresses of local files, each of its path's bytes.
file_uri()
{
    local byte
    printf 'file://'
    for byte in $(printf '%s' "$1" | od -An -v -tx1); do
        case $byte in
            2f|2[d-e]|3[0-9]|4[1-9a-f]|5[0-9a]|5f|6[1-9a-f]|7[0-9a]) printf "\\x$byte" ;;
            *) printf '%%%s' "${byte^^}" ;;
        esac
    done
}

# Drags the addresses from the drag source onto the window and drops them
# there; sets Dropped to "copy" when the window took the drop, "refused"
# when not. The source serves the drop until the next drag.
SourcePid=
drag_onto_editor()
{
    local window step
    if [ -n "$SourcePid" ]; then kill "$SourcePid"; wait "$SourcePid" 2>/dev/null || true; fi
    rm -f "$WorkDir/drag.out"
    "$DragSource" "$@" >"$WorkDir/drag.out" 2>"$WorkDir/drag.log" &
    SourcePid=$!
    Pids+=($SourcePid)
    WaitSeconds=20 wait_for xdotool search --onlyvisible --name '^Drag source$' || fail "no drag source"
    window=$(xdotool search --onlyvisible --name '^Drag source$' | head -n1)
    xdotool mousemove --sync --window "$window" 60 60 mousedown 1
    # Moved in steps, as a hand moves, so that each window sees the pointer
    # come in; dropped on a stat field (the Power of member 2), whose text
    # box takes no drop of its own.
    for step in 1 2 3 4; do
        xdotool mousemove --sync --window "$MainWindow" $((100 + 10 * step)) 91
        sleep 0.05
    done
    xdotool mouseup 1
    WaitSeconds=20 wait_for test -s "$WorkDir/drag.out" || fail "the drag did not end: $(cat "$WorkDir/drag.log")"
    Dropped=$(cat "$WorkDir/drag.out")
}

# The path the file dialog's name box starts from; the dialog is closed again.
dialog_start()
{
    click_at 92 268
    wait_for active_is_not_main || fail "file dialog did not open"
    focused_text
    xdotool key Escape
    wait_for active_is_main || fail "dialog did not close on Escape"
}

mkdir -p "$WorkDir/roms/a folder"
First="$WorkDir/roms/first rom #1.gb"
Second=$'\xff'"second.gb"; Second="$WorkDir/roms/$Second"
for image in "$First" "$Second"; do head -c 32768 /dev/zero >"$image"; done
printf '\x2a' | dd of="$First" bs=1 seek=$((0x3DB7)) conv=notrunc status=none
printf '\x63' | dd of="$Second" bs=1 seek=$((0x3DB7)) conv=notrunc status=none

for refused in "two files:$(file_uri "$First") $(file_uri "$Second")" \
               "a folder:$(file_uri "$WorkDir/roms/a folder")" \
               "a web address:https://example.org/rom.gb"; do
    read -r -a uris <<<"${refused#*:}"
    drag_onto_editor "${uris[@]}"
    [ "$Dropped" = refused ] || fail "the drop of ${refused%%:*} was taken"
done
[ -z "$(dialog_start)" ] || fail "a refused drop reached the file dialog"

drag_onto_editor "$(file_uri "$First")"
[ "$Dropped" = copy ] || fail "one file was refused"
Start=$(dialog_start)
[ "$Start" = "$First" ] || fail "the dialog starts from '$Start', not from the dropped file"
xdotool key Tab Tab
[ "$(focused_text)" = 42 ] || fail "the dropped file's first stat shows '$(focused_text)'"

# The bytes of a name that is not UTF-8 reach the file.
drag_onto_editor "$(file_uri "$Second")"
[ "$Dropped" = copy ] || fail "the file named in other bytes was refused"
xdotool key shift+Tab shift+Tab Tab Tab
[ "$(focused_text)" = 99 ] || fail "the file named in other bytes was not loaded: '$(focused_text)'"

# Behind the error box the window takes no drop.
load_rom "$WorkDir/no-such-image.gb"
[ "$(error_box_caption)" = "Tarnwick Editor" ] || fail "no error box"
drag_onto_editor "$(file_uri "$First")"
[ "$Dropped" = refused ] || fail "a drop was taken behind the error box"
xdotool key Return
wait_for active_is_main || fail "focus did not return to the main window"
Start=$(dialog_start)
[ "$Start" = "$WorkDir/no-such-image.gb" ] || fail "a drop behind the error box changed the chosen file: '$Start'"
echo "dropped ROM: passed"
