#!/usr/bin/env bash
# The README's pictures of the explorer in the real game: hanging from a
# shelf on either side, a pull-up, and standing over a floor's edge facing
# either way. Each scene is a small room (tools/assets/screens/*.room) put in
# as level 1 of a copy of resources/; the game runs on an X server of its
# own, driven by xdotool, and the screen is read with xwd.
#   tools/assets/game_screenshots.sh BUILD_DIR [OUT_DIR]   (default docs/)
# Run from the repository root after building (the game and build_rooms).
set -eu
build=$(realpath "$1")
out=$(realpath -m "${2:-docs}")
root=$(pwd)
if [ -z "${DISPLAY_OWNED:-}" ]; then
    exec env DISPLAY_OWNED=1 scripts/with_own_display.sh bash "$0" "$@"
fi
work=$(mktemp -d)
trap '[ -n "${KEEP_SHOTS:-}" ] && cp "$work"/*.png "$KEEP_SHOTS"; rm -rf "$work"' EXIT
mkdir -p "$out"

shot() { xwd -root -silent | convert xwd:- "png:$work/$1.png"; }
# crop NAME X Y W H: the room pixels (the view starts at 0, 0), 3 times larger
crop() { convert "$work/$1.png" -crop "$4x$5+$2+$3" +repage -scale 300% "$work/$1_crop.png"; }

run_room() {
    local folder=$work/$1
    mkdir -p "$folder/resources"
    for file in "$root"/resources/*; do ln -s "$file" "$folder/resources/"; done
    rm "$folder/resources/level1"
    "$build/tools/build_rooms" "$root/tools/assets/screens/$1.room" "$folder/resources/level1" >/dev/null
    (cd "$folder" && SDL_AUDIODRIVER=dummy exec "$build/game/game") >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 100); do
        xwininfo -root -tree 2>/dev/null | grep -q '640x480+' && break
        sleep 0.1
    done
    xdotool mousemove 600 100
    sleep 1.5 # the drop from the start position
}
stop_room() {
    kill -TERM "$pid"
    wait "$pid" || true
}

run_room ledge
# a high jump east from the start catches the shelf's west end
xdotool keydown d keydown w
sleep 0.33
xdotool keyup w keyup d
sleep 0.5
shot hang_right
xdotool key w
for i in 1 2 3 4 5 6; do shot "pull_$i"; done
sleep 3 # the climb-off throws the player back down to the floor
xdotool keydown d
sleep 2.5
xdotool keyup d
sleep 0.6
# from the wall, a high jump west catches the shelf's east end
xdotool keydown a keydown w
sleep 0.33
xdotool keyup w keyup a
sleep 0.5
shot hang_left
stop_room

run_room edge_right
shot edge_right
stop_room

run_room edge_left
xdotool keydown a
sleep 0.03
xdotool keyup a
sleep 0.8
shot edge_left
stop_room

crop hang_right 0 330 120 90
crop hang_left 130 330 120 90
crop edge_right 0 244 100 80
crop edge_left 0 244 100 80
convert -background "#000033" \( "$work/hang_right_crop.png" "$work/hang_left_crop.png" +append \) \
    \( "$work/edge_right_crop.png" -gravity center -extent 360x240 \
       "$work/edge_left_crop.png" -gravity center -extent 360x240 +append \) \
    -append "$out/art_in_game.png"
for i in 1 2 3 4 5 6; do crop "pull_$i" 0 320 80 100; done
convert "$work"/pull_[1-6]_crop.png +append "$out/art_pull_up.png"
echo "wrote $out/art_in_game.png and $out/art_pull_up.png"
