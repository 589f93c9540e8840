#!/usr/bin/env bash
# Builds one program and starts it from the repository root, where it reads
# "resources/...": launch.sh game|editor [LATER_TARGET...]. play.sh and
# edit.sh call it. Only that program is built first (no tests, benchmarks or
# tools), so a fresh clone shows its first frame in seconds; the targets
# named after it are built next, in the background, while the program runs.
# The builds' output goes to logs that are shown only when a build fails.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
program=$1
shift
build=$root/build
log=$build/$program-build.log
later_log=$build/$program-later-build.log

"$root/scripts/setup.sh"
line="Building the $program alone into build/ (the first time about 10 seconds) and starting it from $root"
if [ $# -gt 0 ]; then
    later=$*
    line="$line; ${later// / and } follow in the background (log: ${later_log#"$root"/})"
fi
echo "$line"
. "$root/scripts/quiet_build.sh"
quiet_build "$build" "$log" "$program" || exit 1
if [ $# -gt 0 ]; then
    # Left to run on its own, not as a child of the program.
    (quiet_build "$build" "$later_log" "$@" 2>/dev/null </dev/null &)
fi
cd "$root"
exec "$build/$program/$program"
