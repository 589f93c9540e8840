#!/usr/bin/env bash
# Sets everything up, builds the editor alone and runs it from the repository
# root, where it saves and loads "output"; the checker and the game, which F5
# runs on the room (and scripts/try.sh on a saved one), are built next in the
# background while the editor runs.
exec "$(dirname "$0")/launch.sh" editor level_check game
