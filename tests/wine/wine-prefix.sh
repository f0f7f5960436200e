#!/bin/sh
# Makes the Wine prefix for the test programs and keeps one Wine server
# running for all of them, or stops it again:
#   wine-prefix.sh start|stop WINE WINESERVER PREFIX
set -u
action=$1
wine=$2
wineserver=$3
prefix=$4
. "$(dirname "$0")/wine-env.sh"
log=$prefix.log

case $action in
start)
    # A prefix that a killed run left half made is made again.
    if [ ! -f "$prefix/.tarnwick-ready" ]; then
        rm -rf "$prefix"
        # Wine refuses a prefix owned by someone else, so it lives in the build tree.
        echo "Making the Wine prefix $prefix (the first time takes a while)"
        # Made without a display, so that no dialog waits for anyone.
        if ! timeout 600 env -u DISPLAY -u WAYLAND_DISPLAY "$wine" wineboot -i >"$log" 2>&1; then
            echo "wineboot failed; its output:" >&2
            cat "$log" >&2
            exit 1
        fi
        # wineboot returns before Wine has written everything out.
        timeout 120 "$wineserver" -w >>"$log" 2>&1
        touch "$prefix/.tarnwick-ready"
    fi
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
