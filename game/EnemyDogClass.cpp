/*
 * Runs one enemy dog per frame: it looks for the player, chases or brakes, climbs small steps,
 * falls, bleeds when struck and draws itself. move decides whether the player is seen and hands
 * two chase flags to move_chasing, which changes speed first and position second, one pixel at a
 * time. Sight and movement draw on the same walk_budget, refilled at the start of move.
 * my_triangles holds the terrain rows of the box corners, where the sight line and the movement
 * tests begin. Drawing is separate and advances the animation itself.
 */
#include "EnemyDogClass.h"

#include "globals.h"
#include "gmath.h"
#include "graphic_functions_game.h"
#include "terrain_functions.h"

namespace {
// One sprite sheet. The four idle frames of 32 pixels fill a 128-pixel texture; the five running
// frames of 35 take 175 of 256.
struct DogSprite {
    uint8_t image_number;
    uint8_t image_speed;
    uint8_t frame_width;
    uint8_t frame_height;
    int texture_width;
    int texture_height;
};
} // namespace

// The running frames are 35 pixels wide, not 32.
constexpr DogSprite DOG_IDLE = {4, 1, 32, 32, 128, 32};
constexpr DogSprite DOG_RUN = {5, 3, 35, 32, 256, 32};

// The sheet fields are filled only if sprite_index starts out different from DOG_SPRITE_IDLE,
// because set_sprite returns early on a match.
EnemyDog::EnemyDog() {
    set_sprite(DOG_SPRITE_IDLE);
}

// Speed, facing and my_triangles keep their earlier values.
void EnemyDog::create(int new_x, int new_y) {
    destroyed = false;
    x = new_x;
    y = new_y;
}

void EnemyDog::set_x(int new_x, const Triangle*) {
    x = new_x;
}
void EnemyDog::set_y(int new_y, const Triangle*) {
    y = new_y;
}
void EnemyDog::set_xy(int new_x, int new_y, const Triangle*) {
    x = new_x;
    y = new_y;
}

void EnemyDog::set_my_triangles(const Triangle* terrain, uint32_t triangle_count) {
    set_triangles(terrain, my_triangles, x, y, static_cast<int8_t>(width),
                  static_cast<int8_t>(height), triangle_count);
}

// A spent budget counts as blocked, so for the rest of that frame the dog stays put instead of
// moving untested.
bool EnemyDog::can_move(const Triangle* terrain, int nx, int ny) {
    return !walk_budget.spent() &&
           box_can_move(terrain, my_triangles, x, y, width, height, nx, ny, walk_budget.steps());
}

// Gives false when the sprite is already showing, which lets its animation run on instead of
// restarting every frame.
bool EnemyDog::set_sprite(uint8_t n) {
    if (sprite_index == static_cast<int8_t>(n)) {
        return false;
    }
    // Frame 4 of the run would lie past the end of the four idle frames.
    image_index = 0;
    const DogSprite* row = nullptr;
    if (n == DOG_SPRITE_IDLE) {
        row = &DOG_IDLE;
    } else if (n == DOG_SPRITE_RUN) {
        row = &DOG_RUN;
    }
    if (row != nullptr) {
        sprite_index = static_cast<int8_t>(n);
        image_number = row->image_number;
        image_speed = row->image_speed;
        frame_width = row->frame_width;
        frame_height = row->frame_height;
        texture_width = row->texture_width;
        texture_height = row->texture_height;
    }
    return true;
}

void EnemyDog::move(const Triangle* terrain, uint32_t triangle_count) {
    // Must come before the sight test, which already spends steps.
    walk_budget.start_frame(DOG_FRAME_WALK_STEPS);
    const int player_x = myplayer.get_x();
    const int player_y = myplayer.get_y();
    // From outside the open space the dog sees nothing.
    const bool seen = !box_outside_open_space(my_triangles) &&
                      line_free(terrain, static_cast<uint32_t>(x - width / 2),
                                static_cast<uint32_t>(y - height / 2),
                                static_cast<uint32_t>(player_x), static_cast<uint32_t>(player_y),
                                static_cast<uint32_t>(my_triangles[0]), walk_budget.steps());
    // Strict on both sides: at exactly DOG_CHASE_DISTANCE the dog brakes.
    const bool chase_right = seen && player_x > x + DOG_CHASE_DISTANCE;
    const bool chase_left = seen && player_x < x - DOG_CHASE_DISTANCE;
    move_chasing(terrain, triangle_count, chase_right, chase_left);
}

void EnemyDog::move_chasing(const Triangle* terrain, uint32_t triangle_count, bool chase_right,
                            bool chase_left) {
    // The corner rows have to be settled before any step, since box_climb and can_move start from
    // them.
    find_rows_of_corners_in_rock(terrain, triangle_count, my_triangles, x, y, width, height);
    // Towards a seen player beyond the chase distance, otherwise braking.
    hspeed = steer(hspeed, chase_right, chase_left, DOG_ACCELERATION, DOG_BRAKING, DOG_MAX_SPEED);
    move_horizontally(terrain);
    fall(terrain);
    // Gravity is added after the fall, so it first moves the dog in the next frame, and only if
    // there is room below.
    if (can_move(terrain, x, y + 1)) {
        vspeed = gmath::min(2, vspeed + GRAVITY, MAX_FALL_SPEED);
    }
    vspeed = gmath::min(2, vspeed, VERTICAL_SPEED_LIMIT);
    being_hurt();
    update_sprite(terrain);
}

// Tries the pixel beside the dog at up to ten heights; each refused height
// costs speed. True when the dog moved.
bool EnemyDog::step_aside(const Triangle* terrain, int dx) {
    const int rise = box_climb(terrain, my_triangles, x, y, width, height, dx, DOG_CLIMB_HEIGHTS,
                               walk_budget.steps());
    // Paid before the result is checked: a wall costs all DOG_CLIMB_HEIGHTS, while a rise of 3
    // costs three refused heights.
    hspeed = pay_for_refused_heights(hspeed, rise < 0 ? DOG_CLIMB_HEIGHTS : rise, DOG_CLIMB_COST);
    if (rise < 0) {
        return false;
    }
    set_xy(x + dx, y - rise, terrain);
    return true;
}

// One pixel at a time; the loop reads the changing speed, so the climbing
// cost ends it early. Only a frame without any pixel moved stops the dog.
void EnemyDog::move_horizontally(const Triangle* terrain) {
    bool moved = false;
    if (hspeed > 0) {
        facing = true;
        // A speed that stays 3 tries three pixels, at i = 0, 1 and 2.
        for (int i = 0; hspeed > i; ++i) {
            moved = step_aside(terrain, 1) || moved;
            if (!moved) {
                // Reached only when the first pixel is refused; zero speed also ends the loop.
                hspeed = 0;
            }
        }
    } else if (hspeed < 0) {
        facing = false;
        for (int i = 0; i > hspeed; --i) {
            moved = step_aside(terrain, -1) || moved;
            if (!moved) {
                hspeed = 0;
            }
        }
    }
}

// The dog only ever falls: nothing makes its vertical speed negative.
void EnemyDog::fall(const Triangle* terrain) {
    for (int i = 0; vspeed > i; ++i) {
        if (can_move(terrain, x, y + 1)) {
            set_y(y + 1, terrain);
        } else {
            // Landing clears the speed, which ends the loop too.
            vspeed = 0;
        }
    }
}

void EnemyDog::animate() {
    image_index = advance_animation(image_index, image_speed, image_number, animated);
}

void EnemyDog::show(const Triangle*) {
    animate();
    draw();
}

void EnemyDog::draw() const {
    Draw_Texture(mysprite.get(static_cast<unsigned>(sprite_index)), x - width / 2,
                 y - height / 2 + DOG_FRAME_DROP, frame_width, frame_height,
                 static_cast<uint32_t>(texture_width), static_cast<uint32_t>(texture_height),
                 static_cast<uint8_t>(image_index), facing, 0);
}

void EnemyDog::update_sprite(const Triangle*) {
    set_sprite(hspeed != 0 ? DOG_SPRITE_RUN : DOG_SPRITE_IDLE);
}

// Only the horizontal positions count: a swing from a platform far above
// or below still reaches the dog.
static bool swing_reaches(int player_x, bool player_facing, int dog_x) {
    // Both ends are excluded: with the player at 100 facing right, a dog at 100 is missed and one
    // at 101 is within a reach above 1.
    if (player_facing) {
        return player_x < dog_x && dog_x < player_x + DOG_HIT_REACH;
    }
    return player_x - DOG_HIT_REACH < dog_x && dog_x < player_x;
}

// Throws blood in every frame that finds the player's attack on DOG_HIT_FRAME; the dog's own state
// is unchanged.
void EnemyDog::being_hurt() {
    if (!myplayer.get_attacking() || myplayer.get_image_index() != DOG_HIT_FRAME) {
        return;
    }
    const int player_x = myplayer.get_x();
    const bool player_facing = myplayer.get_facing();
    if (!swing_reaches(player_x, player_facing, x)) {
        return;
    }
    const int blood_x = player_facing ? player_x + DOG_BLOOD_OFFSET : player_x - DOG_BLOOD_OFFSET;
    int thrown = 0;
    // With too few free particles, the hit simply throws fewer.
    for (int index = 0; index < PARTICLE_POOL_SIZE && thrown < DOG_BLOOD_PER_HIT; ++index) {
        if (myparticle[index].get_destroyed()) {
            myparticle[index].create(blood_x, y, DOG_BLOOD_RED, 0, 0, DOG_BLOOD_SPEED);
            ++thrown;
        }
    }
}
