#!/usr/bin/env bash
# Builds and runs every benchmark, then plays both real programs under Xvfb
# for their frame rate, jitter and peak memory:
#   bench.sh [--quick]
# --quick runs each benchmark briefly and each play session for 12 seconds
# instead of a minute. Results go to build-bench/results/; the summary is
# printed at the end. Drawing uses Mesa's software renderer on an X server of
# the script's own, so no display is needed.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
results="$build/results"
min_time=0.5
session_seconds=60
rounds=15
if [ "${1:-}" = "--quick" ]; then
    min_time=0.05
    session_seconds=12
    rounds=5
fi

"$root/scripts/setup.sh"
echo "== build"
"$root/scripts/build.sh" "$build" -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=ON
rm -rf "$results"
mkdir -p "$results"
cd "$root"

# run_benchmark NAME [RESULT_NAME [WRAPPER...]]
run_benchmark() {
    local name=$1
    local result=${2:-$1}
    shift
    shift || true
    echo "== $result"
    "$@" "$build/tools/$name" --benchmark_min_time="$min_time" \
        --benchmark_out="$results/$result.json" --benchmark_out_format=json |
        tee "$results/$result.txt"
}

# The drawing runs and the real programs: software rendering, and a silent
# audio device that still runs the mixer as a sound card would.
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER=dummy

# run_frames NAME RESULT_NAME: a drawn-frame benchmark on an X server of its
# own; its variants run round-robin beside the straightforward frame.
run_frames() {
    echo "== $2"
    "$root/scripts/with_own_display.sh" "$build/tools/$1" --rounds "$rounds" |
        tee "$results/$2.txt"
}

run_benchmark bench_terrain
run_benchmark bench_objects
run_benchmark bench_frame_bounds
run_benchmark bench_fill
# With the renderer on the calling thread alone, the whole cost of the
# drawing, without the renderer's threads and whatever else the machine is
# running at the time; then with the renderer's own threads.
for name in bench_game_frame bench_editor_frame; do
    LP_NUM_THREADS=0 run_frames "$name" "${name}_one_thread"
    run_frames "$name" "$name"
done

# The editor on the crowded rooms beside level 1, on one renderer thread.
LP_NUM_THREADS=1 BENCH_CPU_CLOCK=1 run_frames bench_editor_rooms bench_editor_rooms

shim="$build/tools/libswap_timing_shim.so"
for program in game editor; do
    echo "== $program: ${session_seconds} s of play"
    "$root/scripts/with_own_display.sh" "$root/bench/play_session.sh" "$program" \
        "$build/$program/$program" "$shim" "$session_seconds" "$results" |
        tee "$results/${program}_session.txt"
done

echo "== summary"
{
    echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
    python3 "$root/bench/summarise.py" "$results"/bench_*.json
    echo
    # The walk against the scan, measured round-robin.
    grep -h "as fast as" "$results"/bench_terrain.txt
    echo
    # The drawn frames: each variant as a share of the straightforward frame
    # measured beside it.
    for name in bench_game_frame_one_thread bench_game_frame bench_editor_frame_one_thread \
        bench_editor_frame bench_editor_rooms; do
        grep -h -v "^renderer" "$results/$name.txt"
        echo
    done
    # What the scripted cases did: walk and scan agreeing, the fills
    # identical, the player and the dog really moving.
    grep -h -e "agree" -e "identical" -e "DIFFER" -e "runs from" "$results"/bench_*.txt
    echo
    cat "$results"/*_session.txt
} | tee "$results/summary.txt"
