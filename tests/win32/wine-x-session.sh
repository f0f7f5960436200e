#!/bin/bash
# Runs a command in a Wine prefix of its own whose windows go to a private X
# server, with a window manager when asked:
#   wine-x-session.sh [--window-manager] WINE PREFIX COMMAND [ARGS...]
# COMMAND finds Wine as $TARNWICK_WINE, its server as $TARNWICK_WINESERVER
# and the display in $DISPLAY. The
# prefix is made on first use and its Wine server is stopped at the end.
set -u
WindowManager=0
if [ "${1:-}" = --window-manager ]; then
    WindowManager=1
    shift
fi
Wine=$1
Prefix=$2
shift 2

export TARNWICK_WINE=$Wine
export WINEPREFIX=$Prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
WineServer=$(dirname "$(readlink -f "$Wine")")/wineserver
[ -x "$WineServer" ] || WineServer=$(command -v wineserver)
export TARNWICK_WINESERVER=$WineServer

Session=$(mktemp -d)
Pids=()
finish()
{
    "$WineServer" -k >/dev/null 2>&1
    local pid
    for pid in "${Pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$Session"
}
trap finish EXIT

# Waits up to 10 s for a command to succeed.
wait_for()
{
    local tries=0
    until "$@" >/dev/null 2>&1; do
        tries=$((tries + 1))
        [ $tries -lt 200 ] || return 1
        sleep 0.05
    done
}

if [ ! -f "$Prefix/.tarnwick-ready" ]; then
    rm -rf "$Prefix"
    echo "Making the Wine prefix $Prefix (the first time takes a while)"
    if ! (unset DISPLAY; timeout 600 "$Wine" wineboot -i >"$Session/wineboot.log" 2>&1); then
        cat "$Session/wineboot.log" >&2
        exit 1
    fi
    timeout 120 "$WineServer" -w
    touch "$Prefix/.tarnwick-ready"
fi

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$Session/display" 2>"$Session/xvfb.log" &
Pids+=($!)
wait_for test -s "$Session/display" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$Session/display")"
if [ $WindowManager = 1 ]; then
    openbox --sm-disable >"$Session/openbox.log" 2>&1 &
    Pids+=($!)
    wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
    wait_for wm_running || { echo "window manager did not start" >&2; exit 1; }
fi

# A server of this prefix's own, whose desktop is this display.
"$WineServer" -k >/dev/null 2>&1
"$@"
