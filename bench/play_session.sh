#!/usr/bin/env bash
# Plays one of the real programs on the current X display for a while with
# xdotool, logging every buffer swap through the timing shim, and reports the
# frame rate, the jitter and the peak resident memory (VmHWM) at the end.
#   play_session.sh game|editor BINARY SHIM SECONDS OUT_DIR
# Run it on an X server of its own: scripts/with_own_display.sh play_session.sh ...
set -u
program=$1
binary=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
shim=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
seconds=$4
out=$(mkdir -p "$5" && cd "$5" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
log="$out/${program}_swaps.txt"

# The editor writes "output" where it runs: a folder of its own, with the
# resources beside it.
work=$(mktemp -d)
ln -s "$root/resources" "$work/resources"
pid=
cleanup() {
    [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && kill -KILL "$pid"
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1

SWAP_LOG="$log" LD_PRELOAD="$shim" "$binary" >"$out/${program}.log" 2>&1 &
pid=$!
window=
for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --class "^$program\$" 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "$program: no window appeared"
    cat "$out/${program}.log"
    exit 1
fi
xdotool mousemove --window "$window" 320 240

alive() { kill -0 "$pid" 2>/dev/null; }
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }

# Running both ways, jumping, shooting at the pointer, swinging, switching
# weapons, letting go of ledges.
play_game_round() {
    xdotool mousemove 600 200
    xdotool keydown d
    for _ in 1 2 3 4; do
        sleep 0.5
        xdotool key w
        xdotool click 1
    done
    xdotool keyup d
    xdotool click 3
    xdotool mousemove 40 300
    xdotool keydown a
    for _ in 1 2 3; do
        sleep 0.5
        xdotool click 1
        xdotool key w
    done
    xdotool keyup a
    xdotool key s
    xdotool click 3
    hold d 1
}

# Triangles placed on a moving grid, tiles painted and filled, objects
# placed and swept, the view scrolled, the room saved and read back.
editor_round=0
play_editor_round() {
    editor_round=$((editor_round + 1))
    local x=$((120 + (editor_round * 40) % 360))
    for vertex in "0 0" "48 0" "0 48" "48 48"; do
        set -- $vertex
        xdotool mousemove $((x + $1)) $((140 + $2)) click 1
        sleep 0.1
    done
    xdotool key Right
    xdotool mousemove 200 200 mousedown 1
    for step in 1 2 3 4 5 6; do
        xdotool mousemove $((200 + step * 30)) $((200 + step * 10))
        sleep 0.05
    done
    xdotool mouseup 1
    xdotool key f
    xdotool key Right
    xdotool mousemove 300 300 click 1
    xdotool mousemove 420 260 click 1
    xdotool mousemove 300 300 mousedown 3
    sleep 0.2
    xdotool mouseup 3
    xdotool key Left key Left
    xdotool mousemove 635 240
    sleep 0.5
    xdotool mousemove 5 240
    sleep 0.5
    xdotool mousemove 320 240
    xdotool key Return
    xdotool key space
}

# The editor's room grows to 1280 x 960 first (settings lines 7 and 8).
if [ "$program" = editor ]; then
    for _ in 1 2 3 4 5 6 7; do xdotool key Down; done
    for _ in $(seq 40); do xdotool key Right; done
    xdotool key Down
    for _ in $(seq 30); do xdotool key Right; done
    for _ in 1 2 3 4 5 6 7 8; do xdotool key Up; done
fi

end=$((SECONDS + seconds))
while [ $SECONDS -lt "$end" ] && alive; do
    if [ "$program" = game ]; then
        play_game_round
    else
        play_editor_round
    fi
done

if ! alive; then
    wait "$pid"
    echo "$program: ended by itself during play (status $?)"
    cat "$out/${program}.log"
    exit 1
fi
# What the session left on screen, to see that the input reached the program.
xwd -root -silent | convert xwd:- "png:$out/${program}_end.png"
peak=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
resident=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
# Where the resident memory lies: the largest mappings by file (or kind).
awk '/^[0-9a-f]+-[0-9a-f]+ / {name = NF >= 6 ? $6 : "[anonymous]"}
     /^Rss:/ {rss[name] += $2}
     END {for (n in rss) print rss[n], n}' "/proc/$pid/smaps" |
    sort -rn | head -n 6 | awk -v p="$program" '{printf "%s: resident %6d kB %s\n", p, $1, $2}' \
    >"$out/${program}_memory.txt"
kill -TERM "$pid"
wait "$pid"
status=$?
pid=
python3 "$root/bench/frame_stats.py" "$log" --label "$program"
echo "$program: peak_resident_kb=$peak resident_at_end_kb=$resident exit_status=$status"
cat "$out/${program}_memory.txt"
