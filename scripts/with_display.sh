#!/usr/bin/env bash
# Runs a command on the shared test X server: with_display.sh BUILD_DIR COMMAND...
set -eu
dir=$1
shift
DISPLAY=":$(head -n1 "$dir/xvfb.display")"
export DISPLAY
exec "$@"
