#!/usr/bin/env bash
# Starts or stops the X server that the drawing tests of one ctest run share.
#   xvfb_fixture.sh start BUILD_DIR   writes BUILD_DIR/xvfb.display and xvfb.pid
#   xvfb_fixture.sh stop BUILD_DIR
set -u
action=$1
dir=$2
case "$action" in
start)
    # -noreset: see with_own_display.sh
    rm -f "$dir/xvfb.display" "$dir/xvfb.pid"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$dir/xvfb.display" >"$dir/xvfb.log" 2>&1 &
    echo $! >"$dir/xvfb.pid"
    for _ in $(seq 100); do
        [ -s "$dir/xvfb.display" ] && exit 0
        sleep 0.1
    done
    echo "Xvfb did not start; see $dir/xvfb.log" >&2
    exit 1
    ;;
stop)
    [ -f "$dir/xvfb.pid" ] && kill "$(cat "$dir/xvfb.pid")" 2>/dev/null
    rm -f "$dir/xvfb.display" "$dir/xvfb.pid"
    exit 0
    ;;
esac
echo "usage: $0 start|stop BUILD_DIR" >&2
exit 2
