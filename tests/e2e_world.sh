#!/usr/bin/env bash
# The real game on an X server of its own, in two small rooms of its own:
# the dog runs at the player, a swing next to it throws red blood, and
# walking out at the exit shows the other room.
#   e2e_world.sh GAME        (run from the repository root)
# Screenshots are kept in $E2E_WORLD_SHOTS when it is set.
set -u
game=$(realpath "$1")
. "$(dirname "$0")/e2e_lib.sh"
shots=${E2E_WORLD_SHOTS:-$work/shots}
mkdir -p "$shots" "$work/run/resources"
# Every step builds on the one before, so the first failure ends the run.
give_up() {
    fail "$*"
    echo "screenshots: $shots"
    summary
    exit 1
}

# Everything but the two levels comes from the real resources folder.
for file in "$root"/resources/*; do
    case $(basename "$file") in
    level0 | level1) ;;
    *) ln -s "$file" "$work/run/resources/" ;;
    esac
done

# Level 1 (jungle), where the game starts: 1280 x 480, one floor at y 400,
# the dog far to the right, the exit at the left beside the player's start
# at (20, 180), so the view stays at the room's left end. Level 0 (cave): the
# same floor under a band of tiles along the top; the player enters it at
# (1004, 180).
python3 - "$work/run/resources" "$root/tests/fixtures/game" <<'EOF'
import sys
sys.path.insert(0, sys.argv[2])
from floor_level import write_level
floor = set(range(25, 30))
write_level(sys.argv[1] + "/level1", tileset=1, solid=lambda column, row: row in floor,
            objects=[(1, 1200, 387), (2, 40, 377)])
write_level(sys.argv[1] + "/level0", tileset=0, solid=lambda column, row: row in floor | {0, 1, 2, 3})
EOF

cd "$work/run" || exit 1
retry start_program "$game" || give_up "the game did not start"
# Keyboard and buttons go to the window under the pointer.
retry xdotool mousemove 300 200

# Raw dumps first, converted afterwards, so that a burst is dense enough to
# catch particles that live ten frames.
grab() { retry xwd -id "$window" -silent -out "$shots/$1.xwd"; }

for shot in $(seq -w 1 24); do
    grab "run_$shot"
    sleep 0.25
done
# The blow lands some 17 frames after the click and its blood lives for ten,
# so each swing is grabbed for longer than that, however fast a grab is, and
# long enough for a software renderer slowed down by a busy machine.
for swing in 1 2 3 4; do
    retry xdotool click 1
    until=$(($(date +%s%N) + 1500000000))
    shot=0
    while [ "$(date +%s%N)" -lt "$until" ]; do
        shot=$((shot + 1))
        grab "$(printf 'swing_%d_%03d' "$swing" "$shot")"
        sleep 0.03
    done
    sleep 0.3
done
grab before_exit
retry xdotool keydown a
sleep 0.5
retry xdotool keyup a
sleep 0.5
grab after_exit
kill -0 "$pid" 2>/dev/null || give_up "the game ended while playing"

for dump in "$shots"/*.xwd; do
    retry convert "xwd:$dump" "png:${dump%.xwd}.png" && rm "$dump"
done

python3 - "$shots" <<'EOF'
import glob, subprocess, sys
shots = sys.argv[1]
BACKGROUND = (0, 0, 51)

def load(name):
    ppm = subprocess.run(["convert", f"{shots}/{name}.png", "-strip", "ppm:-"],
                         capture_output=True, check=True).stdout
    # The header's fields, skipping comments: P6, width, height, maximum.
    fields, at = [], 0
    while len(fields) < 4:
        while ppm[at:at + 1].isspace():
            at += 1
        if ppm[at:at + 1] == b"#":
            at = ppm.index(b"\n", at)
            continue
        end = at
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[at:end])
        at = end
    width = int(fields[1])
    pixels = ppm[at + 1:]
    return lambda x, y: tuple(pixels[3 * (y * width + x):3 * (y * width + x) + 3])

def drawn(colour):
    return max(abs(a - b) for a, b in zip(colour, BACKGROUND)) > 12

def blood(colour):
    return 90 <= colour[0] <= 110 and colour[1] <= 8 and colour[2] <= 8

def count(name, x_range, y_range, test):
    pixel = load(name)
    return sum(1 for y in y_range for x in x_range if test(pixel(x, y)))

failures = []
# The dog is the only thing drawn above the floor right of the player; it
# comes into the view from the right.
edges = []
for path in sorted(glob.glob(f"{shots}/run_*.png")):
    name = path.rsplit("/", 1)[1][:-4]
    pixel = load(name)
    if pixel(600, 100) != BACKGROUND:
        continue  # not yet a frame of the game
    columns = [x for x in range(70, 640) if any(drawn(pixel(x, y)) for y in range(350, 400))]
    edges.append(min(columns) if columns else None)
print("dog's left edge over time:", edges)
seen = [edge for edge in edges if edge is not None]
if len(seen) < 3 or seen[0] - seen[-1] < 200 or seen != sorted(seen, reverse=True):
    failures.append("the dog does not run towards the player")

# Blood leaves from 25 pixels in front of the player, about (45, 387).
near_blood = (range(0, 120), range(330, 400))
before = count("run_24", *near_blood, blood)
during = max(count(path.rsplit("/", 1)[1][:-4], *near_blood, blood)
             for path in glob.glob(f"{shots}/swing_*.png"))
print("blood-red pixels before the swing:", before, "during:", during)
if during < before + 5:
    failures.append("the swing shows no red particles")

# Level 0 has tiles along its top, and cave tiles instead of jungle ones
# along the floor.
top = (range(0, 640, 4), range(0, 64, 4))
top_before = count("before_exit", *top, drawn)
top_after = count("after_exit", *top, drawn)
floor_before, floor_after = load("before_exit"), load("after_exit")
floor_changed = sum(1 for y in range(408, 480, 4) for x in range(0, 640, 4)
                    if floor_before(x, y) != floor_after(x, y))
print("tiles along the top before/after the exit:", top_before, top_after,
      "floor samples changed:", floor_changed, "of 2880")
if not (top_before == 0 and top_after > 1000 and floor_changed > 1000):
    failures.append("walking out at the exit does not show the other room")

for failure in failures:
    print("FAILED:", failure)
sys.exit(1 if failures else 0)
EOF
status=$?
[ "$status" -eq 0 ] || give_up "see above"
# The three checks of the script above.
echo "3 passed, 0 failed"
