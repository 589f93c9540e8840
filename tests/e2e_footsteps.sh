#!/usr/bin/env bash
# The real game's footsteps as heard: on an X server of its own, with SDL's
# disk audio driver recording, the player runs along a long flat floor for
# four seconds with the shipped footstep (no music, so the steps stand
# alone). Every step in the recording must follow the one before at the
# running animation's footfall period, 22.5 game frames (9 frames advanced
# 0.2 a game frame, two footfalls a cycle, 60 frames a second) = 0.375 s.
#   e2e_footsteps.sh GAME     (run from the repository root)
set -u
game=$(realpath "$1")
. "$(dirname "$0")/e2e_lib.sh"
checks="$root/tests/fixtures/game/e2e_checks.py"
mkdir -p "$work/run/resources"
for file in "$root"/resources/*; do
    case $(basename "$file") in
    level1 | jungle1.ogg) ;;
    *) ln -s "$file" "$work/run/resources/" ;;
    esac
done
# 1280 pixels of floor at y 400, no dog and no exit.
python3 - "$work/run/resources/level1" "$root/tests/fixtures/game" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from floor_level import write_level
write_level(sys.argv[1])
PY

recording="$work/recording.raw"
cd "$work/run" || exit 1
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$recording" SDL_DISKAUDIODELAY=46
retry start_program "$game" || {
    fail "the game did not start"
    summary
    exit 1
}
retry xdotool mousemove 300 200
sleep 2 # start-up and the drop to the floor, with its landing
start=$(stat -c %s "$recording")
xdotool keydown d
sleep 4
xdotool keyup d
sleep 1
stop_program

# The steps after the first second of running (speed is full after 20 frames).
python3 "$checks" onsets "$recording" >"$work/onsets"
[ -z "${E2E_KEEP:-}" ] || cp "$recording" "$work/onsets" "$E2E_KEEP"
from=$(awk -v b="$start" 'BEGIN { printf "%.3f", b / 4 / 22050 + 1.0 }')
verdict=$(awk -v from="$from" '
    $1 >= from && $1 <= from + 2.6 { t[n++] = $1 }
    END {
        if (n < 5) { print "false only " n " steps"; exit }
        bad = 0
        for (i = 1; i < n; i++) {
            d = t[i] - t[i - 1]
            if (d < 0.375 * 0.92 || d > 0.375 * 1.08) bad++
            list = list sprintf(" %.3f", d)
        }
        mean = (t[n - 1] - t[0]) / (n - 1)
        ok = (bad == 0 && mean > 0.375 * 0.97 && mean < 0.375 * 1.03)
        printf "%s %d steps, mean interval %.4f s (footfalls every 0.375 s), intervals%s\n", ok ? "true" : "false", n, mean, list
    }' "$work/onsets")
echo "${verdict#* }"
check "running, one footstep per footfall of the animation" "${verdict%% *}"
summary
