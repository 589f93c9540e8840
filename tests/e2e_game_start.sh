#!/usr/bin/env bash
# The real game starts on an X server, keeps running, and ends with status 0
# when it is asked to quit (SDL turns SIGTERM into its quit event).
#   e2e_game_start.sh GAME_BINARY        (run from the repository root)
set -u
. "$(dirname "$0")/e2e_lib.sh"
"$1" &
pid=$!
sleep 3
expect_clean_quit "the game started on an X server"
summary
