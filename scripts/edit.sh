#!/usr/bin/env bash
# Sets everything up, builds the editor with the checker and the game (which
# F5 runs on the room, and scripts/try.sh on a saved one), and runs the
# editor from the repository root; it saves and loads "output" there.
exec "$(dirname "$0")/launch.sh" editor level_check game
