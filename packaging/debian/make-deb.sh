#!/usr/bin/env bash
# Makes the Debian package from the build's component "editor", the same
# bytes from the same sources whatever the folder, time, user or umask: the
# files' modes set here (0755 for folders and programs, 0644 for the rest),
# every time the sources' own, owner root, and dpkg-deb's ar and tar in name
# order with that time.
# Usage: make-deb.sh CMAKE BUILD_DIR CONFIG CONTROL EPOCH PACKAGE
set -euo pipefail
CMake=$1
BuildDir=$2
Config=$3
Control=$4
Epoch=$5
Package=$6

Scratch=$(mktemp -d)
trap 'rm -rf "$Scratch"' EXIT
Root=$Scratch/root

DESTDIR=$Root "$CMake" --install "$BuildDir" ${Config:+--config "$Config"} --component editor --prefix /usr
find "$Root" -type d -exec chmod 0755 {} +
find "$Root" -type f -perm -u+x -exec chmod 0755 {} +
find "$Root" -type f ! -perm -u+x -exec chmod 0644 {} +

# The libraries the programs link, as dpkg-shlibdeps names their packages;
# it reads the package's name from a debian/control of its own.
Programs=()
while IFS= read -r -d '' program; do
    Programs+=("-e$program")
done < <(find "$Root" -type f -perm -u+x -print0 | LC_ALL=C sort -z)
mkdir -p "$Scratch/shlibs/debian"
printf 'Source: tarnwick-editor\n\nPackage: tarnwick-editor\nArchitecture: any\n' >"$Scratch/shlibs/debian/control"
Depends=$(cd "$Scratch/shlibs" && dpkg-shlibdeps -O "${Programs[@]}" | sed -n 's/^shlibs:Depends=//p')
[ -n "$Depends" ] || { echo "make-deb.sh: dpkg-shlibdeps found no libraries" >&2; exit 1; }

# As dpkg-gencontrol counts: each file's size in KiB, rounded up, and 1 for
# every other entry.
InstalledSize=$(find "$Root" -mindepth 1 -printf '%y %s\n' |
    awk '{ total += ($1 == "f") ? int(($2 + 1023) / 1024) : 1 } END { print total }')

mkdir "$Root/DEBIAN"
sed -e "s/%INSTALLED_SIZE%/$InstalledSize/" -e "s/%SHLIBS_DEPENDS%/$Depends/" "$Control" >"$Root/DEBIAN/control"
(cd "$Root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$Root/DEBIAN/md5sums"
chmod 0755 "$Root/DEBIAN"
chmod 0644 "$Root/DEBIAN/control" "$Root/DEBIAN/md5sums"
find "$Root" -exec touch -h -d "@$Epoch" {} +

SOURCE_DATE_EPOCH=$Epoch dpkg-deb --root-owner-group -Zgzip -z9 --build "$Root" "$Package.partial"
mv "$Package.partial" "$Package"
