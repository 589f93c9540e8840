#include "PlayerClass.h"

#include "globals.h"
#include "gmath.h"
#include "graphic_functions_game.h"
#include "terrain_functions.h"

#include <SDL.h>
#include <cmath>
#include <cstring>

namespace {
constexpr uint8_t BODY_FRAME_SIZE = 64;
constexpr uint8_t HEAD_SIZE = 16;
constexpr uint8_t ARM_FRAME_WIDTH = 20;
constexpr uint8_t ARM_FRAME_HEIGHT = 6;
constexpr uint32_t ARM_TEXTURE_SIZE = 32;
// The 64-pixel body frame sits this far left of the box's left edge.
constexpr int BODY_OFFSET_X = 18;
// Hanging, the body is drawn this much lower (and right when on the left).
constexpr int HANG_DRAW_SHIFT = 4;
constexpr int HEAD_OFFSET_Y = 10;
constexpr int HEAD_OFFSET_RIGHT = 8;
constexpr int HEAD_OFFSET_LEFT = 4;
constexpr int ARM_OFFSET_RIGHT = 10;
constexpr int ARM_OFFSET_LEFT = 18;
constexpr int ARM_OFFSET_Y = 22;
// The landing sound is full at a fall of 10 pixels per frame divided by this.
constexpr double LANDING_SCALE = 10.0;

struct SpriteShape {
    uint8_t image_number;
    uint8_t image_speed;
    int texture_width;
    int texture_height;
};

// Indexed by request; requests 1, 3 and 5 are never made.
constexpr SpriteShape SPRITE_SHAPES[] = {
    {1, 1, 64, 64},    // 0 standing
    {0, 0, 0, 0},      //
    {9, 2, 1024, 64},  // 2 running
    {0, 0, 0, 0},      //
    {2, 4, 128, 64},   // 4 in the air
    {0, 0, 0, 0},      //
    {13, 4, 1024, 64}, // 6 melee attack (13 - weapon frames)
    {10, 3, 1024, 64}, // 7 hanging and pulling up
};

bool is_request(uint8_t n) {
    return n == SPRITE_STAND || n == SPRITE_RUN || n == SPRITE_AIR || n == SPRITE_ATTACK ||
           n == SPRITE_HANG;
}

// No key-state array (a harness without SDL) holds no key.
bool held(const uint8_t* keys, int key) {
    return keys != nullptr && keys[key] != 0;
}
} // namespace

Player::Player() {
    set_sprite(SPRITE_STAND);
}

int Player::get_image_index() const {
    return static_cast<int>(std::lround(image_index));
}

void Player::set_my_triangles(const Triangle* terrain, uint32_t triangle_count) {
    set_triangles(terrain, my_triangles, x, y, static_cast<int8_t>(width),
                  static_cast<int8_t>(height), triangle_count);
}

bool Player::can_move(const Triangle* terrain, int nx, int ny) {
    return !walk_budget.spent() &&
           box_can_move(terrain, my_triangles, x, y, width, height, nx, ny, walk_budget.steps());
}

bool Player::pl_place_free(const Triangle* terrain, int nx, int ny) const {
    return !walk_budget.spent() &&
           box_place_free(terrain, my_triangles, x, y, width, height, nx, ny, walk_budget.steps());
}

bool Player::probe_free(const Triangle* terrain, int corner) const {
    if (walk_budget.spent() || box_outside_open_space(my_triangles)) {
        return false;
    }
    int corner_x, corner_y;
    box_corner(corner, x, y, width, height, &corner_x, &corner_y);
    return place_free(terrain, as_room(corner_x), as_room(corner_y), as_room(corner_x),
                      as_room(corner_y + PLAYER_PROBE_DEPTH), my_triangles[corner],
                      walk_budget.steps());
}

Player::LedgeProbe Player::probe_ledge(const Triangle* terrain, int corner) const {
    if (walk_budget.spent()) {
        return LedgeProbe::Unknown;
    }
    const uint64_t before = walk_budget.taken();
    if (probe_free(terrain, corner)) {
        return LedgeProbe::Clear;
    }
    // A walk that took its whole bound went round in circles (a loop in the
    // neighbour words), and one the budget cut short ended nowhere: neither
    // "not free" is a ledge.
    return walk_budget.spent() ||
                   walk_budget.taken() - before >= static_cast<uint64_t>(MAX_WALK_STEPS)
               ? LedgeProbe::Unknown
               : LedgeProbe::Ledge;
}

bool Player::on_ground(const Triangle* terrain) const {
    return !probe_free(terrain, CORNER_BOTTOM_RIGHT) || !probe_free(terrain, CORNER_BOTTOM_LEFT);
}

bool Player::on_ground(const Triangle* terrain, Halves* halves) {
    return halves != nullptr ? halves->footing(*this, terrain) : on_ground(terrain);
}

bool Player::pl_place_free(const Triangle* terrain, int nx, int ny, Halves* halves) {
    return halves != nullptr ? halves->place_free_at(*this, terrain, nx, ny)
                             : pl_place_free(terrain, nx, ny);
}

void Player::move(const uint8_t* keys, const Triangle* terrain, uint32_t triangle_count,
                  Halves* halves) {
    walk_budget.start_frame(PLAYER_FRAME_WALK_STEPS);
    if (my_triangles[0] == -1) {
        set_my_triangles(terrain, triangle_count);
    }
    find_rows_of_corners_in_rock(terrain, triangle_count, my_triangles, x, y, width, height);
    // A free player never climbs off: that needs the hang sprite at the
    // frame's start. So its sprite may follow its vertical move at once.
    const bool kept = halves != nullptr && !attacking && !hanging() && sprite_index != SPRITE_HANG;
    if (!attacking && !hanging()) {
        read_run_keys(keys);
    }
    if (kept) {
        move_horizontally(terrain, halves);
        halves->down(*this, terrain);
        return;
    }
    if (!hanging()) {
        move_horizontally(terrain, nullptr);
        if (!attacking) {
            move_vertically(terrain);
        }
    }
    if (sprite_index == SPRITE_HANG && static_cast<int>(image_index) == PLAYER_CLIMB_OFF_FRAME) {
        climb_off(terrain);
    }
    update_sprite(terrain);
}

Player::AcrossPart Player::across_part() const {
    return {x,         y,
            hspeed,    {my_triangles[0], my_triangles[1], my_triangles[2], my_triangles[3]},
            facing,    animated,
            hanging_l, hanging_r};
}

void Player::set_across_part(const AcrossPart& part) {
    x = part.x;
    y = part.y;
    hspeed = part.hspeed;
    std::memcpy(my_triangles, part.rows, sizeof my_triangles);
    facing = part.facing;
    animated = part.animated;
    hanging_l = part.hanging_l;
    hanging_r = part.hanging_r;
}

void Player::read_run_keys(const uint8_t* keys) {
    hspeed = steer(hspeed, held(keys, SDLK_d), held(keys, SDLK_a), PLAYER_ACCELERATION,
                   PLAYER_FRICTION, PLAYER_MAX_SPEED);
}

Player::AcrossPixel Player::walk_across_pixel(const Triangle* terrain, int step) {
    const int rise = box_climb(terrain, my_triangles, x, y, width, height, step,
                               PLAYER_CLIMB_HEIGHTS, walk_budget.steps());
    if (rise >= 0) {
        set_xy(x + step, y - rise);
    }
    // A failed grab puts the speed back as it found it, a grab zeroes it:
    // either way the move's own charge for the pixel may come after.
    check_hanging(terrain);
    return {rise < 0 ? PLAYER_CLIMB_HEIGHTS : rise, rise >= 0};
}

void Player::move_horizontally(const Triangle* terrain, Halves* halves) {
    if (hspeed == 0) {
        return;
    }
    const int step = hspeed > 0 ? 1 : -1;
    facing = hspeed > 0;
    bool moved = false;
    // The condition reads the changing speed: friction and a grab end it early.
    for (int pixel = 0; step > 0 ? hspeed > pixel : -hspeed > pixel; ++pixel) {
        const AcrossPixel done = halves != nullptr ? halves->across_pixel(*this, terrain, step)
                                                   : walk_across_pixel(terrain, step);
        hspeed = pay_for_refused_heights(hspeed, done.refused, PLAYER_CLIMB_COST);
        moved = moved || done.rose;
        if (!moved || hanging()) {
            hspeed = 0;
        }
    }
    if (moved && on_ground(terrain, halves) && !mysound.sound_is_playing(SOUND_FOOTSTEP)) {
        mysound.play_sound(SOUND_FOOTSTEP);
    }
}

void Player::land() {
    int steps = static_cast<int>(LANDING_SCALE / vspeed);
    if (steps < 1) {
        steps = 1;
    }
    mysound.sound_set_volume(SOUND_LAND, static_cast<uint8_t>(SOUND_FULL_VOLUME / steps));
    mysound.play_sound(SOUND_LAND);
    vspeed = 0;
}

void Player::move_vertically(const Triangle* terrain) {
    // The fall goes on even when this grabs a ledge; hanging stops it next frame.
    check_hanging(terrain);
    if (vspeed > 0) {
        for (int pixel = 0; vspeed > pixel; ++pixel) {
            if (can_move(terrain, x, y + 1)) {
                set_y(y + 1);
            } else {
                land();
            }
        }
    } else {
        for (int pixel = 0; pixel > vspeed; --pixel) {
            if (can_move(terrain, x, y - 1)) {
                set_y(y - 1);
            } else {
                vspeed = 0;
            }
        }
    }
    if (pl_place_free(terrain, x, y + 1)) {
        vspeed = gmath::min(2, vspeed + GRAVITY, MAX_FALL_SPEED);
    }
    vspeed = gmath::min(2, vspeed, VERTICAL_SPEED_LIMIT);
}

void Player::jump(const uint8_t* keys, const Triangle* terrain, Halves* halves) {
    if (!on_ground(terrain, halves)) {
        return;
    }
    vspeed = held(keys, SDLK_w) ? PLAYER_HIGH_JUMP_SPEED : PLAYER_LOW_JUMP_SPEED;
    mysound.play_sound(SOUND_JUMP);
}

bool Player::push_off_ledge(const Triangle* terrain, int corner, int step) {
    for (int pushed = 0; pushed < PLAYER_MAX_PUSH_STEPS; ++pushed) {
        if (!can_move(terrain, x + step, y)) {
            return false;
        }
        set_x(x + step);
        const LedgeProbe probe = probe_ledge(terrain, corner);
        if (probe != LedgeProbe::Ledge) {
            return probe == LedgeProbe::Clear;
        }
    }
    return false;
}

bool Player::grab_ledge(const Triangle* terrain, int corner, int away, bool facing_right) {
    const int start_x = x;
    const double start_hspeed = hspeed;
    const bool start_animated = animated;
    const bool start_facing = facing;
    int start_rows[BOX_CORNERS];
    std::memcpy(start_rows, my_triangles, sizeof start_rows);
    hspeed = 0;
    animated = false;
    facing = facing_right;
    // Away from the ledge until the corner clears its edge, then one pixel
    // back so that the corner rests over the edge.
    if (push_off_ledge(terrain, corner, away)) {
        if (can_move(terrain, x - away, y)) {
            set_x(x - away);
        }
        return true;
    }
    // Wedged between the ledge and a wall the corner can never clear the
    // edge; a grab there could never be left again, so it does not happen.
    x = start_x;
    hspeed = start_hspeed;
    animated = start_animated;
    facing = start_facing;
    std::memcpy(my_triangles, start_rows, sizeof start_rows);
    return false;
}

void Player::check_hanging(const Triangle* terrain) {
    hanging_r = probe_ledge(terrain, CORNER_TOP_RIGHT) == LedgeProbe::Ledge &&
                grab_ledge(terrain, CORNER_TOP_RIGHT, -1, true);
    hanging_l = probe_ledge(terrain, CORNER_TOP_LEFT) == LedgeProbe::Ledge &&
                grab_ledge(terrain, CORNER_TOP_LEFT, 1, false);
}

void Player::climb_off(const Triangle* terrain) {
    const int away = static_cast<int>(hanging_l) - static_cast<int>(hanging_r);
    for (int pushed = 0; hanging() && pushed < PLAYER_MAX_PUSH_STEPS; ++pushed) {
        const int step = static_cast<int>(hanging_l) - static_cast<int>(hanging_r);
        const int before = x;
        // Hanging on both sides there is no way off, and a blocked step or a
        // grab back to where the step began makes no progress: the pull-up is
        // abandoned and the player hangs still until W is pressed again.
        if (step == 0 || !can_move(terrain, x + step, y)) {
            break;
        }
        set_x(x + step);
        check_hanging(terrain);
        if (x == before) {
            break;
        }
    }
    if (hanging()) {
        animated = false;
        image_index = 0;
        return;
    }
    if (can_move(terrain, x + PLAYER_CLIMB_OFF_STEP * away, y)) {
        set_x(x + PLAYER_CLIMB_OFF_STEP * away);
    }
    if (can_move(terrain, x, y - PLAYER_CLIMB_OFF_STEP)) {
        set_y(y - PLAYER_CLIMB_OFF_STEP);
        vspeed = PLAYER_HIGH_JUMP_SPEED;
    }
}

bool Player::set_sprite(uint8_t n) {
    if (sprite_index == n + weapon || (sprite_index == SPRITE_HANG && n == SPRITE_HANG)) {
        return false;
    }
    image_index = 0;
    if (is_request(n)) {
        const SpriteShape& shape = SPRITE_SHAPES[n];
        const bool hang = n == SPRITE_HANG;
        sprite_index = static_cast<int8_t>(hang ? n : n + weapon);
        image_number = static_cast<uint8_t>(n == SPRITE_ATTACK ? shape.image_number - weapon
                                                               : shape.image_number);
        image_speed = shape.image_speed;
        frame_width = BODY_FRAME_SIZE;
        frame_height = BODY_FRAME_SIZE;
        texture_width = shape.texture_width;
        texture_height = shape.texture_height;
    }
    return true;
}

void Player::update_sprite(const Triangle* terrain) {
    const bool in_the_air = !hanging() && probe_free(terrain, CORNER_BOTTOM_RIGHT) &&
                            probe_free(terrain, CORNER_BOTTOM_LEFT);
    if (hanging() || in_the_air) {
        // Only the attack sprite, shown on the ground, ends a swing: one that
        // finds the player off the ground could never finish, and would hold
        // the player still in the air.
        attacking = false;
    }
    if (hanging()) {
        set_sprite(SPRITE_HANG);
    } else if (in_the_air) {
        set_sprite(SPRITE_AIR);
        animated = false;
        image_index = vspeed < 0 ? 0 : 1;
    } else {
        animated = true;
        if (hspeed != 0) {
            set_sprite(SPRITE_RUN);
        } else if (attacking) {
            set_sprite(SPRITE_ATTACK);
        } else {
            set_sprite(SPRITE_STAND);
        }
    }
}

void Player::animate() {
    if (sprite_index == SPRITE_ATTACK + weapon &&
        static_cast<int>(image_index) == PLAYER_ATTACK_END_FRAME) {
        attacking = false;
    }
    image_index = advance_animation(image_index, image_speed, image_number, animated);
}

void Player::show(int mouse_x, int mouse_y, int camera_x, int camera_y) {
    animate();
    draw(mouse_x, mouse_y, camera_x, camera_y);
}

void Player::draw(int mouse_x, int mouse_y, int camera_x, int camera_y) const {
    draw_body();
    if (weapon == WEAPON_PISTOL && !hanging()) {
        draw_head_and_arm(arm_rotation(mouse_x, mouse_y, camera_x, camera_y));
    }
}

int Player::arm_rotation(int mouse_x, int mouse_y, int camera_x, int camera_y) const {
    // The pointer on the player's own centre has no direction; the helper
    // answers 0 (straight right) for it.
    const double direction = gmath::point_direction(x, y, mouse_x + camera_x, mouse_y + camera_y);
    return static_cast<int>(gmath::radtodeg(direction));
}

void Player::draw_body() const {
    const int half_width = width / 2;
    const int half_height = height / 2;
    Draw_Texture(mysprite.get(static_cast<unsigned>(sprite_index)),
                 x - half_width - BODY_OFFSET_X + HANG_DRAW_SHIFT * static_cast<int>(hanging_l),
                 y - half_height + HANG_DRAW_SHIFT * static_cast<int>(hanging()), frame_width,
                 frame_height, static_cast<uint32_t>(texture_width),
                 static_cast<uint32_t>(texture_height), static_cast<uint8_t>(image_index), facing,
                 0);
}

void Player::draw_head_and_arm(int rotation) const {
    const int half_width = width / 2;
    const int half_height = height / 2;
    // Running, the head sits one pixel higher and one further back.
    const int running = sprite_index == SPRITE_RUN + weapon ? 1 : 0;
    const int head_x = facing ? x - half_width + HEAD_OFFSET_RIGHT - running
                              : x - half_width + HEAD_OFFSET_LEFT + running;
    Draw_Texture(mysprite.get(SPRITE_HEAD), head_x, y - half_height + HEAD_OFFSET_Y - running,
                 HEAD_SIZE, HEAD_SIZE, HEAD_SIZE, HEAD_SIZE, 0, facing, 0);
    const int arm_y = y - half_height + ARM_OFFSET_Y;
    if (facing) {
        Draw_Texture(mysprite.get(SPRITE_PISTOL_ARM), x - half_width + ARM_OFFSET_RIGHT, arm_y,
                     ARM_FRAME_WIDTH, ARM_FRAME_HEIGHT, ARM_TEXTURE_SIZE, ARM_TEXTURE_SIZE, 0, true,
                     rotation);
        return;
    }
    // A mirrored cell drawn with a rotation is flipped top to bottom instead of
    // left to right; rotation 0 would skip that path, so the arm never uses it
    // and the pistol is never drawn mirrored against the aim.
    Draw_Texture(mysprite.get(SPRITE_PISTOL_ARM), x - half_width + ARM_OFFSET_LEFT, arm_y,
                 ARM_FRAME_WIDTH, ARM_FRAME_HEIGHT, ARM_TEXTURE_SIZE, ARM_TEXTURE_SIZE, 0, false,
                 rotation == 0 ? 1 : rotation);
}

void Player::switch_weapons() {
    if (attacking) {
        return;
    }
    weapon = weapon == WEAPON_MELEE ? WEAPON_PISTOL : WEAPON_MELEE;
}

void Player::set_attacking(bool value) {
    // A swing begun on a ledge could never end (only the ground's attack
    // sprite ends it), so a hanging player does not swing; nor does one that
    // has just let go and still shows the hang sprite.
    if (attacking || weapon != WEAPON_MELEE || hanging() || sprite_index == SPRITE_HANG) {
        return;
    }
    // The sprite follows a weapon switch only at the next update, so a switch
    // earlier in the same event batch leaves the other weapon's in-air sprite.
    const bool in_the_air =
        sprite_index == SPRITE_AIR + WEAPON_MELEE || sprite_index == SPRITE_AIR + WEAPON_PISTOL;
    attacking = value && gmath::abs(hspeed) <= PLAYER_ATTACK_MAX_SPEED && !in_the_air;
    if (attacking) {
        image_index = 0;
        hspeed = 0;
    }
}
