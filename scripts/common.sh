# Shared by the set-up commands: package installation and the build.
# Each step prints one line; its output goes to a log under build/logs, shown
# only when the step fails.
set -euo pipefail

ProjectRoot=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BuildDir=${TARNWICK_BUILD_DIR:-$ProjectRoot/build/default}
LogDir=$ProjectRoot/build/logs

# Runs a command as one step: prints LABEL, keeps the command's output in
# build/logs/NAME.log and, when it fails, prints the end of that log.
# Usage: step NAME LABEL COMMAND...
step()
{
    local name=$1 label=$2
    shift 2
    mkdir -p "$LogDir"
    local log=$LogDir/$name.log
    echo "$label"
    local status=0
    "$@" >"$log" 2>&1 || status=$?
    if [ $status -ne 0 ]; then
        echo "Failed (status $status): $label" >&2
        echo "--- last lines of $log:" >&2
        tail -n 60 "$log" >&2
        return $status
    fi
}

# Installs the Debian packages given that are not installed yet.
ensure_packages()
{
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Need root or sudo to install ${missing[*]}" >&2; exit 1; }
        sudo=(sudo)
        # Asks for the password now, not behind a step whose output is hidden.
        sudo -v
    fi
    step apt-update "Updating the package lists" "${sudo[@]}" apt-get update
    step apt-install "Installing ${missing[*]}" \
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

BuildPackages=(cmake make g++ qt6-base-dev fonts-liberation2 fonts-dejavu-core libcli11-dev nlohmann-json3-dev zlib1g-dev libz-mingw-w64-dev)

# Configures and builds into $BuildDir with the extra CMake arguments given.
build_project()
{
    local name
    name=$(basename "$BuildDir")
    step "configure-$name" "Configuring ${BuildDir#"$ProjectRoot"/}" cmake -S "$ProjectRoot" -B "$BuildDir" "$@"
    step "build-$name" "Building ${BuildDir#"$ProjectRoot"/}" cmake --build "$BuildDir" --parallel "$(nproc)"
}
