#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each on its committed corpus.
#   fuzz.sh smoke [TARGET...]          a fixed number of executions per target, seeded
#   fuzz.sh long SECONDS [TARGET...]   every target for SECONDS, all at once
# FUZZ_WORKERS=N runs each long target in N processes (libFuzzer's fork mode).
# TARGET names one of the fuzz_* programs; without any, all of them run.
# Any crash, hang, leak or broken invariant fails the run; the input that
# caused it is kept under build-fuzz/artifacts/TARGET/.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${FUZZ_BUILD_DIR:-$root/build-fuzz}
mode=${1:-smoke}
smoke_runs=${FUZZ_SMOKE_RUNS:-4000}

case "$mode" in
smoke)
    limit=(-runs="$smoke_runs" -seed=1)
    shift || true
    ;;
long)
    seconds=${2:?usage: fuzz.sh long SECONDS}
    limit=(-max_total_time="$seconds")
    workers=${FUZZ_WORKERS:-1}
    if [ "$workers" -gt 1 ]; then
        limit+=(-fork="$workers")
    fi
    shift 2
    ;;
*)
    echo "usage: fuzz.sh smoke [TARGET...] | fuzz.sh long SECONDS [TARGET...]" >&2
    exit 2
    ;;
esac

if [ $# -gt 0 ]; then
    targets=("$@")
else
    targets=(fuzz_editor_level fuzz_game_level fuzz_collision_walk)
    [ -f "$root/common/tga_image.h" ] && targets+=(fuzz_tga_image)
fi

# The largest level file is about 30 KB; images and meshes stay small so the
# fuzzer spends its time on structure rather than bulk.
max_len() {
    case "$1" in
    fuzz_editor_level | fuzz_game_level) echo 32768 ;;
    fuzz_tga_image) echo 8192 ;;
    *) echo 1024 ;;
    esac
}

echo "== fuzz: building ${targets[*]}"
mkdir -p "$dir"
cmake -S "$root" -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DBUILD_FUZZERS=ON -DSANITIZE=ON \
    -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
    >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log" >&2; exit 1; }
cmake --build "$dir" -j"$(nproc)" --target "${targets[@]}"

# A room change in the game's fuzz target reads the shipped levels.
cd "$root"
# The game's objects may open the audio device while the program starts.
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

pids=()
for target in "${targets[@]}"; do
    name=${target#fuzz_}
    work="$dir/corpus/$name"
    artifacts="$dir/artifacts/$name"
    mkdir -p "$work" "$artifacts"
    # New inputs go to the first folder, so the committed corpus stays as it is.
    "$dir/tools/$target" "${limit[@]}" -timeout=10 -max_len="$(max_len "$target")" \
        -print_final_stats=1 -artifact_prefix="$artifacts/" \
        "$work" "$root/fuzz/corpus/$name" >"$dir/$target.log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    if wait "${pids[$i]}"; then
        status=ok
    else
        status=FAILED
        failed=1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/$target.log" | tail -n1)
    # Fork mode reports its running total of executions instead.
    [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9]*\): .*/\1/p' "$dir/$target.log" | tail -n1)
    echo "$target: $status, ${runs:-?} executions (log: $dir/$target.log)"
    if [ "$status" = FAILED ]; then
        grep -E "ERROR|invariant broken|runtime error|Test unit written" "$dir/$target.log" | head -n 20 >&2 || true
    fi
done
exit $failed
