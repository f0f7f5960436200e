#!/usr/bin/env bash
# With HOME and the XDG folders empty, a run that uses the file dialog and
# ends leaves them empty: nothing is remembered between runs.
#
# fontconfig, the system's font library under Qt, writes its own cache into
# HOME for each font folder that the system's cache does not cover (one
# changed since, as after some package installs). That is the library's,
# written by any program that uses fonts, not the editor's state: what
# fontconfig writes when run alone, in a home of its own, is told apart. A
# font folder of the test's own, which no system cache covers, makes it write
# so on every machine, so that telling them apart is always tried.
#
# The same holds for the session bus and the accessibility bus on it, which
# the editor finds as on a desktop, its accessibility on: what they write
# when started alone, with a client of their own, is set aside too.
home_environment()
{
    echo HOME="$1" XDG_CONFIG_HOME="$1/.config" XDG_DATA_HOME="$1/.local/share" \
        XDG_CACHE_HOME="$1/.cache" XDG_STATE_HOME="$1/.local/state"
}
BeforeEditor()
{
    Home=$WorkDir/home
    FontconfigHome=$WorkDir/fontconfig-home
    mkdir -p "$Home" "$FontconfigHome" "$WorkDir/fonts"
    command -v fc-list >/dev/null || fail "fc-list (package fontconfig) is missing"
    local font
    font=$(fc-list -f '%{file}\n' :fontformat=TrueType)
    font=${font%%$'\n'*}
    [ -n "$font" ] || fail "fontconfig knows no TrueType font"
    ln -s "$font" "$WorkDir/fonts/"
    # The user's cache first, so that fontconfig run as root writes there too,
    # never into the system's.
    cat >"$WorkDir/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <dir>$WorkDir/fonts</dir>
</fontconfig>
EOF
    export FONTCONFIG_FILE=$WorkDir/fonts.conf
    env $(home_environment "$FontconfigHome") fc-list >/dev/null
    [ -n "$(find "$FontconfigHome" -name '*.cache-*')" ] || fail "fontconfig wrote no cache for the test's font folder"
    # Alone: the buses, and the accessibility registry that a client wakes.
    BusHome=$WorkDir/bus-home
    mkdir -p "$BusHome" "$WorkDir/bus-alone"
    (
        trap 'stop_session_bus || true' EXIT
        start_session_bus "$WorkDir/bus-alone" $(home_environment "$BusHome")
        address=$(accessibility_bus_address) || fail "no accessibility bus"
        timeout 20 dbus-send --bus="$address" --print-reply --dest=org.a11y.atspi.Registry \
            /org/a11y/atspi/accessible/root org.freedesktop.DBus.Properties.Get \
            string:org.a11y.atspi.Accessible string:ChildCount >/dev/null || fail "no accessibility registry"
        stop_session_bus || fail "the buses' services did not end"
    ) || exit 1
    BusEnvironment=($(home_environment "$Home"))
    EditorLauncher=(env $(home_environment "$Home") QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
}
source "$(dirname "$0")/x-session.sh"

mkdir -p "$WorkDir/roms"
Image="$WorkDir/roms/rom.gb"
head -c 32768 /dev/zero >"$Image"
load_rom "$Image"
wait_for active_is_main || fail "dialog did not close"
# Once more, cancelled after moving to another folder.
click_at 92 268
wait_for active_is_not_main || fail "dialog did not reopen"
xdotool key ctrl+a
xdotool type --delay 5 "$WorkDir/"
xdotool key Return
sleep 0.3
xdotool key Escape   # the completion list, if open
sleep 0.3
active_is_main || xdotool key Escape
wait_for active_is_main || fail "dialog did not close on Escape"

close_editor
[ "$EditorStatus" = 0 ] || { cat "$WorkDir/editor.log" >&2; fail "the editor ended with status $EditorStatus"; }
stop_session_bus || fail "the buses' services did not end with the bus"
Left=$(cd "$Home" && find . -mindepth 1 | sort)
LibrariesOwn=$(cd "$FontconfigHome" && find . -mindepth 1; cd "$BusHome" && find . -mindepth 1)
Own=$(comm -23 <(echo "$Left") <(sort -u <<<"$LibrariesOwn"))
[ -z "$Own" ] || fail "the run left files in HOME: $Own"
echo "remembers nothing: passed (what fontconfig and the buses write without the editor too left aside:" \
    "$(sort -u <<<"$LibrariesOwn" | grep -c .) names)"
