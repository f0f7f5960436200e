# Shared by the set-up commands: package installation, the builds and the
# test suites. Each step prints one line (on a terminal kept up to date with
# its progress and time); its output goes to a log under build/logs named
# after the command and the step, shown only when the step fails.
set -euo pipefail

ProjectRoot=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The build folder; build_project takes its preset's (build/PRESET) when unset.
BuildDir=${TARNWICK_BUILD_DIR:-}
LogDir=$ProjectRoot/build/logs
CommandName=$(basename "$0")

# The packages each kind of work needs.
LinuxBuildPackages=(cmake make g++ qt6-base-dev fontconfig fonts-liberation2 fonts-dejavu-core
    libcli11-dev nlohmann-json3-dev zlib1g-dev)
# The end-to-end tests drive the real program on their own X server (strace
# watches which files it opens, ImageMagick looks at the window's pixels),
# with a session bus and the accessibility bus of their own, which pyatspi
# reads as a screen reader does; groff checks the manual page, python3 the
# release zips' maker.
LinuxTestPackages=(libgtest-dev xvfb xdotool xclip openbox x11-utils strace desktop-file-utils appstream
    groff-base imagemagick dbus at-spi2-core python3-pyatspi python3)
# g++ builds the demo image's generator for the build machine itself;
# python3 makes the release zip.
WindowsBuildPackages=(cmake make g++ g++-mingw-w64-x86-64-posix libcli11-dev nlohmann-json3-dev
    libz-mingw-w64-dev python3)
# The Windows window's tests show it on their own X server, with a window manager.
WindowsTestPackages=(googletest wine wine64 xvfb openbox xdotool x11-utils)
# The browser edition: emscripten, and node to run its build steps and tests;
# python3 makes the site's zip.
WebBuildPackages=(cmake make emscripten nodejs python3)
# Its tests drive headless Chromium and firefox-esr from npm's
# puppeteer-core; GoogleTest's sources are built for the core's suites under
# node. npm comes with some nodes from outside Debian, whose packages then
# conflict with Debian's npm.
WebTestPackages=(chromium firefox-esr googletest)
command -v npm >/dev/null || WebTestPackages+=(npm)
# The release (scripts/run-release) needs each edition's build packages and
# these: git for the source tarball, dpkg-dev and file for the Debian
# package's dependencies. Its check shows where two builds differ with
# diffoscope, whose core alone is a few small packages.
ReleaseBuildPackages=(git dpkg-dev file)
ReleaseTestPackages=(diffoscope-minimal)

OnTerminal=0
[ -t 1 ] && OnTerminal=1

# "1 min 05 s" or "42 s".
duration()
{
    local seconds=$1
    if [ "$seconds" -ge 60 ]; then
        printf '%d min %02d s' $((seconds / 60)) $((seconds % 60))
    else
        printf '%d s' "$seconds"
    fi
}

# LABEL then TAIL, in at most WIDTH characters: the label gives way (cut,
# with "..." after it) so that the tail, the progress and time, always shows.
# Usage: status_line LABEL TAIL WIDTH
status_line()
{
    local label=$1 tail=$2 width=$3
    local room=$((width - ${#tail}))
    if [ ${#label} -le $room ]; then
        printf '%s%s' "$label" "$tail"
    elif [ $room -gt 3 ]; then
        printf '%s...%s' "${label:0:room - 3}" "$tail"
    else
        printf '%s' "${tail:0:width}"
    fi
}

# Rewrites the current terminal line within the terminal's width, short of
# its last column (a character there wraps in some terminals).
# Usage: show_status LABEL [TAIL]
show_status()
{
    local columns=${COLUMNS:-}
    [ -n "$columns" ] || columns=$(tput cols 2>/dev/null) || columns=80
    printf '\r\033[K%s' "$(status_line "$1" "${2:-}" $((columns - 1)))"
}

# How far a step has come, read from its log: make's percentage, or apt's
# count of packages fetched, unpacked and set up, out of those it installs
# and upgrades.
step_progress()
{
    local log=$1 percent counts upgraded installed total done
    percent=$(grep -o '^\[ *[0-9]*%\]' "$log" 2>/dev/null | tail -n 1 | tr -d '[] ') || true
    if [ -n "$percent" ]; then
        echo "$percent"
        return
    fi
    # "4 upgraded, 82 newly installed, 0 to remove and 12 not upgraded."
    counts=$(sed -n 's/^\([0-9]*\) upgraded, \([0-9]*\) newly installed.*/\1 \2/p' "$log" 2>/dev/null | tail -n 1) || true
    [ -n "$counts" ] || return 0
    read -r upgraded installed <<<"$counts"
    total=$((upgraded + installed))
    local pattern phase
    for pattern in '^Setting up ' '^Unpacking ' '^Get:[0-9]'; do
        done=$(grep -c "$pattern" "$log" 2>/dev/null) || true
        if [ "${done:-0}" -gt 0 ]; then
            case $pattern in
            *Setting*) phase="set up" ;;
            *Unpacking*) phase="unpacked" ;;
            *) phase="fetched" ;;
            esac
            echo "$phase $done of $total"
            return
        fi
    done
}

# Runs a command as one step with its output in LOG; prints LABEL with the
# progress and time so far, and returns the command's status.
# Usage: run_step LOG LABEL COMMAND...
run_step()
{
    local log=$1 label=$2
    shift 2
    mkdir -p "$LogDir"
    local start=$SECONDS last=$SECONDS status=0
    "$@" </dev/null >"$log" 2>&1 &
    local pid=$!
    [ $OnTerminal = 1 ] || echo "$label"
    while kill -0 "$pid" 2>/dev/null; do
        local progress
        progress=$(step_progress "$log")
        if [ $OnTerminal = 1 ]; then
            show_status "$label" ": ${progress:+$progress, }$(duration $((SECONDS - start)))"
        elif [ $((SECONDS - last)) -ge 60 ]; then
            echo "  ${progress:+$progress, }$(duration $((SECONDS - start)))"
            last=$SECONDS
        fi
        sleep 0.5
    done
    wait "$pid" || status=$?
    if [ $OnTerminal = 1 ]; then
        show_status "$label" " ($(duration $((SECONDS - start))))"
        echo
    fi
    return $status
}

# Tells why a step failed: its status and the end of its log.
report_failure()
{
    local status=$1 label=$2 log=$3
    echo "Failed (status $status): $label" >&2
    echo "--- last lines of ${log#"$ProjectRoot"/}:" >&2
    tail -n 60 "$log" >&2
}

# Runs a command as one step; its output goes to build/logs/COMMAND-NAME.log,
# whose end is shown when it fails. Usage: step NAME LABEL COMMAND...
step()
{
    local name=$1 label=$2
    shift 2
    local log=$LogDir/$CommandName-$name.log status=0
    run_step "$log" "$label" "$@" || status=$?
    [ $status -eq 0 ] || report_failure $status "$label" "$log"
    return $status
}

# Runs a step whose command works as root through as_root: as root itself,
# otherwise through sudo, first told never to ask for a password (its entry
# for the command may not need one); only when it wants one is it asked, in
# the open, and the step run again. Usage: root_step NAME LABEL COMMAND...
root_step()
{
    local name=$1 label=$2
    shift 2
    if [ "$(id -u)" -eq 0 ]; then
        step "$name" "$label" "$@"
        return
    fi
    if ! command -v sudo >/dev/null; then
        echo "$label needs root: run this command as root, or install sudo" >&2
        return 1
    fi
    local log=$LogDir/$CommandName-$name.log status=0
    run_step "$log" "$label" "$@" || status=$?
    if [ $status -ne 0 ] && grep -q '^sudo: a password is required' "$log"; then
        if ! { : </dev/tty; } 2>/dev/null; then
            echo "$label needs root, and sudo asks for a password, which cannot be typed here (no terminal)." >&2
            echo "Run this command from a terminal, or as root." >&2
            return 1
        fi
        echo "$label needs root: sudo asks for your password."
        sudo -v || { echo "sudo did not accept the password" >&2; return 1; }
        status=0
        run_step "$log" "$label" "$@" || status=$?
    fi
    [ $status -eq 0 ] || report_failure $status "$label" "$log"
    return $status
}

# Runs a command as root; sudo's messages in English, where root_step reads them.
as_root()
{
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        LC_ALL=C sudo -n "$@"
    fi
}

# apt-get waits for dpkg's lock (another apt-get, an update running in the
# background) rather than failing at once.
apt_get()
{
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"
}

# apt-get does not wait for the package lists' own lock: try again for up to
# ten minutes while another program updates them.
update_package_lists()
{
    local deadline=$((SECONDS + 600)) output status
    while :; do
        status=0
        output=$(apt_get update 2>&1) || status=$?
        printf '%s\n' "$output"
        if [ $status -eq 0 ] || ! grep -q 'Could not get lock' <<<"$output" || [ $SECONDS -ge $deadline ]; then
            return $status
        fi
        echo "Waiting for another program to finish with the package lists"
        sleep 5
    done
}

install_packages() { apt_get install -y --no-install-recommends "$@"; }

# Installs the Debian packages given that are not installed yet.
ensure_packages()
{
    local missing=() package
    # Each package once, in the order given.
    local -A seen=()
    for package in "$@"; do
        [ -z "${seen[$package]:-}" ] || continue
        seen[$package]=1
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -gt 0 ]; then
        root_step apt-update "Updating the package lists" update_package_lists
        root_step apt-install "Installing ${#missing[@]} packages: ${missing[*]}" install_packages "${missing[@]}"
    fi
    ensure_font_cache
}

# fontconfig keeps a list of each font folder's fonts in the system's cache.
# A folder changed after its list was made (a package's set-up writes into it
# once fontconfig's has run) is read afresh by every program that uses fonts,
# which then writes its own copy into the user's ~/.cache/fontconfig. (Run
# as root, fc-list here writes into the system's cache itself.)
font_cache_is_current()
{
    command -v fc-list >/dev/null || return 0
    local scratch written
    scratch=$(mktemp -d)
    HOME=$scratch XDG_CACHE_HOME=$scratch/.cache fc-list >/dev/null 2>&1 || true
    written=$(find "$scratch" -name '*.cache-*' | head -n 1)
    rm -rf "$scratch"
    [ -z "$written" ]
}

ensure_font_cache()
{
    font_cache_is_current || root_step font-cache "Bringing the system's font cache up to date" as_root fc-cache -s
}

# Configures with a preset of CMakePresets.json and the extra CMake arguments
# given, and builds, in $BuildDir. Usage: build_project PRESET [CMAKE-ARGUMENTS...]
build_project()
{
    local preset=$1 name
    shift
    [ -n "$BuildDir" ] || BuildDir=$ProjectRoot/build/$preset
    name=$(basename "$BuildDir")
    step "configure-$name" "Configuring ${BuildDir#"$ProjectRoot"/}" \
        cmake -S "$ProjectRoot" --preset "$preset" -B "$BuildDir" "$@" &&
    step "build-$name" "Building ${BuildDir#"$ProjectRoot"/}" cmake --build "$BuildDir" --parallel "$(nproc)"
}

# Needs the graphical session the editor's window opens in.
require_display()
{
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        echo "The editor needs a graphical session, and there is none here: neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
        echo "Start this command from a terminal inside your desktop session (or over ssh -X)." >&2
        exit 1
    fi
}

# A line of ctest's among the progress: on a terminal the progress line is
# cleared first and drawn again after it.
ProgressText=
print_line()
{
    if [ $OnTerminal = 1 ]; then
        printf '\r\033[K%s\n' "$1"
        [ -z "$ProgressText" ] || show_status "$ProgressText"
    else
        printf '%s\n' "$1"
    fi
}

# Reads ctest's output: keeps all of it in LOG and shows the progress (test
# n of N), the whole output of each test that did not pass, and ctest's
# summary as it is. Off a terminal the progress is a line each quarter of
# the suite or each minute. Usage: ... | filter_ctest SUITE LOG
filter_ctest()
{
    local suite=$1 log=$2 line done=0 total=0 failing=0 summary=0
    local start=$SECONDS printed=$SECONDS quarter=1
    ProgressText="$suite: starting the tests"
    [ $OnTerminal = 0 ] || show_status "$ProgressText"
    while IFS= read -r line; do
        printf '%s\n' "$line" >>"$log"
        if [ $summary = 1 ]; then
            print_line "$line"
        elif [[ $line =~ ^\ *([0-9]+)/([0-9]+)\ Test\ +#[0-9]+:\ +([^ ]+) ]]; then
            done=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
            # The test's name last, where a narrow terminal cuts it.
            ProgressText="$suite: test $done of $total, $(duration $((SECONDS - start))) (${BASH_REMATCH[3]})"
            failing=0
            if ! [[ $line =~ \ Passed\ +[0-9.]+\ sec$ ]]; then
                print_line "$line"
                [[ $line == *'***Skipped'* ]] || failing=1
            fi
            if [ $OnTerminal = 1 ]; then
                show_status "$ProgressText"
            elif [ $((done * 4)) -ge $((quarter * total)) ] && [ "$done" -lt "$total" ] || [ $((SECONDS - printed)) -ge 60 ]; then
                echo "$suite: $done of $total tests done, $(duration $((SECONDS - start)))"
                printed=$SECONDS
                while [ $((done * 4)) -ge $((quarter * total)) ]; do quarter=$((quarter + 1)); done
            fi
        elif [[ $line =~ ^\ +Start\ +[0-9]+: ]]; then
            failing=0
        elif [[ $line =~ ^[0-9]+%\ tests\ passed ]]; then
            summary=1
            ProgressText=
            print_line "$line"
        elif [ $failing = 1 ]; then
            print_line "$line"
        elif [ -n "$line" ] && [[ $line != 'Test project '* && $line != 'Internal ctest changing into directory'* ]]; then
            print_line "$line"
        fi
    done
    ProgressText=
    [ $OnTerminal = 0 ] || printf '\r\033[K'
}

# One line per suite run so far, for the summary.
SuiteResults=()
SuitesFailed=0

# Builds a suite with its preset, in the preset's folder, and runs its tests
# with the preset's test settings; a failure is counted for the summary and
# the next suite still runs. Usage: run_suite PRESET CMAKE-ARGUMENTS...
run_suite()
{
    local name=$1
    BuildDir=$ProjectRoot/build/$name
    local start=$SECONDS where=${BuildDir#"$ProjectRoot"/} result status=0
    if ! build_project "$@"; then
        record_suite "$name" "$where" 1 "not run: the build failed, $(duration $((SECONDS - start)))"
        return 0
    fi
    local log=$LogDir/$CommandName-tests-$name.log
    mkdir -p "$LogDir"
    : >"$log"
    echo "Testing $where (its whole output: ${log#"$ProjectRoot"/})"
    (cd "$ProjectRoot" && ctest --preset "$name" --parallel "$(nproc)") 2>&1 | filter_ctest "$name" "$log" || status=$?
    show_skip_reasons "$log"
    result=$(suite_counts "$log")
    if [ -z "$result" ]; then
        result="ctest ended with status $status and no summary"
        [ $status -ne 0 ] || status=1
    fi
    record_suite "$name" "$where" $status "$result, $(duration $((SECONDS - start)))"
}

# ctest shows no output of a skipped test: each one's last line of output,
# which says why, from ctest's own record of the run.
show_skip_reasons()
{
    local log=$1 record=$BuildDir/Testing/Temporary/LastTest.log name
    [ -f "$record" ] || return 0
    for name in $(sed -n 's/^\t *[0-9]* - \(.*\) (Skipped)$/\1/p' "$log"); do
        echo "Skipped $name: $(awk -v name="$name" '
            $0 ~ "^[0-9]+/[0-9]+ Test: " && $3 == name { found = 1; next }
            found && /^<end of output>$/ { exit }
            found && output && NF { last = $0 }
            found && /^-+$/ { output = 1 }
            END { print (last == "" ? "(it printed nothing)" : last) }' "$record")"
    done
}

# "523 tests: 522 passed, 1 failed, 0 skipped", from ctest's summary in LOG.
suite_counts()
{
    local log=$1 counts failed total skipped
    counts=$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\)$/\1 \2/p' "$log" | tail -n 1)
    [ -n "$counts" ] || return 0
    read -r failed total <<<"$counts"
    skipped=$(sed -n '/^The following tests did not run:/,/^[^ \t]/p' "$log" | grep -c '(Skipped)') || true
    echo "$total tests: $((total - failed - skipped)) passed, $failed failed, $skipped skipped"
}

record_suite()
{
    local name=$1 where=$2 status=$3 text=$4
    [ "$status" -eq 0 ] || SuitesFailed=$((SuitesFailed + 1))
    SuiteResults+=("$(printf '%-9s %-15s %s' "$name" "$where" "$text")")
}

# Prints the summary of every suite; fails when any suite failed.
print_summary()
{
    local line
    echo
    echo "Summary of the test suites:"
    for line in "${SuiteResults[@]}"; do echo "  $line"; done
    if [ $SuitesFailed -eq 0 ]; then
        echo "All ${#SuiteResults[@]} suites passed."
    else
        echo "$SuitesFailed of ${#SuiteResults[@]} suites failed; the logs are in ${LogDir#"$ProjectRoot"/}."
        return 1
    fi
}
