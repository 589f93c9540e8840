#!/usr/bin/env bash
# The real editor saving and loading where others put things in the way, its
# window caption read back from the X server after each step:
#   - a FIFO named "output": Space and Return are refused at once, the editor
#     runs on and its caption says so;
#   - "output" a link to a file in another folder: Return updates the target
#     with its permissions kept, and the link stays a link;
#   - two editors saving in one folder at once: a reader never sees an
#     empty, cut-short or mixed "output";
#   - a file-size limit (ulimit -f) smaller than the room: the editor is not
#     killed, the old file stays and the caption says the save failed.
#   e2e_editor_files.sh EDITOR_BINARY
set -u
editor=$(realpath "$1")
. "$(dirname "$0")/e2e_lib.sh"

ln -s "$root/resources" "$work/resources"
cd "$work" || exit 1
# Nothing but "output" may be written here, not even a shader cache.
export XDG_CACHE_HOME="$work/.cache" MESA_SHADER_CACHE_DISABLE=true

TITLE="Ledgefall room editor - output"

caption_of() { xdotool getwindowname "$1" 2>/dev/null; }

# expect_caption WHAT WINDOW CAPTION: the editor needs a frame or two to
# handle the key and set its caption.
expect_caption() {
    local seen=
    for _ in $(seq 20); do
        seen=$(caption_of "$2")
        [ "$seen" = "$3" ] && break
        sleep 0.1
    done
    check "$1: the caption reads \"$3\" (\"$seen\")" "$([ "$seen" = "$3" ] && echo true || echo false)"
}

# start_editor [COMMAND...]: starts the editor here (through COMMAND) as $pid
# with its top-level window in $window, the one 640 x 480 window that is not
# already in $known_windows.
start_editor() {
    "$@" "$editor" 2>>"${editor_log:-$work/editor.log}" &
    pid=$!
    window=
    for _ in $(seq 100); do
        for candidate in $(xwininfo -root -children 2>/dev/null | awk '/640x480\+/ {print $1}'); do
            case " ${known_windows:-} " in
            *" $candidate "*) ;;
            *) window=$candidate ;;
            esac
        done
        if [ -n "$window" ]; then
            # A few frames for SDL to start reading its events.
            sleep 0.5
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Keys go to one window by XSendEvent, so two editors can be driven at once.
key_to() {
    xdotool key --window "$1" "$2"
    sleep 0.25
}
quick_key_to() {
    xdotool key --window "$1" "$2"
    sleep 0.03
}

# empty_room_bytes FILE [WIDTH HEIGHT]: the level file of an empty room.
empty_room_bytes() {
    python3 - "$@" <<'PY'
import struct, sys
width, height = (int(sys.argv[2]), int(sys.argv[3])) if len(sys.argv) > 3 else (640, 480)
open(sys.argv[1], "wb").write(struct.pack("<3I", width, height, 1) + bytes(1 + (width // 16) * (height // 16)))
PY
}
empty_room_bytes "$work/empty_room"
empty_room_bytes "$work/large_room" 1280 960

if ! retry start_editor; then
    echo "no editor window appeared"
    cat "$work/editor.log"
    exit 1
fi
first=$window
first_pid=$pid
known_windows=$first
expect_caption "at start" "$first" "$TITLE"

key_to "$first" Return
expect_caption "Return in an empty folder" "$first" "$TITLE - saved"
check_that "Return wrote the empty room" cmp -s output "$work/empty_room"

# --- A FIFO named "output" ---
rm output
mkfifo output
key_to "$first" space
expect_caption "Space with a FIFO named output" "$first" "$TITLE - load refused: not a regular file"
key_to "$first" Return
expect_caption "Return with a FIFO named output" "$first" "$TITLE - save failed: not a regular file"
check_that "the FIFO is still a FIFO" test -p output
rm output
# An editor held in open() would still be running, but would save no more.
key_to "$first" Return
check_that "the editor still saves after the FIFO" cmp -s output "$work/empty_room"
rm output

# --- "output" a link to a file in another folder ---
mkdir rooms
printf 'an older room' >rooms/level1
chmod 640 rooms/level1
ln -s rooms/level1 output
key_to "$first" Return
expect_caption "Return through a link" "$first" "$TITLE - saved (previous kept as level1~)"
check_that "output is still a link" test -L output
check_that "the link still points at rooms/level1" test "$(readlink output)" = rooms/level1
check_that "the link's target holds the room" cmp -s rooms/level1 "$work/empty_room"
check_that "the target keeps its permissions (640)" test "$(stat -c %a rooms/level1)" = 640
check_that "the room replaced is kept beside the target" test "$(cat rooms/level1~)" = 'an older room'
check_that "nothing else is left in the target's folder" test "$(ls -A rooms | tr '\n' ' ')" = 'level1 level1~ '
check_that "nothing is kept beside the link" test ! -e output~
rm output

# --- Two editors saving in one folder at once ---
# The second editor's room is 1280 x 960, so its file differs from the
# first's in size and in every header word.
if ! retry start_editor; then
    fail "a second editor window appeared"
    summary
    exit 1
fi
second=$window
second_pid=$pid
# The lines and sizes stop at their ends, so extra presses do no harm; SDL
# takes two sent presses of one key that arrive together for a key repeat
# and drops the second, so the presses go in rounds until the size is there.
grow_to() {
    for _ in $(seq 6); do
        for _ in $(seq 45); do quick_key_to "$second" Right; done
        key_to "$second" Return
        [ "$(od -An -tu4 -j"$1" -N4 output | tr -d ' ')" = "$2" ] && return 0
    done
    return 1
}
for _ in $(seq 9); do key_to "$second" Down; done
grow_to 4 960
key_to "$second" Up
grow_to 0 1280
check_that "the second editor saves its 1280 x 960 room ($(od -An -tu4 -N8 output))" \
    cmp -s output "$work/large_room"
# The reader reads "output" as fast as it can until told to stop, and
# prints how many reads there were and how many held neither room.
python3 - "$work/empty_room" "$work/large_room" "$work/stop" >"$work/reads" <<'PY' &
import os, sys
rooms = {open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()}
reads = bad = 0
while not os.path.exists(sys.argv[3]):
    try:
        data = open("output", "rb").read()
    except FileNotFoundError:
        data = b""
    reads += 1
    bad += data not in rooms
print(reads, bad)
PY
reader=$!
xdotool key --window "$first" --repeat 150 --delay 2 Return &
first_keys=$!
xdotool key --window "$second" --repeat 150 --delay 2 Return &
second_keys=$!
wait "$first_keys" "$second_keys"
sleep 1
touch "$work/stop"
wait "$reader"
read -r reads bad <"$work/reads"
check "two savers: none of $reads reads saw an empty, cut-short or mixed output ($bad did)" \
    "$([ "${bad:-1}" -eq 0 ] && [ "${reads:-0}" -gt 100 ] && echo true || echo false)"
check_that "two savers: output ends as one of the two rooms" \
    bash -c "cmp -s output '$work/empty_room' || cmp -s output '$work/large_room'"
check_that "two savers: the kept output~ is one of the two rooms too" \
    bash -c "cmp -s output~ '$work/empty_room' || cmp -s output~ '$work/large_room'"
check_that "two savers: no temporary file is left ($(ls -A | tr '\n' ' '))" \
    test -z "$(find . -maxdepth 1 -name 'output?*' ! -name 'output~')"
expect_caption "the first saver" "$first" "$TITLE - saved (previous kept as output~)"
expect_caption "the second saver" "$second" "$TITLE - saved (previous kept as output~)"
pid=$second_pid
expect_clean_quit "the second editor"
pid=$first_pid
expect_clean_quit "the first editor"

# --- A file-size limit smaller than the room ---
printf 'the room saved before' >output
cp output "$work/old_output"
known_windows=
# bash counts ulimit -f in blocks of 1024 bytes; the room has 1213. The
# limit would also stop the log, so the editor's messages go nowhere.
editor_log=/dev/null
if ! retry start_editor bash -c 'ulimit -f 1 && exec "$0"'; then
    fail "an editor under a file-size limit shows its window"
    summary
    exit 1
fi
key_to "$window" Return
expect_caption "Return under a file-size limit" "$window" "$TITLE - save failed: file too large"
check_that "the editor under the limit runs on" kill -0 "$pid"
check_that "the old output is intact" cmp -s output "$work/old_output"
check_that "no temporary file is left under the limit" \
    test -z "$(find . -maxdepth 1 -name 'output.*')"
expect_clean_quit "the editor under a file-size limit"

summary
