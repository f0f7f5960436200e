#!/bin/bash
# Unpacks the release zip the build made where nothing else lies, checks what it
# holds and runs the end-to-end test on the program from there:
#   release-zip.sh BUILD_DIR WINE PREFIX
set -euo pipefail
BuildDir=$1
Wine=$2
Prefix=$3
Here=$(cd "$(dirname "$0")" && pwd)
WorkDir=$(mktemp -d)
trap 'rm -rf "$WorkDir"' EXIT

# The zip as the build made it.
Zip=$(ls "$BuildDir"/tarnwick-editor-*-windows-x64.zip)
(cd "$WorkDir" && cmake -E tar xf "$Zip")
Folder=$WorkDir/$(basename "$Zip" .zip)

expected="LICENSE
demo.gb
img/hanazono.bmp
img/nekketsu.bmp
img/oklahoma.bmp
img/reihou.bmp
img/rengou.bmp
read-me.txt
tarnwick-editor.exe"
actual=$(cd "$Folder" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$actual" = "$expected" ] || { echo "FAIL: the zip holds"; echo "$actual"; exit 1; } >&2

size=$(stat -c %s "$Folder/tarnwick-editor.exe")
echo "tarnwick-editor.exe: $size bytes"
[ "$size" -lt 1048576 ] || { echo "FAIL: the program is 1 MiB or more" >&2; exit 1; }

exec "$Here/wine-x-session.sh" --window-manager "$Wine" "$Prefix" "$Here/load-edit-save.sh" "$Folder/tarnwick-editor.exe"
