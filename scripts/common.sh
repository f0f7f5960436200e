# Shared by the set-up commands: package installation and the build.
set -euo pipefail

ProjectRoot=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BuildDir=${TARNWICK_BUILD_DIR:-$ProjectRoot/build/default}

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

    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Need root or sudo to install ${missing[*]}" >&2; exit 1; }
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

BuildPackages=(cmake make g++ qt6-base-dev fonts-liberation2 fonts-dejavu-core libcli11-dev nlohmann-json3-dev zlib1g-dev libz-mingw-w64-dev)

# Configures and builds into $BuildDir with the extra CMake arguments given.
build_project()
{
    cmake -S "$ProjectRoot" -B "$BuildDir" "$@"
    cmake --build "$BuildDir" --parallel "$(nproc)"
}
