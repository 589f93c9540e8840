#!/usr/bin/env bash
# The mix as a player hears it: the real game with the shipped resources
# (level 1, the music and the effects) runs on an X server of its own with
# SDL's disk audio driver recording, driven by xdotool through three full
# jumps where the player drops in, runs right, left and right again, and two
# more jumps where the runs end;
# tools/assets/mix_in_play.py then takes the music out of the recording and
# prints how far each effect stands above it.
#   tools/assets/mix_in_play.sh GAME [--check] [--keep RECORDING]
# Run from the repository root. --check exits 1 unless footsteps and jumps
# stand 6 dB above the music and full landings 3 dB; --keep keeps the
# recording.
set -eu
game=$(realpath "$1")
shift
root=$(pwd)
if [ -z "${DISPLAY_OWNED:-}" ]; then
    exec env DISPLAY_OWNED=1 "$root/scripts/with_own_display.sh" bash "$0" "$game" "$@"
fi
check=
keep=
while [ $# -gt 0 ]; do
    case $1 in
    --check) check=--check ;;
    --keep) keep=$(realpath -m "$2") && shift ;;
    *) echo "unknown option $1" >&2 && exit 2 ;;
    esac
    shift
done
work=$(mktemp -d)
pid=
trap '[ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/resources"
for file in "$root"/resources/*; do ln -s "$file" "$work/resources/"; done
recording=$work/recording.raw

(cd "$work" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$recording" SDL_DISKAUDIODELAY=46 \
    exec "$game") >"$work/game.log" 2>&1 &
pid=$!
for _ in $(seq 100); do
    xwininfo -root -tree 2>/dev/null | grep -q '640x480+' && break
    kill -0 "$pid" 2>/dev/null || { echo "the game did not start" >&2 && exit 1; }
    sleep 0.1
done
# Full jumps: W held until the jump is well under way, and each landing
# heard alone.
full_jumps() {
    for _ in $(seq "$1"); do
        xdotool keydown w
        sleep 0.35
        xdotool keyup w
        sleep 1.3
    done
}
xdotool mousemove 600 100
sleep 3 # the drop from the start position, with its landing
# where the player came down, which is open for a jump's height
full_jumps 3
for key in d a d; do
    xdotool keydown "$key"
    sleep 1.5
    xdotool keyup "$key"
    sleep 0.8
done
full_jumps 2
kill -TERM "$pid"
wait "$pid" || true
pid=
[ -z "$keep" ] || cp "$recording" "$keep"
python3 "$root/tools/assets/mix_in_play.py" "$recording" --resources "$root/resources" $check
