#!/usr/bin/env bash
# The real editor under real X input: three clicks and a fourth near a vertex
# build two triangles, Objects mode places a dog, the palette picks a tile
# that a click paints, Return writes "output" with exactly the expected bytes,
# Space reads it back over a changed room, the screenshot shows terrain, text
# and the green pointer, and SIGTERM ends the editor with status 0.
#   e2e_editor.sh EDITOR_BINARY
# Screenshots go to $E2E_SHOT_DIR when set (kept), else to the work folder.
set -u
editor=$(realpath "$1")
. "$(dirname "$0")/e2e_lib.sh"

for image in bitmap_font cave_tiles jungle_tiles enemy_dog gotoroom; do
    if [ ! -f "$root/resources/$image.tga" ]; then
        echo "resources/$image.tga is missing; the editor cannot start without its images"
        exit 1
    fi
done

shots=${E2E_SHOT_DIR:-$work}
mkdir -p "$shots"
ln -s "$root/resources" "$work/resources"
cd "$work" || exit 1

if ! retry start_program "$editor" 2>"$work/editor.log"; then
    echo "no editor window appeared"
    cat "$work/editor.log"
    exit 1
fi
sleep 0.5

. "$root/tests/fixtures/editor/x_input.sh"
pixel() { convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}'; }
bright_pixels() { convert "$1" -crop "$2" +repage -colorspace Gray -threshold 60% -format '%[fx:round(mean*w*h)]' info:; }

# Solid mask: one triangle, then a second sharing its long edge; the fourth
# and sixth clicks land near vertices of the first and snap onto them.
click_at 200 150
click_at 300 150
click_at 200 250
click_at 305 152
click_at 300 250
click_at 203 252

# Objects mode (two Rights on the Mode line): a dog at (400, 300).
key Right
key Right
click_at 400 300

# Tiles mode: with Ctrl held, pick code 27 (first cell of the second palette
# row), then paint it into the cell at (208, 104): column 13, row 6.
key Left
move 300 300
xdotool keydown Control_L
settle
click_at 16 240
xdotool keyup Control_L
settle
move 208 104
xdotool mousedown 1
settle
xdotool mouseup 1
settle

key Return
expected="$work/expected"
python3 - "$expected" <<'PY'
import struct, sys
words = [640, 480, 3,
         200, 150, 300, 150, 200, 250, 2, 0, 0,
         300, 150, 300, 250, 200, 250, 1, 0, 0]
tiles = bytearray(40 * 30)
tiles[13 * 30 + 6] = 27
body = struct.pack('<%dI' % len(words), *words) + bytes([0]) + bytes(tiles)
body += struct.pack('<3I', 1, 400, 300)
open(sys.argv[1], 'wb').write(body)
PY
check_that "Return writes the room to output, byte for byte" cmp "$work/output" "$expected"

# Change the room (Solid mask, hold the right button over the first
# triangle), then Space brings the saved room back; saving again proves it.
key Left
move 220 170
xdotool mousedown 3
sleep 0.3
xdotool mouseup 3
settle
cp "$work/output" "$work/first_save"
key Return
check_that "the right button removed a triangle" bash -c "! cmp -s '$work/output' '$expected'"
cp "$work/first_save" "$work/output"
key space
move 500 200
sleep 0.3
shot="$shots/editor_after_load.png"
screenshot "$shot"
key Return
check_that "Space read the saved room back" cmp "$work/output" "$expected"

check_that "the screenshot shows the first triangle's terrain in white" \
    test "$(pixel "$shot" 250 170)" = "#FFFFFF"
check_that "the screenshot shows the second triangle's terrain in white" \
    test "$(pixel "$shot" 280 230)" = "#FFFFFF"
check_that "the screenshot shows the green pointer" test "$(pixel "$shot" 500 200)" = "#00FF00"
check_that "the settings panel shows text" test "$(bright_pixels "$shot" 160x90+0+350)" -gt 100
check_that "the information box shows text" test "$(bright_pixels "$shot" 80x30+0+0)" -gt 30

expect_clean_quit "the editor"

echo "screenshot: $shot"
summary
