#!/usr/bin/env bash
# Makes the Wine prefix for the test programs and keeps one Wine server
# running for all of them, or stops it again:
#   wine-prefix.sh start|stop WINE WINESERVER PREFIX
set -u
action=$1
wine=$2
wineserver=$3
prefix=$4
source "$(dirname "$0")/../support/session.sh"
wine_environment "$prefix"
log=$prefix.log

case $action in
start)
    make_wine_prefix "$wine" "$wineserver" "$log" || exit 1
    # One server for every test program; it ends on "stop", or ten minutes
    # after the last program if "stop" never comes.
    "$wineserver" -k >/dev/null 2>&1
    "$wineserver" -p600 >>"$log" 2>&1 </dev/null || exit 1
    # The first program starts Wine's own services, which stay with the
    # server; started here, they keep the log open rather than a test's output.
    # They take the display, if any, that ctest passes on.
    if ! timeout 120 "$wine" cmd.exe /c exit >>"$log" 2>&1 </dev/null; then
        echo "Wine does not start programs; its output:" >&2
        cat "$log" >&2
        exit 1
    fi
    ;;
stop)
    "$wineserver" -k >>"$log" 2>&1
    exit 0
    ;;
*)
    echo "usage: $0 start|stop WINE WINESERVER PREFIX" >&2
    exit 2
    ;;
esac
