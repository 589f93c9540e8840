#!/usr/bin/env bash
# The first play on a fresh copy of the repository (no build folder):
# scripts/play.sh says in one line what it does, builds the game alone (no
# editor, tests, benchmarks or tools) and shows the first room; then
# scripts/edit.sh builds the editor alone and shows it, and then builds the
# checker and the game (for F5) in the background; then `cmake --install` of
# that build puts the whole tree in place.
#   e2e_first_play.sh            (on an X server of its own)
set -u
. "$(dirname "$0")/e2e_lib.sh"
copy="$work/fresh copy"
mkdir -p "$copy"
tar -C "$root" --exclude='./build*' --exclude=./.git --exclude=./output -cf - . | tar -C "$copy" -xf -
export SDL_AUDIODRIVER=dummy


# first_run SCRIPT PROGRAM COLOUR: runs it, waits for a frame in which COLOUR
# (the game's background, the editor's grid) covers some of the screen.
first_run() {
    local script=$1 program=$2 colour=$3 shot="$work/$2.png" drawn=false
    "$copy/scripts/$script" >"$work/$script.out" 2>&1 &
    pid=$!
    # The build comes first; on a busy machine it may take a while.
    for _ in $(seq 1200); do
        kill -0 "$pid" 2>/dev/null || break
        if xwininfo -root -tree 2>/dev/null | grep -q '640x480+'; then
            screenshot "$shot"
            if [ "$(share_of "$colour" "$shot")" -ge 2 ]; then
                drawn=true
                break
            fi
        fi
        sleep 0.1
    done
    check "$script shows the first frame" "$drawn"
    check "$script says in one line what it does: $(head -n1 "$work/$script.out")" \
        "$([ "$(wc -l <"$work/$script.out")" -eq 1 ] && grep -q "^Building the $program" "$work/$script.out" && echo true || echo false)"
    expect_runs_on "$script's $program"
}

first_run play.sh game '#000033'
check_that "play.sh built the game" test -x "$copy/build/game/game"
for other in editor/editor tests/test_common tools/level_check tools/bench_terrain; do
    check "play.sh did not build $other" "$([ ! -e "$copy/build/$other" ] && echo true || echo false)"
done

first_run edit.sh editor '#000080'
check_that "edit.sh built the editor" test -x "$copy/build/editor/editor"
# The background build holds the build folder's lock until it is done.
timeout 240 flock "$copy/build/.build-lock" true
for program in tools/level_check game/game; do
    check_that "edit.sh built $program" test -x "$copy/build/$program"
done
for other in tests/test_common tools/bench_terrain; do
    check "edit.sh did not build $other" "$([ ! -e "$copy/build/$other" ] && echo true || echo false)"
done

prefix="$work/pre fix"
check_that "cmake --install works after play.sh and edit.sh" \
    bash -c "cmake --install '$copy/build' --prefix '$prefix' >'$work/install.log' 2>&1" || cat "$work/install.log"
for file in games/ledgefall games/ledgefall-editor games/ledgefall-check lib/games/ledgefall/level_check \
    share/icons/hicolor/256x256/apps/ledgefall.png share/man/man6/ledgefall-check.6.gz; do
    check_that "the install holds $file" test -e "$prefix/$file"
done

summary
