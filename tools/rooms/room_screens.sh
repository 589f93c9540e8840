#!/usr/bin/env bash
# Every 640 x 480 screen of both shipped rooms in the real game, for judging
# how they look: the view at x 0 and 640 and at y 0, 240 and 480, six
# screens a room, put together as docs/room_screens_level0.png and
# docs/room_screens_level1.png (each screen at its place, screens that
# overlap side by side). The game cannot be told where to look, so each run
# plays a copy of the room with its own tiles, dog and sprites but a
# corridor of open space for terrain: the start drops the player down a
# chute to the corridor at the wanted depth, and holding D walks it east
# until the view has scrolled to the room's east edge.
#   tools/rooms/room_screens.sh BUILD_DIR [OUT_DIR]   (default docs/)
# Run from the repository root after building the game.
set -eu
build=$(realpath "$1")
out=$(realpath -m "${2:-docs}")
root=$(pwd)
if [ -z "${DISPLAY_OWNED:-}" ]; then
    exec env DISPLAY_OWNED=1 scripts/with_own_display.sh bash "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# corridor LEVEL_FILE OUT FLOOR_Y: the room's tiles and dog over a terrain of
# the chute under the level-1 start (20, 180) and the corridor it ends in,
# built by the room builder.
corridor() {
    printf 'size 1280 960\ntileset cave\noutline\n0 150 48 150 48 %d 1280 %d 1280 %d 0 %d\nend\n' \
        $(($3 - 60)) $(($3 - 60)) "$3" "$3" >"$work/corridor.room"
    "$build/tools/build_rooms" "$work/corridor.room" "$work/corridor" >/dev/null
    python3 - "$1" "$work/corridor" "$2" <<'PYTHON'
import struct, sys
target = sys.argv[3]
room, corridor = (open(path, "rb").read() for path in sys.argv[1:3])
def terrain_end(data):
    return 12 + 36 * (struct.unpack_from("<I", data, 8)[0] - 1)
width, height = struct.unpack_from("<2I", room, 0)
body = terrain_end(room)
tiles = room[body:body + 1 + (width // 16) * (height // 16)]
objects = room[body + len(tiles):]
# The dog stays where the room puts it; the exit would end the run.
dogs = b"".join(objects[i:i + 12] for i in range(0, len(objects) - 11, 12)
                if struct.unpack_from("<I", objects, i)[0] == 1)
open(target, "wb").write(corridor[:terrain_end(corridor)] + tiles + dogs)
PYTHON
}

shoot() { xwd -root -silent | convert xwd:- "png:$work/$1.png"; }

# The view follows the player: it stops falling at the floor's depth, with
# the view at y 0 (floor 236), 240 (583) or 480 (863).
for level in 0 1; do
    for depth in 0:236 240:583 480:863; do
        view_y=${depth%%:*}
        folder=$work/run_${level}_$view_y
        mkdir -p "$folder/resources"
        for file in "$root"/resources/*; do ln -s "$file" "$folder/resources/"; done
        rm "$folder/resources/level1"
        corridor "$root/resources/level$level" "$folder/resources/level1" "${depth##*:}"
        (cd "$folder" && SDL_AUDIODRIVER=dummy exec "$build/game/game") >/dev/null 2>&1 &
        pid=$!
        for _ in $(seq 100); do
            xwininfo -root -tree 2>/dev/null | grep -q '640x480+' && break
            sleep 0.1
        done
        xdotool mousemove 630 470
        sleep 2.5
        shoot "level${level}_0_$view_y"
        xdotool keydown d
        sleep 6
        xdotool keyup d
        sleep 0.5
        shoot "level${level}_640_$view_y"
        kill -TERM "$pid"
        wait "$pid" || true
    done
    convert -background "#000000" \
        \( "$work/level${level}_0_0.png" "$work/level${level}_640_0.png" +append \) \
        \( "$work/level${level}_0_240.png" "$work/level${level}_640_240.png" +append \) \
        \( "$work/level${level}_0_480.png" "$work/level${level}_640_480.png" +append \) \
        -bordercolor "#000000" -border 0x0 -append "$out/room_screens_level$level.png"
    [ -n "${KEEP_SHOTS:-}" ] && cp "$work"/level"$level"_*.png "$KEEP_SHOTS"
    echo "wrote $out/room_screens_level$level.png"
done
