#!/usr/bin/env bash
# Builds one program (and the further targets named) and starts it from the
# repository root, where it reads "resources/...":
# launch.sh game|editor [TARGET...]. play.sh and edit.sh call it. Nothing
# else is built (no tests or benchmarks), so a fresh clone shows its first
# frame in seconds; the build's output goes to a log that is shown only when
# the build fails.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
program=$1
shift
build=$root/build
log=$build/$program-build.log

"$root/scripts/setup.sh"
if [ $# -eq 0 ]; then
    what="the $program alone"
else
    others=$*
    what="the $program with ${others// / and }"
fi
echo "Building $what into build/ (the first time about 10 seconds) and starting it from $root"
mkdir -p "$build"
# Configured with the defaults, so scripts/test.sh can go on in the same folder.
if ! { [ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build"; } >"$log" 2>&1 ||
    ! cmake --build "$build" -j"$(nproc)" --target "$program" "$@" >>"$log" 2>&1; then
    cat "$log" >&2
    echo "The build failed; the whole log is $log" >&2
    exit 1
fi
cd "$root"
exec "$build/$program/$program"
