#!/usr/bin/env bash
# Runs a command on an X server of its own, for tests that send real input
# and must not share focus: with_own_display.sh COMMAND...
set -u
fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$fdfile" >/dev/null 2>&1 &
server=$!
for _ in $(seq 100); do
    [ -s "$fdfile" ] && break
    sleep 0.1
done
DISPLAY=":$(head -n1 "$fdfile")"
export DISPLAY
rm -f "$fdfile"
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
