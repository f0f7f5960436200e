#!/usr/bin/env bash
# The set-up commands' shared steps (scripts/common.sh) against stand-ins for
# sudo, apt, fontconfig and ctest that write down how they were called: root
# is asked for only what is missing, sudo's password only when it wants one,
# a busy package list is waited for, and a failing suite stops no other.
set -euo pipefail
Scripts=$(cd "$(dirname "$0")/.." && pwd)
Scratch=$(mktemp -d)
trap 'rm -rf "$Scratch"' EXIT
Fake=$Scratch/bin
mkdir -p "$Fake"

# FAKE_UID: what id -u says. FAKE_SUDO: nopasswd (runs anything),
# partial (runs commands without a password, but -v wants one: a rule
# without NOPASSWD elsewhere), password (wants one for everything).
cat >"$Fake/id" <<'EOF'
#!/bin/sh
[ "$1" = -u ] && { echo "$FAKE_UID"; exit 0; }
exec /usr/bin/id "$@"
EOF
cat >"$Fake/sudo" <<'EOF'
#!/bin/sh
echo "sudo $*" >>"$FAKE_CALLS"
case $1 in
-v) [ "$FAKE_SUDO" = nopasswd ] && exit 0
    echo "sudo: a terminal is required to read the password" >&2; exit 1 ;;
-n) shift
    [ "$FAKE_SUDO" = password ] && { echo "sudo: a password is required" >&2; exit 1; }
    exec "$@" ;;
*)  exec "$@" ;;
esac
EOF
cat >"$Fake/dpkg-query" <<'EOF'
#!/bin/sh
for package in $FAKE_MISSING; do [ "$package" = "$3" ] && exit 1; done
printf 'install ok installed'
EOF
# The package lists' lock is held for the first FAKE_LOCKED updates.
cat >"$Fake/apt-get" <<'EOF'
#!/bin/sh
echo "apt-get $*" >>"$FAKE_CALLS"
case " $* " in
*" update "*)
    tries=$(grep -c 'apt-get .*update' "$FAKE_CALLS")
    if [ "$tries" -le "${FAKE_LOCKED:-0}" ]; then
        echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 7 (apt-get)" >&2
        exit 100
    fi ;;
esac
EOF
# With FAKE_STALE_FONTS set, fontconfig finds a folder the system's cache
# misses, and writes the user's cache, until fc-cache has run.
cat >"$Fake/fc-list" <<'EOF'
#!/bin/sh
if [ -n "${FAKE_STALE_FONTS:-}" ] && ! grep -q fc-cache "$FAKE_CALLS"; then
    mkdir -p "$XDG_CACHE_HOME/fontconfig" && : >"$XDG_CACHE_HOME/fontconfig/0123-le64.cache-8"
fi
EOF
cat >"$Fake/fc-cache" <<'EOF'
#!/bin/sh
echo "fc-cache $*" >>"$FAKE_CALLS"
EOF
# A suite named in FAKE_FAILING fails one of its three tests.
cat >"$Fake/ctest" <<'EOF'
#!/bin/sh
echo "ctest $*" >>"$FAKE_CALLS"
suite=$(basename "$2")
echo "Test project $2"
echo "      Start  1: first"
echo "1/3 Test  #1: first ............   Passed    0.01 sec"
case " $FAKE_FAILING " in
*" $suite "*)
    echo "2/3 Test  #2: second ...........***Failed    0.01 sec"
    echo "the second test's own output"
    status=8 ;;
*)  echo "2/3 Test  #2: second ...........   Passed    0.01 sec"; status=0 ;;
esac
echo "3/3 Test  #3: third ............   Passed    0.01 sec"
echo
if [ $status = 0 ]; then echo "100% tests passed, 0 tests failed out of 3"; else echo "67% tests passed, 1 tests failed out of 3"; fi
echo
echo "Total Test time (real) =   0.03 sec"
exit $status
EOF
# Waiting is not what is tested here.
printf '#!/bin/sh\nexec /bin/sleep 0.01\n' >"$Fake/sleep"
chmod +x "$Fake"/*

Failures=0

# Runs COMMANDS (bash, after sourcing common.sh) in a session without a
# terminal, with the stand-ins first on PATH and the environment given.
# Usage: check NAME STATUS EXPECTED-CALLS UNEXPECTED-CALLS EXPECTED-OUTPUT COMMANDS [VAR=VALUE...]
# The calls and the output are extended regular expressions ("" for none).
check()
{
    local name=$1 status=$2 expected=$3 unexpected=$4 output=$5 commands=$6
    shift 6
    local case=$Scratch/$name
    mkdir -p "$case"
    : >"$case/calls"
    local actual=0
    setsid -w env PATH="$Fake:$PATH" FAKE_CALLS="$case/calls" FAKE_UID=1000 FAKE_SUDO=nopasswd FAKE_MISSING= \
        FAKE_FAILING= "$@" bash -c "source '$Scripts/common.sh'; LogDir='$case/logs'; $commands" \
        </dev/null >"$case/output" 2>&1 || actual=$?
    local faults=()
    [ "$actual" = "$status" ] || faults+=("exit status $actual, not $status")
    [ -z "$expected" ] || grep -Eq "$expected" "$case/calls" || faults+=("no call matching '$expected'")
    [ -z "$unexpected" ] || ! grep -Eq "$unexpected" "$case/calls" || faults+=("a call matching '$unexpected'")
    [ -z "$output" ] || grep -Eq "$output" "$case/output" || faults+=("no output matching '$output'")
    if [ ${#faults[@]} -gt 0 ]; then
        Failures=$((Failures + 1))
        echo "FAIL: $name: ${faults[*]}"
        echo "--- calls:"; cat "$case/calls"
        echo "--- output:"; cat "$case/output"
    fi
}

Install='ensure_packages cmake wine'
# name                          status calls expected                  calls not expected   output expected                          commands  environment
check nothing-missing           0 ''                                    'sudo|apt-get'        ''                                       "$Install"
check as-root-no-sudo           0 '^apt-get .*install .*wine'           'sudo'                ''                                       "$Install" FAKE_UID=0 FAKE_MISSING=wine
check only-the-missing          0 '^sudo -n env .*apt-get .*install -y --no-install-recommends wine$' 'sudo -v|install .*cmake' '' "$Install" FAKE_MISSING=wine
check no-password-asked-first   0 '^sudo -n env .*apt-get .*install'    'sudo -v'             ''                                       "$Install" FAKE_SUDO=partial FAKE_MISSING=wine
check password-without-terminal 1 ''                                    'sudo -v|install'     'sudo asks for a password, which cannot be typed here' "$Install" FAKE_SUDO=password FAKE_MISSING=wine
check waits-for-the-dpkg-lock   0 'apt-get -o DPkg::Lock::Timeout=[0-9]+ install' ''          ''                                       "$Install" FAKE_MISSING=wine
check waits-for-the-lists-lock  0 '^apt-get .*install'                  ''                    'Installing 1 packages: wine'            "$Install" FAKE_MISSING=wine FAKE_LOCKED=2
check stale-font-cache          0 '^sudo -n fc-cache -s$'               'apt-get'             "Bringing the system's font cache up to date" "$Install" FAKE_STALE_FONTS=1
check logs-named-per-command    0 ''                                    ''                    ''                                       "$Install; ls \"\$LogDir\"/*-apt-install.log | grep -q '/bash-apt-install.log\$'" FAKE_MISSING=wine
# On an 80-column terminal a step's line ends short of the last column, and
# a long label gives way to the progress and time; apt's count runs against
# the packages it installs and those it upgrades.
long_label='Installing 35 packages: '"$(printf 'package-%02d ' $(seq 35))"
fit="line=\$(COLUMNS=80 show_status '$long_label' ': fetched 3 of 86, 12 s'); line=\${line#\$'\\r\\033[K'}; [ \${#line} -eq 79 ] && printf '%s\\n' \"\$line\""
apt_log="{ echo '4 upgraded, 82 newly installed, 0 to remove and 9 not upgraded.'; for n in \$(seq 86); do echo \"Get:\$n http://deb.debian.org/debian bookworm/main\"; done; } >\"\$LogDir.apt\"; step_progress \"\$LogDir.apt\""
check status-fits-the-terminal  0 ''                                    ''                    '^Installing 35 packages: package-01 .*\.\.\.: fetched 3 of 86, 12 s$' "$fit"
check short-status-as-it-is     0 ''                                    ''                    '^Short label \(3 s\)$'                 "COLUMNS=80 show_status 'Short label' ' (3 s)' | tr -d '\\r\\033' | sed 's/^\\[K//'"
check apt-counts-upgraded-too   0 ''                                    ''                    '^fetched 86 of 86$'                     "$apt_log"
# Each suite runs though one before it failed; the summary names them all.
Suites='run_suite one; run_suite two; print_summary'
build_stub="build_project() { :; }; Scratch='$Scratch'"
check every-suite-runs          1 'ctest --preset two '         ''                    '1 of 2 suites failed'                   "$build_stub; $Suites" FAKE_FAILING=one
check failing-output-shown      1 ''                                    ''                    "^the second test's own output$"         "$build_stub; $Suites" FAKE_FAILING=two
check ctest-summary-kept        0 ''                                    ''                    '^100% tests passed, 0 tests failed out of 3$' "$build_stub; $Suites"
check summary-counts            1 ''                                    ''                    'one +[^ ]+ +3 tests: 2 passed, 1 failed, 0 skipped' "$build_stub; $Suites" FAKE_FAILING=one
check passing-output-hidden     0 ''                                    ''                    ''                                       "{ $build_stub; $Suites; } >\"\$LogDir.shown\" 2>&1; grep -q 'All 2 suites passed' \"\$LogDir.shown\" && ! grep -q 'Test *#1: first' \"\$LogDir.shown\""

[ $Failures -eq 0 ] || { echo "$Failures cases failed"; exit 1; }
echo "set-up commands: passed"
