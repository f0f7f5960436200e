#!/usr/bin/env bash
# Builds the release of the checkout's commit twice with scripts/run-release,
# in two folders of different names, with different umasks, time zones and
# locales, a minute or so apart (and the sources unpacked with the times of
# each run), then compares the two: the same files, bit for bit, and the same
# SHA256SUMS. Where a file differs, diffoscope's account of it (cmp's
# without diffoscope) is printed. The builds are kept in build/release-check
# when they differ. The last line printed sums up.
set -euo pipefail
Scripts=$(cd "$(dirname "$0")/.." && pwd)
ProjectRoot=$(cd "$Scripts/.." && pwd)
Check=$ProjectRoot/build/release-check
rm -rf "$Check"
mkdir -p "$Check"
Check=$(cd "$Check" && pwd)

# Usage: release FOLDER UMASK TZ LOCALE
release()
{
    local folder=$Check/$1
    echo "Building the release in ${folder#"$Check"/} (umask $2, TZ=$3, LC_ALL=$4)"
    (umask "$2" && TZ=$3 LC_ALL=$4 TARNWICK_RELEASE_WORK=$folder/work "$Scripts/run-release" "$folder/release")
}
release first 022 UTC C.UTF-8
release second-one/in-a-longer-folder 077 Pacific/Kiritimati C

First=$Check/first/release
Second=$Check/second-one/in-a-longer-folder/release
Version=$(sed -n 's/^project(TarnwickEditor VERSION \([0-9.]*\).*/\1/p' "$ProjectRoot/CMakeLists.txt")
Expected="tarnwick-editor-$Version-web.zip
tarnwick-editor-$Version-windows-x64.zip
tarnwick-editor-$Version.tar.gz
tarnwick-editor_${Version}_$(dpkg --print-architecture).deb"
Listed=$(awk '{ print $2 }' "$First/SHA256SUMS" | LC_ALL=C sort)
if [ "$Listed" != "$Expected" ]; then
    echo "The first build's SHA256SUMS lists:"
    echo "$Listed"
    echo "not the release's four files:"
    echo "$Expected"
    echo "FAIL: the release is not whole"
    exit 1
fi

Differing=()
for file in $Listed; do
    cmp -s "$First/$file" "$Second/$file" || Differing+=("$file")
done
if [ ${#Differing[@]} -eq 0 ] && cmp -s "$First/SHA256SUMS" "$Second/SHA256SUMS"; then
    rm -rf "$Check"
    echo "4 release files the same in both builds"
    exit 0
fi

diff "$First/SHA256SUMS" "$Second/SHA256SUMS" || true
for file in "${Differing[@]}"; do
    echo "--- $file differs between the builds:"
    if command -v diffoscope >/dev/null; then
        diffoscope --no-progress "$First/$file" "$Second/$file" || true
    else
        cmp -l "$First/$file" "$Second/$file" | head -n 40 || true
    fi
done
echo "FAIL: ${#Differing[@]} of 4 release files differ between the builds (kept in ${Check#"$ProjectRoot"/})"
exit 1
