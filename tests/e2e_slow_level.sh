#!/usr/bin/env bash
# The real game on the rooms built to be the worst for a frame, each as
# resources/level1 in a scratch copy of the resources, on an X server of its
# own (run through scripts/with_own_display.sh). The timing shim logs every
# buffer swap while the player stands and then runs right; the frames must
# keep the game's pace (the reported level ran at 4 to 14 frames a second).
#   e2e_slow_level.sh GAME_BINARY SWAP_SHIM LEVEL_WRITER [OUTPUT_DIR]
set -u
game=$(realpath "$1")
shim=$(realpath "$2")
writer=$(realpath "$3")
. "$(dirname "$0")/e2e_lib.sh"
out=${4:-$work/out}
mkdir -p "$out"
levels="$work/levels"
mkdir -p "$levels"
"$writer" "$levels" || { echo "cannot write the levels"; exit 1; }

# "MEDIAN SLOW FRAMES": the median gap between swaps in milliseconds, how
# many gaps were longer than 50 ms, and how many gaps, from the swaps logged
# after the first second.
pace() {
    awk 'NR == 1 { first = $1 }
         ($1 - first) > 1e9 && last { print ($1 - last) / 1e6 }
         { last = $1 }' "$1" | sort -n | awk '
         { gap[NR] = $1; if ($1 > 50) slow++ }
         END {
             if (NR == 0) { print "none 0 0"; exit }
             printf "%.1f %d %d\n", gap[int((NR + 1) / 2)], slow + 0, NR
         }'
}

for level in looped_copies overlapping_rows thin_floor; do
    folder=$(fresh_copy)
    cp "$levels/$level" "$folder/resources/level1"
    log="$out/${level}_swaps.txt"
    rm -f "$log"
    export SWAP_LOG="$log"
    window_class="^game$"
    start_in "$folder" 10 game.log env LD_PRELOAD="$shim" "$game"
    if [ "$result" != running ] || [ -z "$window" ]; then
        fail "$level: the game shows its window ($result)"
        continue
    fi
    sleep 2
    xdotool keydown d
    sleep 3
    xdotool keyup d
    expect_runs_on "$level"
    read -r median slow frames <<<"$(pace "$log")"
    echo "$level: median frame ${median} ms over $frames frames, $slow longer than 50 ms"
    check "$level: frames keep the game's pace (median $median ms over $frames frames)" \
        "$(awk -v m="$median" -v n="$frames" 'BEGIN { print (n >= 100 && m + 0 < 25) ? "true" : "false" }')"
done
unset SWAP_LOG
summary
