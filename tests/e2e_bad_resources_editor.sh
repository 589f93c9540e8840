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
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && kill -KILL "$pid"
    rm -rf "$work"
}
trap cleanup EXIT
passed=0
failed=0
check() {
    if [ "$2" = true ]; then
        echo "ok: $1"
        passed=$((passed + 1))
    else
        echo "FAILED: $1"
        failed=$((failed + 1))
    fi
}

fresh_copy() {
    local folder
    folder=$(mktemp -d -p "$work")
    cp -r "$root/resources" "$folder/resources"
    echo "$folder"
}

# Starts the editor in $1; sets result to "ended N" if it ends within $2
# seconds, else "running" with its window in $window.
start_editor() {
    local folder=$1 seconds=$2
    (cd "$folder" && exec "$editor") >"$folder/editor.log" 2>&1 &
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
        [ -z "$window" ] && window=$(xdotool search --onlyvisible --class '^editor$' 2>/dev/null | head -n1)
        sleep 0.1
        waited=$((waited + 1))
    done
    result=running
}

stop_editor() {
    kill -TERM "$pid"
    wait "$pid"
    status=$?
    pid=
}

settle() { sleep 0.3; }
shot() { xwd -root -silent | convert xwd:- "png:$1"; }
differ_percent() {
    local count
    count=$(compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 || true)
    awk -v n="${count%% *}" 'BEGIN { printf "%.2f", n * 100 / (640 * 480) }'
}
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

# Writes a damaged level file to $1 in the named way.
damaged_level() {
    python3 - "$1" "$2" "$root/resources/level0" <<'EOF'
import struct, sys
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
    echo "$passed passed, $failed failed"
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
shot "$folder/room.png"
for how in missing empty header_only cut_in_rows cut_in_tiles too_many_rows too_wide bad_tileset garbage; do
    rm -f "$folder/output"
    [ "$how" = missing ] || damaged_level "$folder/output" "$how"
    xdotool key space
    settle
    shot "$folder/after_$how.png"
    changed=$(differ_percent "$folder/room.png" "$folder/after_$how.png")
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
shot "$folder/after_intact.png"
changed=$(differ_percent "$folder/room.png" "$folder/after_intact.png")
check "Space with an intact \"output\" replaces the room ($changed% of the picture changed)" \
    "$(below 10 "$changed" && echo true || echo false)"
alive=$(kill -0 "$pid" 2>/dev/null && echo true || echo false)
check "the editor runs on after all the loads" "$alive"
if [ "$alive" = true ]; then
    stop_editor
    check "SIGTERM ends it with status 0 (status $status)" \
        "$([ "$status" -eq 0 ] && echo true || echo false)"
fi

# --- Missing images ---
for image in bitmap_font cave_tiles jungle_tiles enemy_dog; do
    folder=$(fresh_copy)
    rm "$folder/resources/$image.tga"
    start_editor "$folder" 10
    check "without $image.tga the editor ends at start with status 0 ($result)" \
        "$([ "$result" = "ended 0" ] && echo true || echo false)"
    [ -n "$pid" ] && stop_editor
done
folder=$(fresh_copy)
rm "$folder/resources/gotoroom.tga"
start_editor "$folder" 3
if [ "$result" = running ]; then
    stop_editor
    check "without gotoroom.tga the editor runs on and ends with status 0 (status $status)" \
        "$([ "$status" -eq 0 ] && echo true || echo false)"
else
    check "without gotoroom.tga the editor runs on ($result)" false
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
