#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: the normal build, then the
# whole unit suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then a short fuzz run. Every stage runs even when an earlier one fails; the
# exit status is non-zero if any failed.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
# No test needs a sound card; tests that record sound pick the disk driver themselves.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# Mesa and the X libraries keep allocations until exit; those are not ours.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
"$root/scripts/setup.sh"

failed=()
stage() {
    local name=$1
    shift
    echo "== $name"
    if ! "$@"; then
        failed+=("$name")
    fi
}

run_tests() {
    (cd "$1" && shift && ctest --output-on-failure -j"$jobs" "$@")
}

# The code's layout is clang-format's (the .clang-format at the root).
check_format() {
    (cd "$root" && git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror)
}

stage "format" check_format
stage "build" "$root/scripts/build.sh" "$root/build"
stage "tests" run_tests "$root/build"
stage "build with sanitizers" "$root/scripts/build.sh" "$root/build-sanitize" -DSANITIZE=ON -DBUILD_BENCHMARKS=OFF
stage "tests with sanitizers" run_tests "$root/build-sanitize" -LE "slow|e2e"
if [ -x "$root/scripts/fuzz.sh" ]; then
    stage "fuzz smoke run" "$root/scripts/fuzz.sh" smoke
fi

if [ ${#failed[@]} -ne 0 ]; then
    echo "FAILED stages: ${failed[*]}"
    exit 1
fi
echo "All stages passed."
