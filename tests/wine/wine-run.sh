#!/bin/sh
# Runs one Windows program under Wine: wine-run.sh WINE PREFIX PROGRAM [ARGS...]
wine=$1
prefix=$2
shift 2
. "$(dirname "$0")/wine-env.sh"
exec "$wine" "$@"
