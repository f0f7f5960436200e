# Sourced (by bash) by the scripts that run programs on a private X server or
# under Wine: failing, waiting, paths as Wine shows them, the X server with
# its window manager, and the Wine prefix. Sets no shell options of its own.

# The X session's processes, which stop_x_session ends.
SessionPids=()

# Ends the script with a reason; a script's own on_failure, if it has one,
# adds what helps to see why (a program's output, a screenshot).
fail()
{
    echo "FAIL: $*" >&2
    if declare -F on_failure >/dev/null; then on_failure || true; fi
    exit 1
}

# Waits up to $WaitSeconds (default 10) for a command to succeed.
wait_for()
{
    local tries=0
    until "$@" >/dev/null 2>&1; do
        tries=$((tries + 1))
        [ $tries -lt $((${WaitSeconds:-10} * 20)) ] || return 1
        sleep 0.05
    done
}

# The path as a program under Wine sees it: drive Z: is the root folder.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

x_window_manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

# Starts an X server of its own (1280x1024) and, with --window-manager,
# Openbox on it; exports DISPLAY. Their logs go to FOLDER. Servers started at
# the same moment can take each other's display number (one unlinks the
# other's socket), so a session that does not come up is started afresh, up
# to three times; fails when none did.
# Usage: start_x_session FOLDER [--window-manager]
start_x_session()
{
    local folder=$1 windowManager=${2:-} attempt xvfb openbox
    for attempt in 1 2 3; do
        rm -f "$folder/display"
        Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$folder/display" 2>"$folder/xvfb.log" &
        xvfb=$!
        # Generous: many sessions may start at once on a busy machine.
        if WaitSeconds=20 wait_for test -s "$folder/display"; then
            export DISPLAY=":$(head -n1 "$folder/display")"
            if [ "$windowManager" != --window-manager ]; then
                SessionPids+=("$xvfb")
                return 0
            fi
            openbox --sm-disable >"$folder/openbox.log" 2>&1 &
            openbox=$!
            if WaitSeconds=10 wait_for x_window_manager_running; then
                SessionPids+=("$xvfb" "$openbox")
                return 0
            fi
            kill "$openbox" 2>/dev/null || true
            wait "$openbox" 2>/dev/null || true
        fi
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
        echo "X session attempt $attempt did not come up: $(cat "$folder/xvfb.log" "$folder/openbox.log" 2>/dev/null)" >&2
    done
    return 1
}

stop_x_session()
{
    local pid
    for pid in "${SessionPids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${SessionPids[@]}"; do wait "$pid" 2>/dev/null || true; done
    SessionPids=()
}

# Wine's settings for programs run in PREFIX: no debug channels, no prompts
# to install Mono or Gecko, no menu entries written.
wine_environment()
{
    export WINEPREFIX=$1
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
}

# Makes the Wine prefix $WINEPREFIX unless it is made already; one that a
# killed run left half made is made again. wineboot's output goes to LOG and
# is shown when it fails. Usage: make_wine_prefix WINE WINESERVER LOG
make_wine_prefix()
{
    local wine=$1 wineserver=$2 log=$3
    [ ! -f "$WINEPREFIX/.tarnwick-ready" ] || return 0
    rm -rf "$WINEPREFIX"
    # Wine refuses a prefix owned by someone else, so it lives in the build tree.
    echo "Making the Wine prefix $WINEPREFIX (the first time takes a while)"
    # Made without a display, so that no dialog waits for anyone.
    if ! timeout 600 env -u DISPLAY -u WAYLAND_DISPLAY "$wine" wineboot -i >"$log" 2>&1; then
        echo "wineboot failed; its output:" >&2
        cat "$log" >&2
        return 1
    fi
    # wineboot returns before Wine has written everything out.
    timeout 120 "$wineserver" -w >>"$log" 2>&1
    touch "$WINEPREFIX/.tarnwick-ready"
}

# Whether process PID is there and has not ended (a zombie has).
process_running()
{
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    [ "${stat%% *}" != Z ]
}

# The processes connected to the bus at ADDRESS, the bus itself among them
# (as the owner of org.freedesktop.DBus). The bus starts its services
# detached, so they are found by their connections, not as its children.
bus_processes()
{
    local address=$1 name names
    names=$(dbus-send --bus="$address" --print-reply=literal --dest=org.freedesktop.DBus \
        /org/freedesktop/DBus org.freedesktop.DBus.ListNames 2>/dev/null) || return 0
    for name in $names; do
        [ "$name" != array ] && [ "$name" != '[' ] && [ "$name" != ']' ] || continue
        dbus-send --bus="$address" --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" 2>/dev/null | awk '{ print $2 }'
    done | sort -u
}

# A session bus of the script's own, as dbus-run-session gives a program,
# with the accessibility bus started on it as a desktop session starts it
# (when at-spi2-core is there). The words after FOLDER are the environment
# the bus starts its services with (HOME and the XDG folders, say); their
# runtime folder is FOLDER/bus-runtime, so that nothing of theirs lands
# beside the user's. Call it with DISPLAY set. Exports
# DBUS_SESSION_BUS_ADDRESS; SessionBusPid is the bus's process.
# Usage: start_session_bus FOLDER [NAME=VALUE...]
start_session_bus()
{
    local folder=$1
    shift
    command -v dbus-daemon >/dev/null || fail "dbus-daemon (package dbus) is missing"
    mkdir -p -m 700 "$folder/bus-runtime"
    rm -f "$folder/bus-address"
    # Nor the desktop's accessibility bus, which its programs take before the
    # one on their session bus.
    unset AT_SPI_BUS_ADDRESS
    env "$@" XDG_RUNTIME_DIR="$folder/bus-runtime" \
        dbus-daemon --session --nofork --print-address=3 3>"$folder/bus-address" >"$folder/bus.log" 2>&1 &
    SessionBusPid=$!
    WaitSeconds=20 wait_for test -s "$folder/bus-address" || fail "the session bus did not start: $(cat "$folder/bus.log")"
    export DBUS_SESSION_BUS_ADDRESS
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$folder/bus-address")
    unset DBUS_SESSION_BUS_PID DBUS_STARTER_ADDRESS DBUS_STARTER_BUS_TYPE
    if [ -e /usr/share/dbus-1/services/org.a11y.Bus.service ]; then
        accessibility_bus_address >/dev/null || fail "the accessibility bus did not start: $(cat "$folder/bus.log")"
    fi
}

# The accessibility bus's address, the bus started for it first if it is not yet.
accessibility_bus_address()
{
    local reply
    reply=$(timeout 20 dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress) || return 1
    echo "${reply//[[:space:]]/}"
}

# Ends the session bus; the services it started, and the programs on it, end
# by themselves once it is gone, and are waited for up to 10 s each. Fails
# when one is left.
stop_session_bus()
{
    [ -n "${SessionBusPid:-}" ] || return 0
    local services pid address
    services=$(bus_processes "$DBUS_SESSION_BUS_ADDRESS")
    if address=$(accessibility_bus_address 2>/dev/null); then
        services+=" $(bus_processes "$address")"
    fi
    kill "$SessionBusPid" 2>/dev/null || true
    wait "$SessionBusPid" 2>/dev/null || true
    unset DBUS_SESSION_BUS_ADDRESS
    for pid in $services; do
        [ "$pid" != "$SessionBusPid" ] || continue
        WaitSeconds=10 wait_for eval '! process_running '"$pid" || return 1
    done
    SessionBusPid=
}
