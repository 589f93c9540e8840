#!/usr/bin/env bash
# The level checker as a command on hostile inputs and outputs: a FIFO, a
# folder, a device or a missing file to read, a FIFO or folder to write, a
# wrong option, too little memory. Each is one line on standard error naming
# the file or option and why, and exit status 2, at once; a file the game
# refuses is a failed check (status 1); the verdict of the basic checks is
# out before a search starts.
#   level_check_cli.sh LEVEL_CHECK
set -u
checker=$(realpath "$1")
. "$(dirname "$0")/e2e_lib.sh"
cd "$root"

mkfifo "$work/fifo"
mkdir "$work/folder"
# A flat room whose exit the search finds within seconds.
PYTHONPATH="$root/tests/fixtures/game" python3 - "$work/flat" <<'EOF'
import sys
from floor_level import write_level
write_level(sys.argv[1], width=640, objects=[(2, 620, 377)])
EOF

# run ARGS...: the checker, ended after 120 seconds (a wait for a FIFO's
# other end would be for good; a sanitizer build searches slowly); its status
# in $status, its output in $work/out and $work/err.
run() {
    timeout 120 "$checker" "$@" >"$work/out" 2>"$work/err"
    status=$?
}

# one_line_status_2 WHAT NAME ARGS...: status 2 and one line on standard
# error that holds NAME.
one_line_status_2() {
    local what=$1 name=$2
    shift 2
    run "$@"
    local lines
    lines=$(wc -l <"$work/err")
    check "$what: status 2 (status $status) and one line naming $name ($(head -c 200 "$work/err"))" \
        "$([ "$status" -eq 2 ] && [ "$lines" -eq 1 ] && grep -qF -- "$name" "$work/err" && echo true || echo false)"
}

# --- Inputs that are no level file ---
one_line_status_2 "a FIFO to read" "$work/fifo: cannot be read: not a regular file" "$work/fifo"
one_line_status_2 "a folder to read" "$work/folder: cannot be read: not a regular file" "$work/folder"
one_line_status_2 "a device to read" "/dev/zero: cannot be read: not a regular file" /dev/zero
one_line_status_2 "a missing file" "$work/missing: cannot be read: not found" "$work/missing"

# --- Outputs that are no regular file ---
one_line_status_2 "a preview onto a FIFO" "$work/fifo: cannot be written: not a regular file" \
    resources/level1 --preview "$work/fifo"
one_line_status_2 "a preview onto a folder" "$work/folder: cannot be written" \
    resources/level1 --preview "$work/folder"
one_line_status_2 "a script onto a FIFO" "$work/fifo: cannot be written: not a regular file" \
    "$work/flat" --level 1 --reach --script "$work/fifo"
run resources/level1 --preview "$work/preview.png"
check "a preview onto a new file is written (status $status)" \
    "$([ "$status" -eq 0 ] && [ "$(head -c 4 "$work/preview.png" | tail -c 3)" = PNG ] && echo true || echo false)"

# --- Wrong commands ---
one_line_status_2 "an unknown option" "--bogus" resources/level1 --bogus
one_line_status_2 "a level other than 0 and 1" "--level is 0 or 1" resources/level1 --level 7
one_line_status_2 "an option without its value" "--preview needs a value" resources/level1 --preview
one_line_status_2 "no file" "no level file given" --snags
one_line_status_2 "two files" "not also resources/level0" resources/level1 resources/level0
one_line_status_2 "--script without --reach" "--script" resources/level1 --script "$work/route.play"
one_line_status_2 "--reach without a level" "--reach needs the level" "$work/flat" --reach

# --- Too little memory for the search ---
# AddressSanitizer reserves far more address space than the limit leaves, and
# reports a failed allocation itself instead of throwing.
if grep -qa __asan_init "$checker"; then
    echo "skipped: out of memory in the search (the checker is built with AddressSanitizer)"
else
    # Under an address-space limit the search stops itself at half of it.
    (ulimit -v 400000 && exec timeout 120 "$checker" "$work/flat" --level 1 --reach) \
        >"$work/out" 2>"$work/err"
    status=$?
    check "a search under an address-space limit stops at its memory limit: status 3 (status $status: $(head -c 200 "$work/err"))" \
        "$([ "$status" -eq 3 ] && grep -q "^exit: .*search stopped at frame [0-9]* after [0-9]* states: the memory limit of 195 MB" "$work/out" && echo true || echo false)"
    # Told it may take more than there is, it runs out: one line all the same.
    (ulimit -v 400000 && exec timeout 120 "$checker" "$work/flat" --level 1 --reach --max-memory 100000) \
        >"$work/out" 2>"$work/err"
    status=$?
    check "out of memory in the search: status 2 (status $status) and one line ($(head -c 200 "$work/err"))" \
        "$([ "$status" -eq 2 ] && [ "$(wc -l <"$work/err")" -eq 1 ] && grep -qF "$work/flat: cannot be checked: out of memory" "$work/err" && echo true || echo false)"
    check "out of memory in the search: the verdict is out all the same" \
        "$(grep -qF "$work/flat: 0 errors" "$work/out" && echo true || echo false)"
fi

# --- Files the game refuses fail the check ---
python3 - resources/level1 "$work/long" "$work/point" <<'EOF'
import struct, sys
level = open(sys.argv[1], "rb").read()
# A valid level followed by object records far beyond the longest file the
# editor writes.
open(sys.argv[2], "wb").write(level + struct.pack("<3I", 1, 5, 5) * 3000)
# The first row's three vertices moved onto one point; its neighbours then
# share none of its edges.
count = struct.unpack_from("<I", level, 8)[0]
rows = bytearray(level)
struct.pack_into("<6I", rows, 12, 40, 40, 40, 40, 40, 40)
open(sys.argv[3], "wb").write(bytes(rows))
EOF
run "$work/long"
check "a file longer than the editor writes: status 1 (status $status), refused from its size" \
    "$([ "$status" -eq 1 ] && grep -q "refuse files longer than 27577" "$work/out" && echo true || echo false)"
run "$work/point"
check "a row of one point: status 1 (status $status), named" \
    "$([ "$status" -eq 1 ] && grep -q "row 1 has all three vertices at (40, 40)" "$work/out" && echo true || echo false)"

# --- The verdict comes before the search ---
"$checker" "$work/flat" --level 1 --reach >"$work/early" 2>/dev/null &
search=$!
verdict_while_searching=false
for _ in $(seq 600); do
    if grep -qF "$work/flat: 0 errors, 1 warnings" "$work/early"; then
        kill -0 "$search" 2>/dev/null && verdict_while_searching=true
        break
    fi
    kill -0 "$search" 2>/dev/null || break
    sleep 0.05
done
{
    kill -KILL "$search"
    wait "$search"
} 2>/dev/null
check "the basic checks' verdict is written out while the search still runs" "$verdict_while_searching"

summary
