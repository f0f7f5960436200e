#!/usr/bin/env bash
# Makes the Debian package from the build twice, with umask 022 and 077 and
# in other temporary folders, and checks that the two are the same bytes;
# then that every entry is root's, has the given time and mode 0755, 0644 or
# a link's, that the control file names the package's libraries, and that
# md5sums matches the files.
# Arguments: cmake, build folder, configuration, control file.
set -euo pipefail
CMake=$1
BuildDir=$2
Config=$3
Control=$4
Here=$(cd "$(dirname "$0")" && pwd)
Scratch=$(mktemp -d)
trap 'rm -rf "$Scratch"' EXIT
Epoch=1700000000
fail() { echo "FAIL: $*" >&2; exit 1; }

make_deb()
{
    local umask=$1 package=$2
    mkdir -p "$Scratch/tmp-$umask"
    (umask "$umask" && TMPDIR=$Scratch/tmp-$umask "$Here/make-deb.sh" "$CMake" "$BuildDir" "$Config" "$Control" \
        "$Epoch" "$package") >"$Scratch/make-$umask.log" 2>&1 || { cat "$Scratch/make-$umask.log" >&2; fail "make-deb.sh, umask $umask"; }
}
make_deb 022 "$Scratch/first.deb"
make_deb 077 "$Scratch/second.deb"
cmp "$Scratch/first.deb" "$Scratch/second.deb" || fail "the package differs with another umask and folder"

Deb=$Scratch/first.deb
# The ar members' modes and times, and each entry of the data.
TZ=UTC ar tv "$Deb" | grep -v '^rw-r--r-- 0/0 .* Nov 14 22:13 2023 ' && fail "an ar member has another mode, owner or time"
Listing=$(TZ=UTC dpkg-deb -c "$Deb")
[ -n "$Listing" ] || fail "no files in the package"
Odd=$(awk '$2 != "root/root" || $4 != "2023-11-14" || $5 != "22:13" ||
    ($1 != "drwxr-xr-x" && $1 != "-rwxr-xr-x" && $1 != "-rw-r--r--" && $1 != "lrwxrwxrwx")' <<<"$Listing")
[ -z "$Odd" ] || fail "entries with another owner, time or mode:"$'\n'"$Odd"
grep -q ' \./usr/bin/tarnwick-editor -> \.\./lib/tarnwick-editor/tarnwick-editor$' <<<"$Listing" ||
    fail "no link from bin/ to the program"

Fields=$(dpkg-deb -f "$Deb")
grep -q '^Depends: fonts-liberation2, qt6-qpa-plugins, .*libqt6widgets6' <<<"$Fields" ||
    fail "the dependencies lack Qt's widgets:"$'\n'"$Fields"
grep -q '^Installed-Size: [1-9][0-9]*$' <<<"$Fields" || fail "no installed size:"$'\n'"$Fields"

mkdir "$Scratch/unpacked"
dpkg-deb -x "$Deb" "$Scratch/unpacked"
dpkg-deb -e "$Deb" "$Scratch/unpacked/DEBIAN"
(cd "$Scratch/unpacked" && md5sum --quiet -c DEBIAN/md5sums) || fail "md5sums does not match the files"
Files=$(cd "$Scratch/unpacked" && find usr -type f | LC_ALL=C sort)
Summed=$(awk '{ print $2 }' "$Scratch/unpacked/DEBIAN/md5sums")
[ "$Files" = "$Summed" ] || fail "md5sums does not list each file once, in order"
echo "The package: $(wc -l <<<"$Listing") entries, the same with either umask"
