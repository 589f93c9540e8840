#!/usr/bin/env bash
# The real game facing broken resources, each case in a working folder of its
# own that holds a damaged copy of resources/ (run it through
# scripts/with_own_display.sh):
#   - any sprite image damaged, and either tileset missing or damaged: the
#     game ends at start with status 0;
#   - the sound files missing or damaged (a WAV header with 0 channels or a
#     rate of 0 included), or no audio device: it runs on, silently, and
#     SIGTERM ends it with status 0; a FIFO, folder or device in place of the
#     music: it draws its first room as with the music and runs on;
#   - level 1 missing or damaged at start: it runs on with the room it has;
#   - level 0 missing or damaged when the room exit leads there: it stays in
#     the room it has and runs on.
#   e2e_bad_resources_game.sh GAME_BINARY
set -u
game=$(realpath "$1")
. "$(dirname "$0")/e2e_lib.sh"

SPRITES="arch_stand_sw arch_stand_no_arm arch_run_sw arch_run_no_arm arch_jump_sw arch_jump_no_arm
arch_at_sw arch_hang arch_arm_pistol arch_head pistol_bullet dog_idle dog_run"
for name in $SPRITES cave_tiles jungle_tiles; do
    [ -f "$root/resources/$name.tga" ] || { echo "resources/$name.tga is missing"; exit 1; }
done

# Damages a file in place in one of several ways.
damage() {
    PYTHONPATH="$root/tests/fixtures/game" python3 - "$1" "$2" <<'EOF'
import sys
from refused_levels import with_point_row, with_long_object_list
path, how = sys.argv[1], sys.argv[2]
data = bytearray(open(path, "rb").read())
if how == "empty":
    data = bytearray()
elif how == "cut_header":        # shorter than a TGA header
    data = data[:17]
elif how == "half":              # the pixel data (or level body) cut in half
    data = data[:len(data) // 2]
elif how == "tga_type":          # black-and-white, a type the loader refuses
    data[2] = 3
elif how == "tga_depth":         # 16 bits per pixel, which no texture takes
    data[16] = 16
elif how == "garbage":
    data = bytearray((i * 97 + 13) % 256 for i in range(len(data) or 512))
elif how == "wav_channels":      # a WAV header with no channels
    data[22:24] = bytes(2)
elif how == "wav_rate":          # a WAV header with a sample rate of 0
    data[24:28] = bytes(4)
elif how == "level_count":       # more triangles than the Terrain holds
    data[8:12] = (601).to_bytes(4, "little")
elif how == "point_row":         # a row of one point, which would make all rock open
    data = bytearray(with_point_row(bytes(data)))
elif how == "long_object_list":  # longer than any file the editor writes
    data = bytearray(with_long_object_list(bytes(data)))
else:
    raise SystemExit("unknown damage " + how)
open(path, "wb").write(bytes(data))
EOF
}

# Starts the game in $1 with the environment settings that follow $2; see
# start_in.
start_game() {
    local folder=$1 seconds=$2
    shift 2
    start_in "$folder" "$seconds" game.log env "$@" "$game"
}

# --- Damaged images end the game at start with status 0 ---
kinds=(cut_header half tga_type tga_depth empty)
index=0
for sprite in $SPRITES; do
    how=${kinds[$((index % ${#kinds[@]}))]}
    index=$((index + 1))
    folder=$(fresh_copy)
    damage "$folder/resources/$sprite.tga" "$how"
    start_game "$folder" 10 SDL_AUDIODRIVER=dummy
    check "$sprite.tga damaged ($how) ends the game at start with status 0 ($result)" \
        "$([ "$result" = "ended 0" ] && echo true || echo false)"
    [ -n "$pid" ] && stop_program
done
for tileset in cave_tiles jungle_tiles; do
    for how in missing garbage; do
        folder=$(fresh_copy)
        if [ "$how" = missing ]; then
            rm "$folder/resources/$tileset.tga"
        else
            damage "$folder/resources/$tileset.tga" "$how"
        fi
        start_game "$folder" 10 SDL_AUDIODRIVER=dummy
        check "$tileset.tga $how ends the game at start with status 0 ($result)" \
            "$([ "$result" = "ended 0" ] && echo true || echo false)"
        [ -n "$pid" ] && stop_program
    done
done

# --- Without sound the game runs on ---
runs_on() {
    local what=$1 folder=$2
    shift 2
    start_game "$folder" 3 "$@"
    if [ "$result" = running ]; then
        stop_program
        check "$what: the game runs on and SIGTERM ends it with status 0 (status $status)" \
            "$([ "$status" -eq 0 ] && echo true || echo false)"
    else
        check "$what: the game runs on ($result)" false
        cat "$folder/game.log"
    fi
}

folder=$(fresh_copy)
rm "$folder"/resources/*.wav "$folder"/resources/*.ogg
runs_on "sound files missing" "$folder" SDL_AUDIODRIVER=dummy
folder=$(fresh_copy)
damage "$folder/resources/land.wav" garbage
damage "$folder/resources/jump.wav" half
damage "$folder/resources/footstep.wav" empty
damage "$folder/resources/jungle1.ogg" garbage
runs_on "sound files damaged" "$folder" SDL_AUDIODRIVER=dummy
# Headers the mixer's conversion once crashed on, with a device that mixes.
for how in wav_channels wav_rate; do
    folder=$(fresh_copy)
    damage "$folder/resources/land.wav" "$how"
    damage "$folder/resources/footstep.wav" "$how"
    runs_on "land.wav and footstep.wav with $how" "$folder" SDL_AUDIODRIVER=disk \
        SDL_DISKAUDIOFILE="$folder/recording.raw" SDL_DISKAUDIODELAY=20
done
runs_on "no audio device" "$(fresh_copy)" SDL_AUDIODRIVER=no_such_driver

# The music's file opened as the effects' are: a FIFO, folder or device in
# its place is no music, and the game draws the same room as with it.
folder=$(fresh_copy)
start_game "$folder" 3 SDL_AUDIODRIVER=dummy
with_music="$folder/with_music.png"
screenshot "$with_music"
[ -n "$pid" ] && stop_program
for how in fifo folder device; do
    folder=$(fresh_copy)
    music="$folder/resources/jungle1.ogg"
    rm "$music"
    case $how in
    fifo) mkfifo "$music" ;;
    folder) mkdir "$music" ;;
    device) ln -s /dev/zero "$music" ;;
    esac
    start_game "$folder" 3 SDL_AUDIODRIVER=dummy
    if [ "$result" != running ]; then
        check "music as a $how: the game runs on ($result)" false
        continue
    fi
    screenshot "$folder/without_music.png"
    changed=$(differ_percent "$with_music" "$folder/without_music.png" %.2f)
    check "music as a $how: the game draws its first room ($changed% differs from a start with music)" \
        "$(awk -v c="$changed" 'BEGIN { exit !(c < 2) }' && echo true || echo false)"
    expect_runs_on "music as a $how"
done

# --- A broken first level leaves the game running ---
folder=$(fresh_copy)
rm "$folder/resources/level1"
runs_on "resources/level1 missing at start" "$folder" SDL_AUDIODRIVER=dummy
folder=$(fresh_copy)
damage "$folder/resources/level1" half
runs_on "resources/level1 cut short at start" "$folder" SDL_AUDIODRIVER=dummy

# --- A broken level at a room change keeps the room ---
# Level 1 gets one more exit record, on the spot where the player lands, so
# that walking left leads to level 0 at once (the last exit record wins).
add_exit_at_start() {
    python3 - "$1" <<'EOF'
import struct, sys
with open(sys.argv[1], "ab") as level:
    level.write(struct.pack("<3I", 2, 30, 213))
EOF
}

# Walks left into the exit and prints how much of the picture changed, in
# percent, between before and after.
walk_into_exit() {
    local folder=$1
    sleep 2.5
    screenshot "$folder/before.png"
    xdotool keydown a
    sleep 0.8
    xdotool keyup a
    sleep 1
    screenshot "$folder/after.png"
    differ_percent "$folder/before.png" "$folder/after.png"
}

folder=$(fresh_copy)
add_exit_at_start "$folder/resources/level1"
start_game "$folder" 1 SDL_AUDIODRIVER=dummy
if [ "$result" = running ]; then
    changed=$(walk_into_exit "$folder")
    check "with level 0 intact the exit changes the room ($changed% of the picture changed)" \
        "$([ "$changed" -ge 30 ] && echo true || echo false)"
    stop_program
else
    check "the game with an exit at the start runs ($result)" false
fi
for how in missing half level_count point_row long_object_list; do
    folder=$(fresh_copy)
    add_exit_at_start "$folder/resources/level1"
    if [ "$how" = missing ]; then
        rm "$folder/resources/level0"
    else
        damage "$folder/resources/level0" "$how"
    fi
    start_game "$folder" 1 SDL_AUDIODRIVER=dummy
    if [ "$result" != running ]; then
        check "level 0 $how: the game runs until the exit ($result)" false
        continue
    fi
    changed=$(walk_into_exit "$folder")
    check "level 0 $how: the exit keeps the room ($changed% of the picture changed)" \
        "$([ "$changed" -lt 10 ] && echo true || echo false)"
    expect_runs_on "level 0 $how, after the exit"
done

summary
