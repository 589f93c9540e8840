#!/usr/bin/env bash
# Checks a room with level_check, built into build/ first when it is not
# there yet (or $LEDGEFALL_BUILD): check.sh FILE [--level 0|1] [--reach] ...
# Every option goes to level_check as it is; its exit status is the script's
# (0 passed, 1 a check failed, 2 unreadable file or bad option).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LEDGEFALL_BUILD:-$root/build}
log=$build/check-build.log
. "$root/scripts/quiet_build.sh"
quiet_build "$build" "$log" level_check || exit 2
exec "$build/tools/level_check" "$@"
