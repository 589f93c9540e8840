#!/usr/bin/env bash
# The real editor facing broken files, in working folders of its own (run it
# through scripts/with_own_display.sh):
#   - "output" missing or damaged in any of several ways: Space keeps the room
#     on screen exactly as it was, while an intact "output" replaces it; one
#     whose objects lie far outside any room leaves the editor running;
#   - the font, either tileset or the dog marker missing: the editor ends at
#     start with status 0; the exit marker missing: it runs on.
#   e2e_bad_resources_editor.sh EDITOR_BINARY
set -u
editor=$(realpath "$1")
. "$(dirname "$0")/e2e_lib.sh"
window_class='^editor$'

start_editor() { start_in "$1" "$2" editor.log "$editor"; }
settle() { sleep 0.3; }
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

# Writes a damaged level file to $1 in the named way.
damaged_level() {
    PYTHONPATH="$root/tests/fixtures/game" python3 - "$1" "$2" "$root/resources/level0" <<'EOF'
import struct, sys
from refused_levels import with_point_row, with_long_object_list
path, how, intact = sys.argv[1], sys.argv[2], open(sys.argv[3], "rb").read()
if how == "empty":
    data = b""
elif how == "header_only":
    data = intact[:12]
elif how == "cut_in_rows":
    data = intact[:12 + 36 * 5 + 7]
elif how == "cut_in_tiles":
    data = intact[:len(intact) - 400]
elif how == "too_many_rows":
    data = intact[:8] + struct.pack("<I", 601) + intact[12:]
elif how == "too_wide":
    data = struct.pack("<I", 1296) + intact[4:]
elif how == "bad_tileset":
    count = struct.unpack_from("<I", intact, 8)[0]
    at = 12 + 36 * (count - 1)
    data = intact[:at] + b"\x07" + intact[at + 1:]
elif how == "garbage":
    data = bytes((i * 131 + 7) % 256 for i in range(5000))
elif how == "point_row":
    data = with_point_row(intact)
elif how == "long_object_list":
    data = with_long_object_list(intact)
elif how == "far_objects":       # an empty room whose objects lie far outside any room
    data = (struct.pack("<3I", 640, 480, 1) + b"\x00" + bytes(40 * 30)
            + struct.pack("<3I", 1, 0x80000000, 0x80000005)
            + struct.pack("<3I", 2, 0x7FFFFFFF, 100))
else:
    raise SystemExit("unknown damage " + how)
open(path, "wb").write(data)
EOF
}

# --- A damaged "output" leaves the room as it is ---
folder=$(fresh_copy)
start_editor "$folder" 3
if [ "$result" != running ] || [ -z "$window" ]; then
    check "the editor starts ($result)" false
    cat "$folder/editor.log"
    summary
    exit 1
fi
# One triangle in the Solid-mask mode, so that the room is not the empty one.
for point in "150 120" "420 140" "260 360"; do
    xdotool mousemove --window "$window" $point
    settle
    xdotool click 1
    settle
done
xdotool mousemove --window "$window" 330 250
settle
screenshot "$folder/room.png"
for how in missing empty header_only cut_in_rows cut_in_tiles too_many_rows too_wide bad_tileset garbage \
    point_row long_object_list; do
    rm -f "$folder/output"
    [ "$how" = missing ] || damaged_level "$folder/output" "$how"
    xdotool key space
    settle
    screenshot "$folder/after_$how.png"
    changed=$(differ_percent "$folder/room.png" "$folder/after_$how.png" %.2f)
    check "Space with \"output\" $how keeps the room ($changed% of the picture changed)" \
        "$(below "$changed" 0.5 && echo true || echo false)"
done
# Objects far outside every room must neither be drawn with overflowing
# coordinates nor end the editor, whether the file is refused or read.
damaged_level "$folder/output" far_objects
xdotool key space
settle
xdotool key space
settle
check "Space with objects far outside the room leaves the editor running" \
    "$(kill -0 "$pid" 2>/dev/null && echo true || echo false)"
cp "$root/resources/level0" "$folder/output"
xdotool key space
settle
screenshot "$folder/after_intact.png"
changed=$(differ_percent "$folder/room.png" "$folder/after_intact.png" %.2f)
check "Space with an intact \"output\" replaces the room ($changed% of the picture changed)" \
    "$(below 10 "$changed" && echo true || echo false)"
expect_runs_on "after all the loads"

# --- Missing images ---
for image in bitmap_font cave_tiles jungle_tiles enemy_dog; do
    folder=$(fresh_copy)
    rm "$folder/resources/$image.tga"
    start_editor "$folder" 10
    check "without $image.tga the editor ends at start with status 0 ($result)" \
        "$([ "$result" = "ended 0" ] && echo true || echo false)"
    [ -n "$pid" ] && stop_program
done
folder=$(fresh_copy)
rm "$folder/resources/gotoroom.tga"
start_editor "$folder" 3
if [ "$result" = running ]; then
    stop_program
    check "without gotoroom.tga the editor runs on and ends with status 0 (status $status)" \
        "$([ "$status" -eq 0 ] && echo true || echo false)"
else
    check "without gotoroom.tga the editor runs on ($result)" false
fi

summary
