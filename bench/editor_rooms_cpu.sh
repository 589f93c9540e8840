#!/usr/bin/env bash
# The real editor at its own pace on the shipped level 1 and the crowded
# rooms it can make (599 copies, 599 slivers), on an X server of its own
# (run it through scripts/with_own_display.sh, with LP_NUM_THREADS=1): the
# rooms in turn, ROUNDS times over: the second in which Space loads the room,
# then 5 s idle in Solid mask mode and 5 s painting in Tiles mode. For each it prints the CPU
# the editor used per second (all its threads, from /proc) and the longest
# gap between two swaps (from the timing shim), which no frame's work
# exceeds.
#   editor_rooms_cpu.sh EDITOR SHIM LEVEL_WRITER [ROUNDS]
set -u
editor=$(realpath "$1")
shim=$(realpath "$2")
writer=$(realpath "$3")
rounds=${4:-3}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$writer" "$work" || { echo "cannot write the rooms"; exit 1; }
cp "$root/resources/level1" "$work/level1"
ticks=$(getconf CLK_TCK)
phase_seconds=5

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
now() { python3 -c 'import time; print(time.monotonic_ns())'; }
# "FRAMES LONGEST": the swaps logged between the monotonic times FROM and TO
# and the longest gap between two of them in ms. The shim writes its log in
# blocks, so this is read once the editor has ended.
frames_between() {
    awk -v from="$2" -v to="$3" '$1 >= from && $1 <= to {
            if (last) { gap = ($1 - last) / 1e6; if (gap > most) most = gap }
            last = $1; frames++ }
         END { printf "%d %.1f", frames, most }' "$1"
}

# measure NAME PID: CPU per second over one phase; its times go to $phases.
measure() {
    local before_ticks after_ticks start
    start=$(now)
    before_ticks=$(cpu_ticks "$2")
    sleep "$phase_seconds"
    after_ticks=$(cpu_ticks "$2")
    phases+=("$1 $start $(now) $(echo "($after_ticks - $before_ticks) / $ticks / $phase_seconds" | bc -l)")
}

report() {
    local name start end cpu frames gap
    for phase in "${phases[@]}"; do
        read -r name start end cpu <<<"$phase"
        read -r frames gap <<<"$(frames_between "$1" "$start" "$end")"
        printf '%-8s %-9s cpu %.3f s/s  %3d frames  longest gap %s ms\n' "$room" "$name" \
            "$cpu" "$frames" "$gap"
    done
}

uptime
for round in $(seq "$rounds"); do
    for room in level1 copies slivers; do
        folder=$(mktemp -d -p "$work")
        ln -s "$root/resources" "$folder/resources"
        cp "$work/$room" "$folder/output"
        log="$folder/swaps.txt"
        (cd "$folder" && SWAP_LOG="$log" LD_PRELOAD="$shim" exec "$editor") >/dev/null 2>&1 &
        pid=$!
        window=
        for _ in $(seq 100); do
            window=$(xdotool search --onlyvisible --class '^editor$' 2>/dev/null | head -n1)
            [ -n "$window" ] && break
            sleep 0.1
        done
        [ -n "$window" ] || { echo "$room: no editor window"; kill "$pid"; exit 1; }
        xdotool mousemove --window "$window" 320 240
        sleep 0.5
        phases=()
        phase_seconds=1
        xdotool key space
        measure loading "$pid"
        phase_seconds=5
        measure idle "$pid"
        xdotool key Right
        sleep 0.3
        xdotool mousedown 1
        (for _ in $(seq $((phase_seconds * 10))); do
            xdotool mousemove --window "$window" $((300 + RANDOM % 40)) $((220 + RANDOM % 40))
            sleep 0.1
        done) &
        mover=$!
        measure painting "$pid"
        wait "$mover"
        xdotool mouseup 1
        kill -TERM "$pid"
        wait "$pid"
        report "$log"
    done
done
uptime
