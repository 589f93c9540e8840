#!/usr/bin/env bash
# Undo and redo in the real editor under real X input (xdotool key ctrl+z):
# a stray right press over a triangle is undone; Space replaces the unsaved
# room with a finished one in "output", and Ctrl+Z brings the unsaved room
# back, which Return then saves byte for byte (keeping the finished room as
# "output~"); Ctrl+Y and Ctrl+Shift+Z redo, and the caption says each result.
#   e2e_editor_undo.sh EDITOR_BINARY
set -u
editor=$(realpath "$1")
. "$(dirname "$0")/e2e_lib.sh"
TITLE="Ledgefall room editor - output"
ln -s "$root/resources" "$work/resources"
cd "$work" || exit 1
python3 "$root/tests/fixtures/editor/try_room.py" make "$work/finished"
cp "$work/finished" output

# The rooms as the editor saves them: empty, and with the one triangle the
# clicks below place.
python3 - "$work/empty" "$work/unsaved" <<'PY'
import struct, sys
tiles = bytes(1 + 40 * 30)
open(sys.argv[1], 'wb').write(struct.pack('<3I', 640, 480, 1) + tiles)
triangle = struct.pack('<12I', 640, 480, 2, 200, 150, 300, 150, 200, 250, 0, 0, 0)
open(sys.argv[2], 'wb').write(triangle + tiles)
PY

if ! retry start_program "$editor" 2>"$work/editor.log"; then
    echo "no editor window appeared"
    cat "$work/editor.log"
    exit 1
fi
sleep 0.5
. "$root/tests/fixtures/editor/x_input.sh"
# expect WHAT CAPTION_END SAVED: the caption ends with CAPTION_END; then
# Return saves and "output" must hold the room in the file SAVED.
expect() {
    local seen
    for _ in $(seq 20); do
        seen=$(xdotool getwindowname "$window" 2>/dev/null)
        [ "$seen" = "$TITLE$2" ] && break
        sleep 0.1
    done
    check "$1: the caption reads \"$TITLE$2\" (\"$seen\")" "$([ "$seen" = "$TITLE$2" ] && echo true || echo false)"
    key Return
    check_that "$1: Return saves the room expected, byte for byte" cmp -s output "$3"
}

click_at 200 150
click_at 300 150
click_at 200 250
# A stray hold of the right button deletes the triangle; Ctrl+Z gives it back.
move 220 170
xdotool mousedown 3
sleep 0.3
xdotool mouseup 3
settle
key ctrl+z
expect "a right press undone" " - undone" "$work/unsaved"
check_that "that save kept the finished room as output~" cmp -s output~ "$work/finished"

# Space loads the saved room over the unsaved one; Ctrl+Z takes the load back.
cp "$work/finished" output
key space
key ctrl+z
expect "a Space load undone" " - undone" "$work/unsaved"
key ctrl+y
expect "the load redone with Ctrl+Y" " - redone" "$work/finished"
key ctrl+shift+z
expect "Ctrl+Shift+Z at the end of the history" " - nothing to redo" "$work/finished"
key ctrl+z
expect "the load undone again" " - undone" "$work/unsaved"
key ctrl+z
expect "the triangle undone" " - undone" "$work/empty"
key ctrl+z
expect "an undo past the first step" " - nothing to undo" "$work/empty"
key ctrl+shift+z
expect "the triangle redone with Ctrl+Shift+Z" " - redone" "$work/unsaved"

expect_clean_quit "the editor"
summary
