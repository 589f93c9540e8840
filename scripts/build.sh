#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given), passing any further
# arguments to cmake: build.sh [BUILD_DIR [CMAKE_ARGS...]]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}
shift || true
cmake -S "$root" -B "$dir" "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
