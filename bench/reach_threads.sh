#!/usr/bin/env bash
# The reach search's wall time and peak memory on the shipped rooms and on a
# busier one, on 1, 2, 4 and every core, beside another build's checker on
# one core, run by run in turn so that the machine's load falls on both
# alike:
#   bench/reach_threads.sh NEW_CHECKER [OLD_CHECKER [ROUNDS]]
# Prints one line a run: room, checker, threads, wall seconds, peak MB, and
# the verdict lines. The new checker's must agree on every number of
# threads: the script ends with status 1 when they do not. (The other
# checker may keep other players for merged states, so its frame count can
# differ by one.) The busier room is level 0 with 17 bumps, 4 pixels high,
# along its bottom floor: 150 triangles, built beside NEW_CHECKER's
# build_rooms. Run from the repository root.
set -u
new=$1
old=${2:-}
rounds=${3:-1}
cores=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk '/^tile / { next }
     $0 == "  0 940   1280 940" {
         line = "  0 940"
         for (x = 160; x < 1100; x += 48) {
             if (x >= 560 && x <= 700) continue
             line = line sprintf("   %d 940   %d 936   %d 936   %d 940", x, x + 4, x + 20, x + 24)
         }
         print line "   1280 940"
         next
     }
     { print }' tools/rooms/level0.room >"$work/busy.room"
"$(dirname "$new")/build_rooms" "$work/busy.room" "$work/busy" >&2 || exit 2
declare -A first_verdict
differed=0
run() {
    local label=$1 cpus=$2 room=$3 file=$4 level=$5
    shift 5
    local out=$work/out
    /usr/bin/time -f "%e %M" -o "$out.time" taskset -c "$cpus" "$@" "$file" \
        --level "$level" --reach >"$out" 2>/dev/null
    read -r wall kb <"$out.time"
    local verdict
    verdict=$(grep -E '^(exit|soft-locks|unreached):' "$out" | tr '\n' ' ')
    printf '%s\t%s\t%s\t%s s\t%d MB\t%s\n' "$room" "$label" "$cpus" "$wall" $((kb / 1024)) \
        "$verdict"
    if [ "$label" = new ] && [ -z "${first_verdict[$room]:-}" ]; then
        first_verdict[$room]=$verdict
    elif [ "$label" = new ] && [ "${first_verdict[$room]}" != "$verdict" ]; then
        echo "$room: on cores $cpus the search found otherwise than on one" >&2
        differed=1
    fi
}
echo "load: $(cut -d' ' -f1-3 /proc/loadavg), $cores cores"
for round in $(seq "$rounds"); do
    for room in "level 0" "level 1" "busy"; do
        case $room in
        "level 0") file=resources/level0 level=0 ;;
        "level 1") file=resources/level1 level=1 ;;
        busy) file=$work/busy level=0 ;;
        esac
        [ -n "$old" ] && run old 0 "$room" "$file" "$level" "$old"
        run new 0 "$room" "$file" "$level" "$new" --jobs 1
        run new 0-1 "$room" "$file" "$level" "$new" --jobs 2
        run new 0-3 "$room" "$file" "$level" "$new" --jobs 4
        run new "0-$((cores - 1))" "$room" "$file" "$level" "$new"
    done
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
exit "$differed"
