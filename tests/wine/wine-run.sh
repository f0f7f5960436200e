#!/usr/bin/env bash
# Runs one Windows program under Wine: wine-run.sh WINE PREFIX PROGRAM [ARGS...]
wine=$1
prefix=$2
shift 2
source "$(dirname "$0")/../support/session.sh"
wine_environment "$prefix"
exec "$wine" "$@"
