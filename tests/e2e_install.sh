#!/usr/bin/env bash
# The installed game and editor, started from another folder through their
# launchers, as a user would:
#   e2e_install.sh BUILD_DIR install   `cmake --install` into a scratch prefix
#   e2e_install.sh BUILD_DIR package   `cpack -G DEB`, checked with dpkg-deb and
#                                      unpacked into a scratch root
# The tree must hold both programs, the resources, the launchers, the desktop
# entries, the icons, the AppStream metadata (appstreamcli validate-tree), the
# copyright file with the licence of LICENSE and the changelog of this
# version; the package must pass lintian without errors. Each launcher must
# name the files its program reads that are missing and start nothing. Both
# programs are started by their desktop entries' command lines: the game must
# draw its first room; the editor's Return must write "output" into the
# user's folder under XDG_DATA_HOME, which links to the installed resources.
# The paths hold spaces on purpose.
# Screenshots go to $E2E_SHOT_DIR when set (kept), else to the work folder.
set -u
build=$(realpath "$1")
mode=$2
. "$(dirname "$0")/e2e_lib.sh"
shots=${E2E_SHOT_DIR:-$work}
mkdir -p "$shots"

# --- the tree --------------------------------------------------------------

case "$mode" in
install)
    prefix="$work/pre fix"
    # Where the tree is, and where the desktop entries expect it.
    unpacked_in=
    installed_prefix=$prefix
    if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
        cat "$work/install.log"
        exit 1
    fi
    ;;
package)
    if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1; then
        cat "$work/cpack.log"
        exit 1
    fi
    debs=("$work"/package/ledgefall_*.deb)
    deb=${debs[0]}
    check "cpack made one package ($(basename "$deb"))" "$([ ${#debs[@]} -eq 1 ] && [ -f "$deb" ] && echo true || echo false)"
    field() { dpkg-deb -f "$deb" "$1"; }
    check "the package is ledgefall in section games" \
        "$([ "$(field Package)" = ledgefall ] && [ "$(field Section)" = games ] && echo true || echo false)"
    depends=$(field Depends)
    echo "Depends: $depends"
    # The package names alone, alternatives included.
    names=$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}')
    for library in libc6 libstdc++6 libsdl1.2debian libsdl-gfx1.2-5 libsdl-mixer1.2 libgl1 libglu1-mesa; do
        check "the package depends on $library" "$(grep -qxF "$library" <<<"$names" && echo true || echo false)"
    done
    # Everything under /usr, owned by root, programs executable by all.
    dpkg-deb -c "$deb" >"$work/contents"
    check "every path is under ./usr/" "$(awk '$6 !~ /^\.\/(usr\/.*)?$/ {bad = 1} END {print bad ? "false" : "true"}' "$work/contents")"
    check "every entry is root's" "$(awk '$2 != "root/root" {bad = 1} END {print bad ? "false" : "true"}' "$work/contents")"
    for program in usr/games/ledgefall usr/games/ledgefall-editor usr/games/ledgefall-check \
        usr/lib/games/ledgefall/game usr/lib/games/ledgefall/editor usr/lib/games/ledgefall/level_check; do
        check "$program is in the package, mode rwxr-xr-x" \
            "$(awk -v p="./$program" '$6 == p && $1 == "-rwxr-xr-x" {found = 1} END {print found ? "true" : "false"}' "$work/contents")"
    done
    check "resources/level1 is in the package, mode rw-r--r--" \
        "$(awk '$6 == "./usr/share/games/ledgefall/resources/level1" && $1 == "-rw-r--r--" {found = 1} END {print found ? "true" : "false"}' "$work/contents")"
    # Errors and warnings fail; the informational and experimental tags that
    # remain are listed in the README's install section.
    lintian --display-info --display-experimental --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1
    lintian_status=$?
    grep -E '^[EWIXP]: ' "$work/lintian.log"
    check "lintian finds no errors and no warnings in the package" "$([ $lintian_status -eq 0 ] && echo true || echo false)"
    dpkg-deb -x "$deb" "$work/root dir"
    unpacked_in="$work/root dir"
    installed_prefix=/usr
    prefix="$unpacked_in$installed_prefix"
    ;;
*)
    echo "usage: e2e_install.sh BUILD_DIR install|package"
    exit 2
    ;;
esac

for program in games/ledgefall games/ledgefall-editor games/ledgefall-check \
    lib/games/ledgefall/game lib/games/ledgefall/editor lib/games/ledgefall/level_check; do
    check_that "$program is installed as a program" test -x "$prefix/$program"
done
check_that "the resources are installed whole" diff -r "$root/resources" "$prefix/share/games/ledgefall/resources"
# started ENTRY: the installed entry's command line (desktop_command), run
# from the unpacked package where the entry names /usr.
started() {
    desktop_command "$prefix/share/applications/$1.desktop"
    command_line[0]=$unpacked_in${command_line[0]}
}
for entry in ledgefall ledgefall-editor; do
    desktop="$prefix/share/applications/$entry.desktop"
    launcher="$installed_prefix/games/$entry"
    desktop_command "$desktop"
    check "$entry.desktop starts the installed launcher by its path, with the ledgefall icon" \
        "$([ ${#command_line[@]} -eq 1 ] && [ "${command_line[0]}" = "$launcher" ] &&
            grep -qxF "TryExec=$launcher" "$desktop" && grep -qx "Icon=ledgefall" "$desktop" && echo true || echo false)"
    check_that "$entry.desktop is a valid desktop entry" desktop-file-validate "$desktop"
done
for component in org.ledgefall.Ledgefall org.ledgefall.LedgefallEditor; do
    check_that "the AppStream metadata of $component is installed and valid" \
        appstreamcli validate --no-net --strict "$prefix/share/metainfo/$component.metainfo.xml"
done
# Both metainfo files with the desktop entries they name; infos fail too.
check_that "appstreamcli validates the installed metadata" appstreamcli validate-tree --no-net --strict "$prefix"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
check "the changelog's latest entry is version $version" \
    "$(zcat "$prefix/share/doc/ledgefall/changelog.gz" 2>/dev/null | head -1 | grep -qxF "ledgefall ($version) unstable; urgency=medium" &&
        echo true || echo false)"
for component in org.ledgefall.Ledgefall org.ledgefall.LedgefallEditor; do
    check "the latest release in $component's metadata is version $version" \
        "$(grep -m1 '<release ' "$prefix/share/metainfo/$component.metainfo.xml" | grep -qF "version=\"$version\"" &&
            echo true || echo false)"
done
# The copyright file's licence is LICENSE's text: its last paragraph
# unfolded (a space before each line, "." for an empty one) is LICENSE after
# the title and the copyright line.
copyright="$prefix/share/doc/ledgefall/copyright"
tac "$copyright" | sed '/^License: Expat$/q' | tac | tail -n +2 | sed 's/^ //; s/^\.$//' >"$work/licence"
check "the copyright file is machine-readable and gives LICENSE's licence for every file" \
    "$(head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' &&
        grep -qx 'Files: \*' "$copyright" && grep -qx 'Copyright: 2026 The Ledgefall developers' "$copyright" &&
        grep -qx 'Copyright (c) 2026 The Ledgefall developers' "$root/LICENSE" &&
        tail -n +5 "$root/LICENSE" | diff -q - "$work/licence" >/dev/null && echo true || echo false)"
for page in ledgefall ledgefall-editor ledgefall-check; do
    check "the manual page of $page is installed" \
        "$(zcat "$prefix/share/man/man6/$page.6.gz" 2>/dev/null | grep -q "^\.TH ${page^^} 6" && echo true || echo false)"
done
for size in 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x$size/apps/ledgefall.png"
    check "the ${size}-pixel icon is a ${size} x $size PNG" \
        "$([ "$(identify -format '%m %wx%h' "$icon" 2>/dev/null)" = "PNG ${size}x$size" ] && echo true || echo false)"
done

# --- the launchers' data check ---------------------------------------------

# Each launcher names every file its program reads that is missing, on
# standard error and in a desktop notification, and starts nothing. What a
# program reads is taken from its sources, so a new file must be checked too.
reads() { grep -ho '"resources/[^"]*"' "$@" | sed 's|"resources/\(.*\)"|\1|' | sort -u; }
game_reads=$(reads "$root"/game/*.cpp "$root"/common/graphic_functions.cpp)
editor_reads=$(reads "$root"/editor/*.cpp "$root"/common/graphic_functions.cpp)
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "$*" >>"%s/notified"\n' "$work" >"$work/bin/notify-send"
chmod +x "$work/bin/notify-send"
data="$prefix/share/games/ledgefall/resources"

# refuses WHAT LAUNCHER FILES: the launcher, started with every one of FILES
# missing, ends with status 1 and names each on standard error and in the
# notification.
refuses() {
    local what=$1 launcher=$2 files=$3
    rm -f "$work/notified"
    HOME="$work/a home" PATH="$work/bin:$PATH" env -u XDG_DATA_HOME timeout 20 "$prefix/games/$launcher" \
        >/dev/null 2>"$work/launcher.log"
    local status=$?
    for _ in $(seq 20); do
        [ -s "$work/notified" ] && break
        sleep 0.1
    done
    local named=true
    for file in $files; do
        grep -qF -- "$file" "$work/launcher.log" && grep -qF -- "$file" "$work/notified" 2>/dev/null ||
            named=false
    done
    check "$what: $launcher ends with status 1 (status $status) and names each missing file ($(head -c 300 "$work/launcher.log"))" \
        "$([ "$status" -eq 1 ] && [ "$named" = true ] && echo true || echo false)"
}

mv "$data" "$data.away"
mkdir "$data"
refuses "every data file missing" ledgefall "$game_reads"
refuses "every data file missing" ledgefall-editor "$editor_reads"
rmdir "$data"
mv "$data.away" "$data"
mv "$data/jungle1.ogg" "$work/jungle1.ogg"
refuses "the music missing" ledgefall jungle1.ogg
mv "$work/jungle1.ogg" "$data/jungle1.ogg"
# The user's own resources folder for the editor, left empty.
mkdir -p "$work/a home/.local/share/ledgefall/resources"
refuses "an empty resources folder of the user's" ledgefall-editor "$editor_reads"
rm -r "$work/a home/.local/share/ledgefall"

# --- running it ------------------------------------------------------------

# Started from a folder that holds no resources, with a home of its own.
elsewhere="$work/some folder"
export HOME="$work/a home"
mkdir -p "$elsewhere" "$HOME"
unset XDG_DATA_HOME
export SDL_AUDIODRIVER=dummy
# F5's scratch folders go with the rest of the test's files.
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"
cd "$elsewhere" || exit 1

# The checker, on files named relative to the folder it is started in.
cp "$root/resources/level1" "$elsewhere/a room"
printf 'xx' >"$elsewhere/cut short"
for case in "a room:0" "cut short:1" "a room --no-such-option:2"; do
    file=${case%:*}
    expected=${case##*:}
    # shellcheck disable=SC2086 # the option goes as a word of its own
    "$prefix/games/ledgefall-check" "${file%% --*}" ${file#"${file%% --*}"} >"$work/check.out" 2>&1
    got=$?
    check "ledgefall-check on \"$file\" exits $expected (got $got: $(tail -n1 "$work/check.out"))" \
        "$([ "$got" -eq "$expected" ] && echo true || echo false)"
done

started ledgefall
if retry start_program "${command_line[@]}" 2>"$work/game.log"; then
    sleep 1.5
    screenshot "$shots/installed_game_$mode.png"
    # The room's first frame: the dark blue of the empty space between tiles.
    blue=$(share_of '#000033' "$shots/installed_game_$mode.png")
    count=$(convert "$shots/installed_game_$mode.png" -format '%k' info:)
    check "the installed game draws its room ($blue % background, $count colours)" \
        "$([ "$blue" -ge 10 ] && [ "$blue" -le 90 ] && [ "$count" -ge 30 ] && echo true || echo false)"
    expect_runs_on "the installed game"
else
    fail "the installed game opened its window"
    cat "$work/game.log"
fi

# The editor, once with XDG_DATA_HOME set and once without (HOME's default),
# where a link left by an install elsewhere is pointed at this one.
resources=$(readlink -f "$prefix/share/games/ledgefall/resources")
mkdir -p "$HOME/.local/share/ledgefall"
ln -s "/nowhere/resources" "$HOME/.local/share/ledgefall/resources"
for data_home in "$work/data home" ""; do
    if [ -n "$data_home" ]; then
        export XDG_DATA_HOME=$data_home
        rooms="$data_home/ledgefall"
    else
        unset XDG_DATA_HOME
        rooms="$HOME/.local/share/ledgefall"
    fi
    what="the installed editor (rooms in ${rooms#"$work"/})"
    started ledgefall-editor
    if ! retry start_program "${command_line[@]}" 2>"$work/editor.log"; then
        fail "$what opened its window"
        cat "$work/editor.log"
        continue
    fi
    check "$what: resources/ there links to the installed ones" \
        "$([ "$(readlink "$rooms/resources")" = "$resources" ] && echo true || echo false)"
    xdotool mousemove --window "$window" 320 240
    sleep 0.5
    xdotool key Return
    for _ in $(seq 50); do
        [ -s "$rooms/output" ] && break
        sleep 0.1
    done
    check "$what: Return wrote \"output\" there" "$([ -s "$rooms/output" ] && echo true || echo false)"
    # F5 finds the installed checker beside the installed editor: the empty
    # room fails its check.
    xdotool key F5
    tried=
    for _ in $(seq 100); do
        tried=$(xdotool getwindowname "$window" 2>/dev/null)
        case $tried in *"check failed: error:"*) break ;; esac
        sleep 0.1
    done
    check "$what: F5 runs the installed checker ($tried)" \
        "$(case $tried in *"check failed: error:"*) echo true ;; *) echo false ;; esac)"
    check "$what: and not in the folder it was started from" "$([ ! -e "$elsewhere/output" ] && echo true || echo false)"
    screenshot "$shots/installed_editor_$mode.png"
    # The grid's dark blue over the empty room, and the display's text.
    grid=$(share_of '#000080' "$shots/installed_editor_$mode.png")
    check "$what draws the empty room's grid ($grid %)" "$([ "$grid" -ge 2 ] && echo true || echo false)"
    expect_runs_on "$what"
done

summary
