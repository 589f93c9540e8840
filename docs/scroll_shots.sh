#!/usr/bin/env bash
# Screenshots of the player running right along a floor while the view
# scrolls, to see whether the player keeps in step with the tiles. Run it on
# an X server of its own:
#   scripts/with_own_display.sh bash docs/scroll_shots.sh GAME OUT_FOLDER
# The sprites are flat stand-ins (tests/fixtures/game/make_stand_ins.py), so
# the body is found by its colour; the tiles are the real jungle tiles: a
# floor and a row of floating blocks every 160 pixels. It keeps a burst of
# screenshots as OUT_FOLDER/run_NN.png and prints, for each, the body's left
# edge on the screen. While the view scrolls right it keeps the player 213
# pixels from the window's right edge, so a body drawn with the frame's own
# view has its left edge at 640 - 213 - 12 = 415.
set -u
. "$(dirname "$0")/../tests/e2e_lib.sh"
game=$1
out=$2
mkdir -p "$out" "$work/run/resources"
export SDL_AUDIODRIVER=dummy
python3 "$root/tests/fixtures/game/make_stand_ins.py" "$work/run/resources"
for name in cave_tiles.tga jungle_tiles.tga; do
    cp "$root/resources/$name" "$work/run/resources/$name"
done
python3 - "$work/run/resources" "$root/tests/fixtures/game" <<'PYTHON'
import sys
sys.path.insert(0, sys.argv[2])
from floor_level import write_level
def solid(column, row):
    return row >= 25 or (column % 10 == 0 and row in (17, 18))
for name in ("level1", "level0"):
    write_level(sys.argv[1] + "/" + name, solid=solid)
PYTHON
cd "$work/run" || exit 1
retry start_program "$game" || { echo "the game did not start"; exit 1; }
retry xdotool mousemove 600 100
sleep 1
retry xdotool keydown d
for shot in $(seq -w 1 40); do
    retry xwd -id "$window" -silent -out "$work/run_$shot.xwd"
    sleep 0.08
done
retry xdotool keyup d
for dump in "$work"/run_*.xwd; do
    convert "xwd:$dump" "png:$out/$(basename "${dump%.xwd}").png"
done
python3 - "$out" <<'PYTHON'
import glob, subprocess, sys
BODIES = {(0, 128, 255), (255, 128, 0), (255, 0, 255), (0, 255, 255)}
for path in sorted(glob.glob(sys.argv[1] + "/run_*.png")):
    ppm = subprocess.run(["convert", path, "-strip", "ppm:-"], capture_output=True,
                         check=True).stdout
    header, pixels = ppm.split(b"\n", 3)[:3], ppm.split(b"\n", 3)[3]
    width, height = map(int, header[1].split())
    xs = [x for y in range(height) for x in range(width)
          if tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]) in BODIES]
    print(path.rsplit("/", 1)[1], "body left edge", min(xs) if xs else "none")
PYTHON
