#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: the normal build, then the
# whole unit suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
# No test needs a sound card; tests that record sound pick the disk driver themselves.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
"$root/scripts/setup.sh"

echo "== build"
"$root/scripts/build.sh" "$root/build"
echo "== tests"
(cd "$root/build" && ctest --output-on-failure -j"$jobs")

echo "== build with sanitizers"
"$root/scripts/build.sh" "$root/build-sanitize" -DSANITIZE=ON -DBUILD_BENCHMARKS=OFF
echo "== tests with sanitizers"
(cd "$root/build-sanitize" && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j"$jobs" -LE "slow|e2e")

if [ -x "$root/scripts/fuzz.sh" ]; then
    echo "== fuzz smoke run"
    "$root/scripts/fuzz.sh" smoke
fi
