#!/usr/bin/env bash
# The installed game and editor, started from another folder through their
# launchers, as a user would:
#   e2e_install.sh BUILD_DIR install   `cmake --install` into a scratch prefix
#   e2e_install.sh BUILD_DIR package   `cpack -G DEB`, checked with dpkg-deb and
#                                      unpacked into a scratch root
# The tree must hold both programs, the resources, the launchers, the desktop
# entries and the icons; the game must draw its first room; the editor's
# Return must write "output" into the user's folder under XDG_DATA_HOME, which
# links to the installed resources. The paths hold spaces on purpose.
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
    dpkg-deb -x "$deb" "$work/root dir"
    prefix="$work/root dir/usr"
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
for entry in ledgefall ledgefall-editor; do
    desktop="$prefix/share/applications/$entry.desktop"
    check "$entry.desktop starts $entry with the ledgefall icon" \
        "$(grep -qx "Exec=$entry" "$desktop" && grep -qx "Icon=ledgefall" "$desktop" && echo true || echo false)"
    check_that "$entry.desktop is a valid desktop entry" desktop-file-validate "$desktop"
done
for page in ledgefall ledgefall-editor ledgefall-check; do
    check "the manual page of $page is installed" \
        "$(zcat "$prefix/share/man/man6/$page.6.gz" 2>/dev/null | grep -q "^\.TH ${page^^} 6" && echo true || echo false)"
done
for size in 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x$size/apps/ledgefall.png"
    check "the ${size}-pixel icon is a ${size} x $size PNG" \
        "$([ "$(identify -format '%m %wx%h' "$icon" 2>/dev/null)" = "PNG ${size}x$size" ] && echo true || echo false)"
done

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

if retry start_program "$prefix/games/ledgefall" 2>"$work/game.log"; then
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
    if ! retry start_program "$prefix/games/ledgefall-editor" 2>"$work/editor.log"; then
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
