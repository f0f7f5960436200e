#!/usr/bin/env bash
# Drives the bash completion as bash does, word by word.
# Argument: the completion script.
set -euo pipefail
source "$1"

complete_words()
{
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _tarnwick_stats
    echo "${COMPREPLY[*]}"
}

failures=0
check()
{
    local expected=$1
    shift
    local actual
    actual=$(complete_words "$@")
    if [ "$actual" != "$expected" ]; then
        echo "FAIL: '$*' completes to '$actual', not '$expected'" >&2
        failures=$((failures + 1))
    fi
}

check "show set" tarnwick-stats s
check "--help --version" tarnwick-stats --
check "Reihou Rengou" tarnwick-stats set rom.gb --team Re
check "Reihou Rengou" tarnwick-stats set rom.gb --team re
check "Oklahoma" tarnwick-stats show rom.gb --team OKL
check "show set" tarnwick-stats help s
check "1 2 3 4 5" tarnwick-stats set rom.gb --member ""
check "hp" tarnwick-stats set rom.gb --stat h
check "--fix-checksum" tarnwick-stats set rom.gb --f
check "table csv json" tarnwick-stats show rom.gb --format ""
check "csv json" tarnwick-stats export rom.gb --format ""
check "ips bps" tarnwick-stats patch a.gb b.gb --format ""
check "--help -o --output --fix-checksum" tarnwick-stats apply rom.gb p.bps -
check "-o" tarnwick-stats export rom.gb -o
check "--help" tarnwick-stats diff a.gb --

Scratch=$(mktemp -d)
trap 'rm -rf "$Scratch"' EXIT
touch "$Scratch/rom.gb" "$Scratch/rom.bps"
check "$Scratch/rom.bps" tarnwick-stats apply "$Scratch/rom.b"
for output in -o --output; do
    check "$Scratch/rom.bps" tarnwick-stats apply rom.gb p.bps "$output" "$Scratch/rom.b"
done
check "$Scratch/rom.bps" tarnwick-stats patch a.gb b.gb --output = "$Scratch/rom.b"

# A name with spaces is one word, as an image and as an output.
touch "$Scratch/my game.gb"
check_one()
{
    local expected=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _tarnwick_stats
    if [ "${#COMPREPLY[@]}" -ne 1 ] || [ "${COMPREPLY[0]}" != "$expected" ]; then
        echo "FAIL: '$*' completes to ${#COMPREPLY[@]} words ($(printf "'%s' " "${COMPREPLY[@]}")), not '$expected'" >&2
        failures=$((failures + 1))
    fi
}
check_one "$Scratch/my game.gb" tarnwick-stats info "$Scratch/my"
check_one "$Scratch/my game.gb" tarnwick-stats export rom.gb -o "$Scratch/my"

[ "$failures" -eq 0 ] && echo "completion: passed"
