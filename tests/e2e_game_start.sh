#!/usr/bin/env bash
# The real game starts on an X server, keeps running with its window named
# "Ledgefall", and ends with status 0 when it is asked to quit (SDL turns
# SIGTERM into its quit event).
#   e2e_game_start.sh GAME_BINARY        (run from the repository root)
set -u
. "$(dirname "$0")/e2e_lib.sh"
"$1" &
pid=$!
sleep 3
name=$(xwininfo -root -children 2>/dev/null | awk '/640x480\+/ {print $2; exit}')
check "the game's window is named \"Ledgefall\" ($name)" \
    "$([ "$name" = '"Ledgefall":' ] && echo true || echo false)"
expect_clean_quit "the game started on an X server"
summary
