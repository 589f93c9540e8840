#!/usr/bin/env bash
# Sets everything up, builds, and runs the game from the repository root,
# where it finds "resources/".
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build"
cd "$root"
exec "$root/build/game/game"
