#!/usr/bin/env bash
# Sets everything up, builds, and runs the editor from the repository root;
# it saves and loads "output" there.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build"
cd "$root"
exec "$root/build/editor/editor"
