#!/usr/bin/env bash
# The reach search's wall time and peak memory on the shipped rooms, on 1, 2,
# 4 and every core, beside another build's checker on one core, run by run
# in turn so that the machine's load falls on both alike:
#   bench/reach_threads.sh NEW_CHECKER [OLD_CHECKER [ROUNDS]]
# Prints one line a run: room, checker, threads, wall seconds, peak MB, and
# the verdict lines. The new checker's must agree on every number of
# threads: the script ends with status 1 when they do not. (The other
# checker may keep other players for merged states, so its frame count can
# differ by one.) Run from the repository root.
set -u
new=$1
old=${2:-}
rounds=${3:-1}
cores=$(nproc)
declare -a first_verdict
differed=0
run() {
    local label=$1 cpus=$2 level=$3
    shift 3
    local out
    out=$(mktemp)
    /usr/bin/time -f "%e %M" -o "$out.time" taskset -c "$cpus" "$@" "resources/level$level" \
        --level "$level" --reach >"$out" 2>/dev/null
    read -r wall kb <"$out.time"
    local verdict
    verdict=$(grep -E '^(exit|soft-locks|unreached):' "$out" | tr '\n' ' ')
    printf '%s\t%s\t%s\t%s s\t%d MB\t%s\n' "level $level" "$label" "$cpus" "$wall" $((kb / 1024)) \
        "$verdict"
    if [ "$label" = new ] && [ -z "${first_verdict[$level]:-}" ]; then
        first_verdict[$level]=$verdict
    elif [ "$label" = new ] && [ "${first_verdict[$level]}" != "$verdict" ]; then
        echo "level $level: on cores $cpus the search found otherwise than on one" >&2
        differed=1
    fi
    rm -f "$out" "$out.time"
}
echo "load: $(cut -d' ' -f1-3 /proc/loadavg), $cores cores"
for round in $(seq "$rounds"); do
    for level in 0 1; do
        [ -n "$old" ] && run old 0 "$level" "$old"
        run new 0 "$level" "$new" --jobs 1
        run new 0-1 "$level" "$new" --jobs 2
        run new 0-3 "$level" "$new" --jobs 4
        run new "0-$((cores - 1))" "$level" "$new"
    done
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
exit "$differed"
