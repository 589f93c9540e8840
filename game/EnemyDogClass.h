// The one enemy: a 32 x 26 box that runs at the player while it can see it
// and bleeds when the player's swing reaches it. It has no health.
#pragma once

#include "box_motion.h"
#include "room.h"

#include <cstdint>

constexpr int DOG_WIDTH = 32;
constexpr int DOG_HEIGHT = 26;
// Closer than this horizontally the dog stops chasing.
constexpr int DOG_CHASE_DISTANCE = 46;
constexpr double DOG_ACCELERATION = 0.2;
// The dog brakes twice as hard as it speeds up.
constexpr double DOG_BRAKING = 0.4;
constexpr double DOG_MAX_SPEED = 4.0;
// Every failed height of a horizontal pixel costs this much speed.
constexpr double DOG_CLIMB_COST = 0.15;
// Heights tried per horizontal pixel: steps of up to 9 pixels are climbed.
constexpr int DOG_CLIMB_HEIGHTS = 10;
// The swing hits a dog less than this far in front of the player.
constexpr int DOG_HIT_REACH = 40;
// Blood comes from this far in front of the player.
constexpr int DOG_BLOOD_OFFSET = 25;
constexpr int DOG_BLOOD_PER_HIT = 10;
constexpr uint8_t DOG_BLOOD_RED = 100;
constexpr int32_t DOG_BLOOD_SPEED = 1;
// The rounded frame of the player's attack that lands the blow.
constexpr int DOG_HIT_FRAME = 7;
// Walk steps the dog's queries may start in one frame (its sight line
// included); a frame on the shipped rooms takes a few hundred.
constexpr uint64_t DOG_FRAME_WALK_STEPS = 2000;
constexpr uint8_t DOG_SPRITE_IDLE = 11;
constexpr uint8_t DOG_SPRITE_RUN = 12;
// The drawn frame sits this much lower than the top of the box.
constexpr int DOG_FRAME_DROP = 4;

class EnemyDog {
  public:
    EnemyDog();

    // Activates the dog at (x, y); speeds, sprite, facing and cache carry over.
    void create(int x, int y);
    bool get_destroyed() const { return destroyed; }

    // The Terrain argument is unused; kept so every mover has the same calls.
    void set_x(int new_x, const Triangle* terrain);
    void set_y(int new_y, const Triangle* terrain);
    void set_xy(int new_x, int new_y, const Triangle* terrain);

    // Finds the Terrain row of each box corner by a full search.
    void set_my_triangles(const Triangle* terrain, uint32_t triangle_count);
    // May the box go from (x, y) to (nx, ny)? Updates the corner rows only
    // when all four corners are free; never moves the dog.
    bool can_move(const Triangle* terrain, int nx, int ny);
    // The walk steps taken since the last move began its budget.
    uint64_t budget_taken() const { return walk_budget.taken(); }
    // Switches to sprite 11 (idle) or 12 (running); false when already shown.
    bool set_sprite(uint8_t n);

    // One frame: sight, speed, motion, gravity, the hit test, the sprite.
    void move(const Triangle* terrain, uint32_t triangle_count);
    // The same frame after the sight test, chasing right, left or neither;
    // the level checker drives the dog with it.
    void move_chasing(const Triangle* terrain, uint32_t triangle_count, bool chase_right,
                      bool chase_left);
    // Animates, then draws; needs a GL context.
    void show(const Triangle* terrain);
    // The animation half of show; the frame calls it where show stood and
    // draws later, with the camera the frame ends with.
    void animate();
    // The drawing half of show.
    void draw() const;
    void update_sprite(const Triangle* terrain);
    // Throws blood into the particle pool when the player's swing lands.
    void being_hurt();

    int get_x() const { return x; }
    int get_y() const { return y; }
    double get_hspeed() const { return hspeed; }
    double get_vspeed() const { return vspeed; }
    bool get_facing() const { return facing; }
    double get_image_index() const { return image_index; }
    int8_t get_sprite_index() const { return sprite_index; }
    uint8_t get_image_number() const { return image_number; }
    uint8_t get_frame_width() const { return frame_width; }
    int get_my_triangle(int corner) const { return my_triangles[corner]; }

  private:
    bool step_aside(const Triangle* terrain, int dx);
    void move_horizontally(const Triangle* terrain);
    void fall(const Triangle* terrain);

    int x = 0;
    int y = 0;
    int width = DOG_WIDTH;
    int height = DOG_HEIGHT;
    int my_triangles[4] = {-1, -1, -1, -1};
    double hspeed = 0;
    double vspeed = 0;
    double image_index = 0;
    uint8_t image_number = 0;
    uint8_t image_speed = 0;
    uint8_t frame_width = 0;
    uint8_t frame_height = 0;
    int texture_width = 0;
    int texture_height = 0;
    int8_t sprite_index = -1;
    bool facing = true;
    bool animated = true;
    bool destroyed = true;
    WalkBudget walk_budget;
};
