#!/usr/bin/env bash
# Installs the build into a temporary prefix (and once more through DESTDIR),
# checks the installed tree, then starts the program through its bin/ link on
# a private X server and checks that it finds its portraits in img/ beside the
# real program, not beside the link.
# Arguments: cmake, build folder, configuration, source folder, demo image.
set -euo pipefail

CMake=$1
BuildDir=$2
Config=$3
SourceDir=$4
DemoRom=$5
source "$SourceDir/tests/support/session.sh"

Scratch=$(mktemp -d)
trap 'rm -rf "$Scratch"' EXIT
Prefix=$Scratch/usr
ProgramDir=$Prefix/lib/tarnwick-editor
AppId=io.github.tarnwick.Editor

install_build()
{
    "$CMake" --install "$BuildDir" ${Config:+--config "$Config"} "$@" >"$Scratch/install.log" 2>&1 \
        || { cat "$Scratch/install.log" >&2; fail "cmake --install $*"; }
}

# Files and links under a folder, one a line, sorted.
tree_of() { (cd "$1" && find . -mindepth 1 ! -type d | sort); }

install_build --prefix "$Prefix"

# Exactly the editor's files: nothing of the tests, benchmarks or tools.
Expected=$(sort <<EOF
./bin/tarnwick-editor
./bin/tarnwick-stats
./lib/tarnwick-editor/tarnwick-editor
./lib/tarnwick-editor/img/nekketsu.bmp
./lib/tarnwick-editor/img/hanazono.bmp
./lib/tarnwick-editor/img/reihou.bmp
./lib/tarnwick-editor/img/rengou.bmp
./lib/tarnwick-editor/img/oklahoma.bmp
./share/applications/$AppId.desktop
./share/metainfo/$AppId.metainfo.xml
./share/doc/tarnwick-editor/copyright
./share/doc/tarnwick-editor/examples/demo.gb
./share/man/man1/tarnwick-stats.1.gz
./share/bash-completion/completions/tarnwick-stats
./share/icons/hicolor/16x16/apps/$AppId.png
./share/icons/hicolor/24x24/apps/$AppId.png
./share/icons/hicolor/32x32/apps/$AppId.png
./share/icons/hicolor/48x48/apps/$AppId.png
EOF
)
Installed=$(tree_of "$Prefix")
[ "$Installed" = "$Expected" ] || fail "installed files differ: $(diff <(echo "$Expected") <(echo "$Installed") || true)"

[ -L "$Prefix/bin/tarnwick-editor" ] || fail "bin/tarnwick-editor is not a link"
[ "$(readlink "$Prefix/bin/tarnwick-editor")" = ../lib/tarnwick-editor/tarnwick-editor ] \
    || fail "bin/tarnwick-editor points to $(readlink "$Prefix/bin/tarnwick-editor")"
[ -x "$ProgramDir/tarnwick-editor" ] || fail "the program is not executable"
if readelf -d "$ProgramDir/tarnwick-editor" | grep -E 'RPATH|RUNPATH'; then
    fail "the installed program keeps a run path"
fi
if readelf -S "$ProgramDir/tarnwick-editor" | grep -E '\.symtab|\.debug_'; then
    fail "the installed program is not stripped"
fi

# The command-line companion runs from bin/ as installed, with its manual page
# and completion as in the source.
[ "$("$Prefix/bin/tarnwick-stats" --version)" = "tarnwick-stats 1.0.0" ] || fail "tarnwick-stats --version"
if readelf -d "$Prefix/bin/tarnwick-stats" | grep -E 'RPATH|RUNPATH'; then
    fail "the installed tarnwick-stats keeps a run path"
fi
gzip -dc "$Prefix/share/man/man1/tarnwick-stats.1.gz" | cmp -s - "$SourceDir/cli/tarnwick-stats.1" || fail "the manual page differs"
cmp -s "$SourceDir/cli/tarnwick-stats.bash-completion" "$Prefix/share/bash-completion/completions/tarnwick-stats" \
    || fail "the bash completion differs"

for team in nekketsu hanazono reihou rengou oklahoma; do
    cmp -s "$SourceDir/art/portraits/$team.bmp" "$ProgramDir/img/$team.bmp" || fail "img/$team.bmp differs"
done
cmp -s "$DemoRom" "$Prefix/share/doc/tarnwick-editor/examples/demo.gb" || fail "the demo image differs"
for size in 16 24 32 48; do
    cmp -s "$SourceDir/art/icons/tarnwick-$size.png" "$Prefix/share/icons/hicolor/${size}x$size/apps/$AppId.png" \
        || fail "the ${size} px icon differs"
done

Desktop=$Prefix/share/applications/$AppId.desktop
Metainfo=$Prefix/share/metainfo/$AppId.metainfo.xml
Complaints=$(desktop-file-validate "$Desktop" 2>&1) || fail "desktop-file-validate: $Complaints"
[ -z "$Complaints" ] || fail "desktop-file-validate: $Complaints"
appstreamcli validate --no-net "$Metainfo" >"$Scratch/appstream.log" 2>&1 \
    || { cat "$Scratch/appstream.log" >&2; fail "appstreamcli validate"; }
# The program takes no arguments and opens no file given to it.
grep -qx 'Exec=tarnwick-editor' "$Desktop" || fail "Exec line"
grep -q '^MimeType=' "$Desktop" && fail "the launcher claims file types"
grep -qx "Icon=$AppId" "$Desktop" || fail "Icon line"
grep -q "<id>$AppId</id>" "$Metainfo" || fail "metainfo id"
grep -q "<launchable type=\"desktop-id\">$AppId.desktop</launchable>" "$Metainfo" || fail "metainfo launchable"

# A staged install for packaging gives the same tree.
DESTDIR=$Scratch/stage install_build --prefix /usr
diff -r --no-dereference "$Prefix" "$Scratch/stage/usr" || fail "the DESTDIR install differs"
rm -rf "$Scratch/stage"

# The program, started through the link, reads img/ beside the real program.
# In a subshell, so that the X session's own clean-up runs before ours.
(
    source "$SourceDir/tests/e2e/x-session.sh" "$Prefix/bin/tarnwick-editor"

    Image="$WorkDir/rom.gb"
    head -c 32768 /dev/zero >"$Image"

    load_rom_without_error "$Image"

    # With img/ beside the link instead, the box reports the portrait missing:
    # the program reads img/ beside itself, not beside the link.
    mv "$ProgramDir/img" "$Prefix/bin/img"
    load_rom "$Image"
    [ "$(error_box_caption)" = "Tarnwick Editor" ] || fail "error box caption"
    xdotool key Return
    wait_for active_is_main || fail "focus did not return to the main window"
)
echo "install and start: passed"
