#!/usr/bin/env bash
# The real game starts on an X server, keeps running, and ends with status 0
# when it is asked to quit (SDL turns SIGTERM into its quit event).
set -u
game=$1
"$game" &
pid=$!
sleep 3
if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    echo "the game ended by itself at start-up (status $?)"
    exit 1
fi
kill -TERM "$pid"
wait "$pid"
status=$?
if [ "$status" -ne 0 ]; then
    echo "the game ended with status $status on SIGTERM"
    exit 1
fi
echo "1 passed, 0 failed"
