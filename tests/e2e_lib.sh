# What the end-to-end scripts share; they source it after `set -u`:
#   . "$(dirname "$0")/e2e_lib.sh"
# It sets root (the repository) and work (a fresh folder), counts checks in
# passed and failed, and on exit kills the program started as $pid, if it
# still runs, and removes $work.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)
pid=
window=
status=
passed=0
failed=0

e2e_cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid"
    fi
    rm -rf "$work"
}
trap e2e_cleanup EXIT

pass() {
    echo "ok: $1"
    passed=$((passed + 1))
}
fail() {
    echo "FAILED: $1"
    failed=$((failed + 1))
}
# check WHAT VERDICT: passes when VERDICT is "true".
check() {
    if [ "$2" = true ]; then pass "$1"; else fail "$1"; fi
}
# check_that WHAT COMMAND...: passes when the command succeeds.
check_that() {
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}
# Prints the counts; true when nothing failed.
summary() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}

# desktop_command FILE: the command line a menu runs for the desktop entry
# FILE, into the array command_line. The value's own escapes go first (\\
# and %%); the quoting left is the shell's double quotes.
desktop_command() {
    local exec
    exec=$(sed -n 's/^Exec=//p' "$1" | sed 's/\\\\/\\/g; s/%%/%/g')
    eval "command_line=($exec)"
}

# retry COMMAND...: a fresh connection to the X server is now and then reset
# before it is set up, so every X client gets a few tries.
retry() {
    for _ in 1 2 3 4 5; do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# start_program COMMAND...: starts it in the background as $pid and waits up
# to 10 seconds for its 640 x 480 window, whose id goes to $window. False
# when the program ends first (it could not open the display) or shows no
# window, which is then ended; under retry the program gets another try.
start_program() {
    "$@" &
    pid=$!
    for _ in $(seq 100); do
        window=$(xwininfo -root -tree 2>/dev/null | awk '/640x480\+/ {print $1; exit}')
        [ -n "$window" ] && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=
    return 1
}

# fresh_copy: prints a new folder under $work holding a private copy of the
# shipped resources/, for a case that damages some of them.
fresh_copy() {
    local folder
    folder=$(mktemp -d -p "$work")
    cp -r "$root/resources" "$folder/resources"
    echo "$folder"
}

# start_in FOLDER SECONDS LOG COMMAND...: runs COMMAND in FOLDER in the
# background as $pid, its output in FOLDER/LOG. Sets result to "ended N" when
# it ends within SECONDS, otherwise leaves it running and sets "running".
# With window_class set, the id of its visible window goes to $window.
start_in() {
    local folder=$1 seconds=$2 log=$3
    shift 3
    (cd "$folder" && exec "$@") >"$folder/$log" 2>&1 &
    pid=$!
    window=
    local waited=0
    while [ "$waited" -lt $((seconds * 10)) ]; do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            result="ended $?"
            pid=
            return
        fi
        if [ -n "${window_class:-}" ] && [ -z "$window" ]; then
            window=$(xdotool search --onlyvisible --class "$window_class" 2>/dev/null | head -n1)
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    result=running
}

# stop_program: SIGTERM, which SDL turns into its quit event, to $pid; its
# exit status goes to $status.
stop_program() {
    kill -TERM "$pid"
    wait "$pid"
    status=$?
    pid=
}

# expect_runs_on WHAT: $pid must still be running, and SIGTERM must then end
# it with status 0 (left in $status); two checks.
expect_runs_on() {
    if kill -0 "$pid" 2>/dev/null; then
        pass "$1: it runs on"
        stop_program
        check "$1: SIGTERM ends it with status 0 (status $status)" \
            "$([ "$status" -eq 0 ] && echo true || echo false)"
    else
        fail "$1: it runs on"
        pid=
    fi
}

# differ_percent PNG_A PNG_B [PRINTF_FORMAT]: the share of pixels, in percent,
# that differ clearly between two screenshots (whole percent by default).
differ_percent() {
    local count
    count=$(compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 || true)
    awk -v n="${count%% *}" -v format="${3:-%d}" 'BEGIN { printf format, n * 100 / (640 * 480) }'
}

# share_of COLOUR PNG: the percentage of the screen in exactly that colour.
share_of() {
    convert "$2" -fill white -opaque "$1" -fill black +opaque white -format '%[fx:round(mean*100)]' info:
}

# screenshot PNG_FILE: the whole screen.
screenshot() {
    xwd -root -silent | convert xwd:- "png:$1"
}

# expect_clean_quit WHAT: $pid must still be running, and SIGTERM, which SDL
# turns into its quit event, must end it with status 0 (left in $status).
expect_clean_quit() {
    if kill -0 "$pid" 2>/dev/null; then
        kill -TERM "$pid"
        wait "$pid"
        status=$?
        check "$1: SIGTERM ends it with status 0 (status $status)" \
            "$([ "$status" -eq 0 ] && echo true || echo false)"
    else
        wait "$pid"
        status=$?
        fail "$1: it ended before it was asked to (status $status)"
    fi
    pid=
}
