#!/usr/bin/env bash
# The real game under real X input, on an X server of its own (run it through
# scripts/with_own_display.sh): it starts, runs and faces where it walks,
# jumps, switches to the pistol and aims it at the pointer, comes back down
# after both buttons are pressed at once in the air, and ends with
# status 0 on SIGTERM; SDL's disk audio driver records the landing, the
# silence of standing and the jump; removing any one sprite ends it with
# status 0 at start. The run uses stand-in resources of known colours and
# tones (tests/fixtures/game/make_stand_ins.py) so the screenshots and the
# recording can be read by a script; the shipped resources, when complete,
# are started too and their screenshots kept for people to look at.
#   e2e_game.sh GAME_BINARY [OUTPUT_DIR]
set -u
game=$(realpath "$1")
. "$(dirname "$0")/e2e_lib.sh"
out=${2:-$(mktemp -d)}
mkdir -p "$out"
checks="$root/tests/fixtures/game/e2e_checks.py"

# A working folder whose resources/ links every file of $1 except $2.
farm() {
    local from=$1 without=${2:-} folder
    folder=$(mktemp -d -p "$work")
    mkdir "$folder/resources"
    for file in "$from"/*; do
        [ "$(basename "$file")" = "$without" ] && continue
        ln -s "$(realpath "$file")" "$folder/resources/"
    done
    echo "$folder"
}

# The screen kept as $out/NAME.png, and as raw RGB for box.
shot() {
    screenshot "$out/$1.png"
    convert "$out/$1.png" -depth 8 "rgb:$work/$1.rgb"
}

# "x0 y0 x1 y1 count" of a stand-in colour in a screenshot, or "none".
box() {
    local name=$1
    shift
    python3 "$checks" box "$work/$name.rgb" "$@"
}
centre_x() { awk '{ if ($1 == "none") print -1; else print int(($1 + $3) / 2) }'; }
centre_y() { awk '{ if ($1 == "none") print -1; else print int(($2 + $4) / 2) }'; }
bottom() { awk '{ if ($1 == "none") print -1; else print $4 }'; }

# Stand-in colours (make_stand_ins.py).
STAND_MELEE="255 0 255"
RUN_MELEE="255 128 0"
STAND_PISTOL="0 255 255"
JUMP_PISTOL="128 255 0"
JUMP_MELEE="255 255 0"
ATTACK="255 0 0"
FRONT="40 40 40"
ARM="0 255 0"
MUZZLE="0 120 0"
HEAD="255 200 150"
FLOOR_Y=448

if ! xwd -root -silent >/dev/null 2>&1; then
    echo "FAILED: no X display at '${DISPLAY:-}'"
    echo "0 passed, 1 failed"
    exit 1
fi

stand_ins="$work/stand_ins"
python3 "$root/tests/fixtures/game/make_stand_ins.py" "$stand_ins"
[ ! -e "$stand_ins/jungle1.ogg" ] || fail "the stand-ins must not hold the music"

# --- One scripted session with the disk audio driver recording ---
session=$(farm "$stand_ins")
recording="$work/recording.raw"
(cd "$session" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$recording" SDL_DISKAUDIODELAY=46 \
    exec "$game") >"$out/session.log" 2>&1 &
pid=$!
xdotool mousemove 600 100
# Start-up and the drop to the floor; a loaded machine may take a while.
for _ in $(seq 20); do
    sleep 0.5
    shot standing
    stand=$(box standing $STAND_MELEE $RUN_MELEE)
    [ "$(echo "$stand" | bottom)" -eq $((FLOOR_Y - 1)) ] && break
done
sleep 0.5
check "the player stands on the floor after the drop ($stand)" \
    "$([ "$(echo "$stand" | bottom)" -eq $((FLOOR_Y - 1)) ] && echo true || echo false)"
front=$(box standing $FRONT)
check "standing, it faces right, the way it entered" \
    "$([ "$(echo "$front" | centre_x)" -gt "$(echo "$stand" | centre_x)" ] && echo true || echo false)"

xdotool keydown d
sleep 1
shot running_right
xdotool keyup d
running=$(box running_right $RUN_MELEE)
check "D held for a second moves the player right ($stand -> $running)" \
    "$([ "$(echo "$running" | centre_x)" -gt $(($(echo "$stand" | centre_x) + 50)) ] && echo true || echo false)"
front=$(box running_right $FRONT)
check "running right, it faces right" \
    "$([ "$(echo "$front" | centre_x)" -gt "$(echo "$running" | centre_x)" ] && echo true || echo false)"
sleep 0.8
xdotool keydown a
sleep 0.6
shot running_left
xdotool keyup a
running=$(box running_left $RUN_MELEE)
front=$(box running_left $FRONT)
check "running left, it faces left" \
    "$([ "$(echo "$running" | centre_x)" -ge 0 ] && [ "$(echo "$front" | centre_x)" -lt "$(echo "$running" | centre_x)" ] && echo true || echo false)"
sleep 1.2

shot before_switch
body=$(box before_switch $STAND_MELEE $RUN_MELEE)
xdotool click 3
sleep 0.3
# The pointer above the player and away from it, to the left where there is
# room on the screen, else to the right.
px=$(echo "$body" | centre_x)
py=$(echo "$body" | centre_y)
if [ "$px" -ge 110 ]; then aim_x=$((px - 100)); else aim_x=$((px + 150)); fi
aim_y=$((py - 100))
xdotool mousemove "$aim_x" "$aim_y"
sleep 0.3
shot pistol
pistol=$(box pistol $STAND_PISTOL)
check "the right button changes the drawn body to the pistol's ($body -> $pistol)" \
    "$([ "$px" -ge 0 ] && [ "$(box pistol $STAND_MELEE)" = none ] && [ "$pistol" != none ] && [ "$(box pistol $HEAD)" != none ] && echo true || echo false)"
arm=$(box pistol $ARM $MUZZLE)
muzzle=$(box pistol $MUZZLE)
arm_x=$(echo "$arm" | centre_x)
muzzle_x=$(echo "$muzzle" | centre_x)
check "the arm points at the pointer at ($aim_x, $aim_y): arm $arm, muzzle $muzzle" \
    "$([ "$arm" != none ] && [ $(((muzzle_x - arm_x) * (aim_x - px))) -gt 0 ] && [ "$(echo "$muzzle" | centre_y)" -lt "$(echo "$arm" | centre_y)" ] && echo true || echo false)"

xdotool keydown w
for _ in 1 2 3 4; do
    sleep 0.1
    shot jumping
    jump=$(box jumping $JUMP_PISTOL)
    [ "$jump" != none ] && [ "$(echo "$jump" | bottom)" -lt $((FLOOR_Y - 20)) ] && break
done
xdotool keyup w
check "W makes the player jump ($jump)" \
    "$([ "$jump" != none ] && [ "$(echo "$jump" | bottom)" -lt $((FLOOR_Y - 20)) ] && echo true || echo false)"
sleep 1.5
shot landed
check "and it lands again" \
    "$([ "$(box landed $STAND_PISTOL | bottom)" -eq $((FLOOR_Y - 1)) ] && echo true || echo false)"

# With the pistol in the air, the right button and then the left in one
# event batch: the switch to the melee weapon must not let a swing start up
# there, which would hold the player in the air for good.
xdotool keydown w
sleep 0.15
shot both_buttons_rising
# Pressed in one xdotool call without its click delay, both presses reach
# the game well within one frame.
xdotool mousedown 3 mousedown 1 mouseup 3 mouseup 1
xdotool keyup w
sleep 1.5
shot both_buttons_after
rising=$(box both_buttons_rising $JUMP_PISTOL)
feet=$(box both_buttons_after $STAND_MELEE $RUN_MELEE $JUMP_MELEE $ATTACK | bottom)
check "both buttons at once in the air ($rising): the feet come back to the floor ($feet)" \
    "$([ "$rising" != none ] && [ "$feet" -eq $((FLOOR_Y - 1)) ] && echo true || echo false)"
xdotool keydown a
sleep 0.5
xdotool keyup a
sleep 1
shot both_buttons_walk
walked=$(box both_buttons_walk $STAND_MELEE $RUN_MELEE $JUMP_MELEE $ATTACK)
front=$(box both_buttons_walk $FRONT)
check "and A still turns it left on the floor ($walked)" \
    "$([ "$(echo "$walked" | bottom)" -eq $((FLOOR_Y - 1)) ] && [ "$(echo "$front" | centre_x)" -ge 0 ] && [ "$(echo "$front" | centre_x)" -lt "$(echo "$walked" | centre_x)" ] && echo true || echo false)"

expect_clean_quit "the scripted session"

# The recording: the landing first, then a silence while the player stands,
# later the footsteps of the run and, after them, the jump.
python3 "$checks" sounds "$recording" >"$out/sounds.txt"
# A lone 50 ms window of "mixed" is a sound's edge cut by the window grid (it
# shows up when a loaded machine shifts the mixer's buffers), not a sound.
sounds=$(awk '($3 != "silence" || $2 - $1 >= 0.5) && ($3 != "mixed" || $2 - $1 > 0.06)' "$out/sounds.txt" | awk '{ print $3 }' | uniq | tr '\n' ' ')
echo "recording: $sounds"
first=$(awk '$3 != "silence" { print $3; exit }' "$out/sounds.txt")
check "the first sound recorded is the landing ($first)" \
    "$([ "$first" = land ] && echo true || echo false)"
check "standing after the landing is silent, then come footsteps and later the jump" \
    "$(echo "$sounds" | grep -Eq '^(silence )?land silence .*footstep .*jump' && echo true || echo false)"

# --- Any one sprite missing ends the game at start with status 0 ---
sprites="arch_stand_sw arch_stand_no_arm arch_run_sw arch_run_no_arm arch_jump_sw
    arch_jump_no_arm arch_at_sw arch_hang arch_arm_pistol arch_head pistol_bullet dog_idle dog_run"
for sprite in $sprites; do
    folder=$(farm "$stand_ins" "$sprite.tga")
    (cd "$folder" && SDL_AUDIODRIVER=dummy timeout 20 "$game") >/dev/null 2>&1
    status=$?
    check "without $sprite.tga the game ends at start with status 0 (status $status)" \
        "$([ "$status" -eq 0 ] && echo true || echo false)"
done

# --- The shipped resources, when they are all there: started for a look ---
complete=true
for sprite in $sprites cave_tiles jungle_tiles; do
    [ -e "$root/resources/$sprite.tga" ] || complete=false
done
if [ "$complete" = true ]; then
    (cd "$root" && SDL_AUDIODRIVER=dummy exec "$game") >/dev/null 2>&1 &
    pid=$!
    sleep 2.5
    xdotool mousemove 400 200
    shot shipped_standing
    xdotool keydown d
    sleep 0.8
    shot shipped_running
    xdotool keyup d
    xdotool click 3
    sleep 0.5
    shot shipped_pistol
    expect_clean_quit "with the shipped resources"
else
    echo "note: the shipped sprites are not all there yet; only the stand-ins were run"
fi

echo "screenshots in $out"
summary
