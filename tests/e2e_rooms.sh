#!/usr/bin/env bash
# The shipped rooms in the real game and editor, on an X server of their own
# (run through scripts/with_own_display.sh). With flat-coloured stand-in
# sprites over the real tilesets, a script reads the screenshots: the player
# and the dog stand on the ground that the tiles show, and the tile layer,
# drawn over them, hides nothing of them above that ground. Then the real
# resources are started and their screenshots kept for people to look at.
#   e2e_rooms.sh GAME_BINARY EDITOR_BINARY [OUTPUT_DIR]
set -u
game=$(realpath "$1")
editor=$(realpath "$2")
. "$(dirname "$0")/e2e_lib.sh"
out=${3:-$(mktemp -d)}
mkdir -p "$out"
checks="$root/tests/fixtures/game/e2e_checks.py"

# A working folder whose resources/ links the files of $1, then those of $2
# over them; level1 may be replaced by the file $3.
farm() {
    local folder
    folder=$(mktemp -d -p "$work")
    mkdir "$folder/resources"
    for file in "$1"/*; do
        ln -sf "$(realpath "$file")" "$folder/resources/"
    done
    if [ -n "${2:-}" ]; then
        for file in "$2"/*; do
            ln -sf "$(realpath "$file")" "$folder/resources/"
        done
    fi
    if [ -n "${3:-}" ]; then
        ln -sf "$(realpath "$3")" "$folder/resources/level1"
    fi
    echo "$folder"
}

shot() {
    xwd -root -silent >"$work/$1.xwd"
    convert "xwd:$work/$1.xwd" -depth 8 "rgb:$work/$1.rgb"
    convert "xwd:$work/$1.xwd" "png:$out/$1.png"
}

# Starts a program in a folder, waits, takes a screenshot, ends it.
run_and_shoot() {
    local program=$1 folder=$2 name=$3 wait=$4
    (cd "$folder" && exec "$program") &
    pid=$!
    sleep "$wait"
    if ! kill -0 "$pid" 2>/dev/null; then
        fail "$name: the program ended by itself"
        pid=
        return
    fi
    shot "$name"
    kill -TERM "$pid"
    wait "$pid" 2>/dev/null
    pid=
}

box() {
    local name=$1
    shift
    python3 "$checks" box "$work/$name.rgb" "$@"
}

# The colour of one screenshot pixel as "r g b".
pixel() {
    python3 -c "
import sys
data = open('$work/$1.rgb', 'rb').read()
i = ($3 * 640 + $2) * 3
print(data[i], data[i + 1], data[i + 2])"
}
not_background() { [ "$1" != "0 0 51" ]; }

STAND_MELEE="255 0 255"
DOG_IDLE="128 64 0"
DOG_RUN="160 80 0"

stand_ins="$work/stand_ins"
python3 "$root/tests/fixtures/game/make_stand_ins.py" "$stand_ins"
rm -f "$stand_ins"/level0 "$stand_ins"/level1 "$stand_ins"/*_tiles.tga

# --- Level 1 at the start: the player lands on the top storey's floor at y 236 ---
folder=$(farm "$root/resources" "$stand_ins")
run_and_shoot "$game" "$folder" level1_stand_ins 3
read -r x0 y0 x1 y1 count <<<"$(box level1_stand_ins $STAND_MELEE)"
check "level 1: the player stands at x 20 (found $x0..$x1)" "$([ "$x0" = 8 ] && [ "$x1" = 31 ] && echo true || echo false)"
check "level 1: its feet touch the floor at y 236 (bottom row $y1)" "$([ "$y1" = 235 ] && echo true || echo false)"
# 24 x 46 less the dark facing mark: 1056 pixels, of which grass blades may
# cover the lowest 4 rows.
check "level 1: no tile hides the player above its feet ($count of 1056 pixels seen)" "$([ "$count" -ge 960 ] && echo true || echo false)"
below=$(pixel level1_stand_ins 20 238)
check "level 1: ground is drawn right under the feet ($below)" "$(not_background "$below" && echo true || echo false)"
above=$(pixel level1_stand_ins 20 150)
check "level 1: open air above the player is clear ($above)" "$([ "$above" = "0 0 51" ] && echo true || echo false)"

# --- Level 0 from its west end: the game started on it in place of level 1
# puts the player at (20, 180), over the shaft down to the second storey,
# whose floor is at y 540; the view follows the fall down to y 197, where the
# floor is at screen row 343. The dog lives on the bottom storey, out of this
# view, so a copy of the file puts it on the same floor, at (200, 527) ---
python3 - "$root/resources/level0" "$work/level0_dog_on_top" <<'PYTHON'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
width, height, count = struct.unpack_from("<3I", data, 0)
at = 12 + 36 * (count - 1) + 1 + (width // 16) * (height // 16)
for record in range(at, len(data) - 11, 12):
    if struct.unpack_from("<I", data, record)[0] == 1:
        struct.pack_into("<2I", data, record + 4, 200, 527)
open(sys.argv[2], "wb").write(data)
PYTHON
folder=$(farm "$root/resources" "$stand_ins" "$work/level0_dog_on_top")
run_and_shoot "$game" "$folder" level0_stand_ins 3
read -r x0 y0 x1 y1 count <<<"$(box level0_stand_ins $STAND_MELEE)"
check "level 0: the player's feet touch the second storey's floor (bottom row $y1)" "$([ "$y1" = 342 ] && echo true || echo false)"
check "level 0: no tile hides the player above its feet ($count of 1056 pixels seen)" "$([ "$count" -ge 960 ] && echo true || echo false)"
read -r dx0 dy0 dx1 dy1 dcount <<<"$(box level0_stand_ins $DOG_IDLE $DOG_RUN)"
check "level 0: the dog is seen ($dcount pixels)" "$([ "$dcount" != "" ] && [ "$dcount" -ge 400 ] && echo true || echo false)"
check "level 0: the dog's visible part ends at the floor (bottom row $dy1)" "$([ "$dy1" -ge 340 ] && [ "$dy1" -le 344 ] && echo true || echo false)"
below=$(pixel level0_stand_ins $(((dx0 + dx1) / 2)) 345)
check "level 0: ground is drawn under the dog ($below)" "$(not_background "$below" && echo true || echo false)"
# --- The real pictures, for people to look at ---
folder=$(farm "$root/resources")
run_and_shoot "$game" "$folder" level1_game 3
folder=$(farm "$root/resources" "" "$root/resources/level0")
run_and_shoot "$game" "$folder" level0_game 3
folder=$(farm "$root/resources")
cp "$root/resources/level1" "$folder/output"
(cd "$folder" && exec "$editor") &
pid=$!
sleep 2
xdotool mousemove 320 240
xdotool key space
sleep 1
if kill -0 "$pid" 2>/dev/null; then
    shot editor_level1
    kill -TERM "$pid"
    wait "$pid" 2>/dev/null
    pid=
    pass "the editor loads level 1 from output"
else
    fail "the editor ended by itself"
fi

echo "screenshots in $out"
summary
