#!/usr/bin/env bash
# Trying a room in the game, both ways, on an X server of its own:
# - scripts/try.sh refuses a room the checker fails (its report says why, no
#   game starts), starts the game on a room that passes, as level 1 or 0, in
#   a scratch folder;
# - F5 in the real editor, driven with real X input, says in its caption that
#   a fresh empty room fails the check, and starts the game on the room in
#   memory (a loaded room changed after the load), never writing "output".
# Each started game's screenshot is held against the room's tiles; "output"
# and resources/ stay as they were.
#   e2e_try.sh BUILD_DIR
# Screenshots go to $E2E_SHOT_DIR when set (kept), else to the work folder.
set -u
build=$(realpath "$1")
. "$(dirname "$0")/e2e_lib.sh"
shots=${E2E_SHOT_DIR:-$work}
mkdir -p "$shots"
rooms="$root/tests/fixtures/editor/try_room.py"
export SDL_AUDIODRIVER=dummy
export LEDGEFALL_BUILD=$build
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"

fingerprint() { (cd "$root" && tar -cf - resources | md5sum && { md5sum output 2>/dev/null || echo "no output"; }); }
before=$(fingerprint)
python3 "$rooms" make "$work/room"
python3 "$rooms" make "$work/room0" 0
# A fresh editor's room: no triangle, so the player would start in rock.
python3 - "$work/empty_room" <<'PY'
import struct, sys
open(sys.argv[1], 'wb').write(struct.pack('<3I', 640, 480, 1) + bytes(1 + 40 * 30))
PY

# The programs' own windows, each a child of the root.
windows() { xwininfo -root -children 2>/dev/null | grep -c '640x480+'; }
# wait_for_windows N: up to 10 seconds for N windows of 640 x 480.
wait_for_windows() {
    for _ in $(seq 100); do
        [ "$(windows)" -ge "$1" ] && return 0
        sleep 0.1
    done
    return 1
}
# matches ROOM SHOT: the share of cells on screen that agree with ROOM.
matches() { python3 "$rooms" match "$1" "$2"; }

# --- scripts/try.sh --------------------------------------------------------

"$root/scripts/try.sh" "$work/empty_room" >"$work/refused.out" 2>&1
status=$?
check "try.sh refuses a room that fails the check (status $status)" "$([ "$status" -eq 1 ] && echo true || echo false)"
check_that "try.sh shows the checker's report: $(grep '^error' "$work/refused.out" | head -n1)" \
    grep -q "^error: level 1's start" "$work/refused.out"
sleep 1
check "no game starts for it" "$([ "$(windows)" -eq 0 ] && echo true || echo false)"

for level in 1 0; do
    what="try.sh on a room as level $level"
    room="$work/room"
    [ "$level" = 1 ] || room="$work/room0"
    "$root/scripts/try.sh" "$room" --level "$level" >"$work/try$level.out" 2>&1 &
    pid=$!
    if ! wait_for_windows 1; then
        fail "$what: the game opened its window"
        cat "$work/try$level.out"
        kill -KILL "$pid" 2>/dev/null
        continue
    fi
    scratch=$(sed -n 's/^Starting the game in \(.*\), whose .*/\1/p' "$work/try$level.out")
    check_that "$what: the scratch folder's level$level is the room" cmp -s "$scratch/resources/level$level" "$room"
    sleep 1.5
    screenshot "$shots/try$level.png"
    if [ "$level" = 1 ]; then
        shown=$(matches "$work/room" "$shots/try$level.png")
        shipped=$(matches "$root/resources/level1" "$shots/try$level.png")
        check "$what: the game shows the room ($shown % of cells agree, $shipped % with the shipped level 1)" \
            "$([ "$shown" -ge 95 ] && [ "$shipped" -lt 80 ] && echo true || echo false)"
    else
        check_that "$what: level 1 there is the shipped one, which the game starts in" \
            cmp -s "$scratch/resources/level1" "$root/resources/level1"
    fi
    expect_runs_on "$what"
    check "$what: the scratch folder goes with the game" "$([ ! -e "$scratch" ] && echo true || echo false)"
done

# --- F5 in the editor ------------------------------------------------------

author="$work/author"
mkdir -p "$author"
ln -s "$root/resources" "$author/resources"
cp "$work/room" "$author/output"
cd "$author" || exit 1
# The editor's scratch folders go apart from try.sh's.
export TMPDIR="$work/editor tmp"
mkdir -p "$TMPDIR"
if ! retry start_program "$build/editor/editor" 2>"$work/editor.log"; then
    fail "the editor opened its window"
    cat "$work/editor.log"
    summary
    exit 1
fi
editor=$window
editor_pid=$pid
. "$root/tests/fixtures/editor/x_input.sh"
xdotool mousemove --window "$editor" 320 240
settle

key_to_editor F5
check "F5 on the fresh empty room: the caption says why it is not played ($(caption))" \
    "$(wait_caption "check failed: error: level 1's start" && echo true || echo false)"
sleep 1
check "no game starts for it" "$([ "$(windows)" -eq 1 ] && echo true || echo false)"

# The saved room loaded, then changed in memory: in Tiles mode the current
# tile (0 at start) empties the floor cells a drag crosses.
key_to_editor space
key_to_editor Right
xdotool mousemove --window "$editor" 100 424
settle
xdotool mousedown 1
for x in $(seq 100 8 300); do
    xdotool mousemove --window "$editor" "$x" 424
    sleep 0.03
done
xdotool mouseup 1
settle
key_to_editor F5
check "F5: the caption says the check passed and the game started ($(caption))" \
    "$(wait_caption "check passed, game started" && echo true || echo false)"
if wait_for_windows 2; then
    sleep 1.5
    screenshot "$shots/f5.png"
    played=$(echo "$TMPDIR"/ledgefall-try-*/resources/level1)
    check "F5 played a room other than the saved one" "$( ! cmp -s "$played" "$work/room" && echo true || echo false)"
    shown=$(matches "$played" "$shots/f5.png")
    saved=$(matches "$work/room" "$shots/f5.png")
    check "F5: the game shows the room in memory ($shown % of cells agree, $saved % with the saved room)" \
        "$([ "$shown" -ge 95 ] && [ "$saved" -lt "$shown" ] && echo true || echo false)"
    check_that "F5 left output alone" cmp -s "$author/output" "$work/room"
    game_pid=$(pgrep -P "$editor_pid" | head -n1)
    check "the game runs as the editor's child" "$([ -n "$game_pid" ] && echo true || echo false)"
    if [ -n "$game_pid" ]; then
        kill -TERM "$game_pid"
        sleep 1
        check "the editor reaped the game once it ended" \
            "$([ -z "$(ps -o stat= -p "$game_pid")" ] && echo true || echo false)"
    fi
    # Saved now, "output" holds the room in memory: the very bytes F5 played.
    key_to_editor Return
    check_that "Return then saves exactly the room F5 played" cmp -s "$author/output" "$played"
    check_that "and keeps the saved room as output~" cmp -s "$author/output~" "$work/room"
else
    fail "F5: the game opened its window"
fi
pid=$editor_pid
expect_clean_quit "the editor"

check "resources/ and the repository's output are as they were" \
    "$([ "$(fingerprint)" = "$before" ] && echo true || echo false)"
summary
