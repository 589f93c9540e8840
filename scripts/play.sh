#!/usr/bin/env bash
# Sets everything up, builds the game alone, and plays it from the repository
# root, where it finds "resources/".
exec "$(dirname "$0")/launch.sh" game
