#!/usr/bin/env bash
# Plays a room without touching resources/: try.sh [FILE] [--level 0|1] [--reach]
# FILE (by default "output" in the repository root, where the editor saves)
# is checked with level_check (its basic checks, with --reach the search for
# a way to the exit too); when a check fails the report says why and the
# game is not started. Otherwise the game starts in a scratch folder that
# holds a copy of resources/ with FILE as level 1 (the default) or level 0.
# The game starts in level 1, so a level-0 room is reached through level 1's
# exit, as in play. The scratch folder goes when the game ends. The build
# goes to build/ (or $LEDGEFALL_BUILD).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
usage() {
    echo "usage: scripts/try.sh [FILE] [--level 0|1] [--reach]" >&2
    exit 2
}
file=
level=1
reach=()
while [ $# -gt 0 ]; do
    case $1 in
    --level)
        [ $# -ge 2 ] && { [ "$2" = 0 ] || [ "$2" = 1 ]; } || usage
        level=$2
        shift 2
        ;;
    --reach)
        reach=(--reach)
        shift
        ;;
    -*) usage ;;
    *)
        [ -z "$file" ] || usage
        file=$1
        shift
        ;;
    esac
done
file=${file:-$root/output}
if [ ! -f "$file" ]; then
    echo "try.sh: there is no room file $file (Return in the editor saves one as output)" >&2
    exit 2
fi
file=$(realpath -- "$file")

"$root/scripts/setup.sh"
build=${LEDGEFALL_BUILD:-$root/build}
log=$build/try-build.log
echo "Building the game and level_check into build/, checking $file as level $level"
. "$root/scripts/quiet_build.sh"
quiet_build "$build" "$log" game level_check || exit 1
if ! "$build/tools/level_check" "$file" --level "$level" "${reach[@]}"; then
    echo "try.sh: the check failed, so the game was not started" >&2
    exit 1
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/ledgefall-try-XXXXXX")
cp -R -L "$root/resources/." "$scratch/resources"
cp -- "$file" "$scratch/resources/level$level"
echo "Starting the game in $scratch, whose resources/ is a copy with the room as level $level"
cd "$scratch"
"$build/game/game" &
game=$!
# Ended from outside, the script ends the game first, which quits cleanly.
trap 'kill -TERM "$game" 2>/dev/null' TERM INT HUP
status=0
wait "$game" || status=$?
if kill -0 "$game" 2>/dev/null; then
    status=0
    wait "$game" || status=$?
fi
cd /
rm -rf -- "$scratch"
exit "$status"
