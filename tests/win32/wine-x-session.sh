#!/bin/bash
# Runs a command in a Wine prefix of its own whose windows go to a private X
# server, with a window manager when asked:
#   wine-x-session.sh [--window-manager] WINE PREFIX COMMAND [ARGS...]
# COMMAND finds Wine as $TARNWICK_WINE, its server as $TARNWICK_WINESERVER
# and the display in $DISPLAY. The
# prefix is made on first use and its Wine server is stopped at the end.
set -u
source "$(dirname "$0")/../support/session.sh"
WindowManager=
if [ "${1:-}" = --window-manager ]; then
    WindowManager=--window-manager
    shift
fi
Wine=$1
Prefix=$2
shift 2

export TARNWICK_WINE=$Wine
wine_environment "$Prefix"
WineServer=$(dirname "$(readlink -f "$Wine")")/wineserver
[ -x "$WineServer" ] || WineServer=$(command -v wineserver)
export TARNWICK_WINESERVER=$WineServer

Session=$(mktemp -d)
finish()
{
    "$WineServer" -k >/dev/null 2>&1
    stop_x_session
    rm -rf "$Session"
}
trap finish EXIT

make_wine_prefix "$Wine" "$WineServer" "$Session/wineboot.log" || exit 1
start_x_session "$Session" $WindowManager || fail "no X session${WindowManager:+ with a window manager}"

# A server of this prefix's own, whose desktop is this display.
"$WineServer" -k >/dev/null 2>&1
"$@"
