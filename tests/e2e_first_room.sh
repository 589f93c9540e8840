#!/usr/bin/env bash
# The README's "first room in ten minutes", followed step by step in the real
# editor with real X input: two triangles of open space over a floor, f, a
# dog and a room exit, F5 (the check passes and the game shows the room),
# Ctrl+Z and Ctrl+Y on the exit, Return, and scripts/check.sh on "output".
#   e2e_first_room.sh BUILD_DIR
# The screenshot and the saved room go to $E2E_SHOT_DIR when set (kept).
set -u
build=$(realpath "$1")
. "$(dirname "$0")/e2e_lib.sh"
shots=${E2E_SHOT_DIR:-$work}
mkdir -p "$shots"
export SDL_AUDIODRIVER=dummy LEDGEFALL_BUILD=$build TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"
ln -s "$root/resources" "$work/resources"
cd "$work" || exit 1
if ! retry start_program "$build/editor/editor" 2>"$work/editor.log"; then
    echo "no editor window appeared"
    cat "$work/editor.log"
    exit 1
fi
editor=$window
editor_pid=$pid
. "$root/tests/fixtures/editor/x_input.sh"
sleep 0.5

# Step 2: open space above a floor at y 400, two triangles sharing an edge.
click_at 2 2
click_at 637 2
click_at 2 400
click_at 637 2
click_at 637 400
click_at 2 400
# Step 3: the tiles.
key f
# Step 4: Objects mode, a dog, then the room exit.
key Right
key Right
click_at 320 370
key Down
key Down
key Right
click_at 620 370
# Step 5: F5.
key F5
check "F5: the check passes and the game starts ($(caption))" \
    "$(wait_caption "check passed, game started" && echo true || echo false)"
game_pid=
for _ in $(seq 100); do
    game_pid=$(pgrep -P "$editor_pid" | head -n1)
    [ -n "$game_pid" ] && [ "$(xwininfo -root -children | grep -c '640x480+')" -ge 2 ] && break
    sleep 0.1
done
sleep 1.5
screenshot "$shots/first_room_game.png"
played=$(echo "$TMPDIR"/ledgefall-try-*/resources/level1)
shown=$(python3 "$root/tests/fixtures/editor/try_room.py" match "$played" "$shots/first_room_game.png")
check "the game shows the room ($shown % of cells agree)" "$([ "$shown" -ge 95 ] && echo true || echo false)"
[ -n "$game_pid" ] && kill -TERM "$game_pid"
sleep 0.5
# Step 6: Ctrl+Z takes the exit back, Ctrl+Y puts it back.
xdotool mousemove --window "$editor" 320 240
key ctrl+z
check "Ctrl+Z: $(caption)" "$(wait_caption " - undone" && echo true || echo false)"
key ctrl+y
check "Ctrl+Y: $(caption)" "$(wait_caption " - redone" && echo true || echo false)"
# Step 7: Return, then the checker on the saved room.
key Return
check "Return saves: $(caption)" "$(wait_caption " - saved" && echo true || echo false)"
check_that "output is the room F5 played" cmp -s output "$played"
cp output "$shots/first_room_output"
"$root/scripts/check.sh" output --level 1 >"$work/check.out" 2>&1
check "scripts/check.sh output --level 1 passes ($(tail -n1 "$work/check.out"))" "$([ $? -eq 0 ] && echo true || echo false)"
cat "$work/check.out"
pid=$editor_pid
expect_clean_quit "the editor"
summary
