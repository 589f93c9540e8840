#!/usr/bin/env bash
# Sets everything up, builds the editor alone, and runs it from the repository
# root; it saves and loads "output" there.
exec "$(dirname "$0")/launch.sh" editor
