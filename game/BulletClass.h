// One pistol shot: flies in a straight line at a constant speed, through
// terrain and the dog, and is drawn turned to its direction of flight.
#pragma once

#include "room.h"

#include <cstdint>

constexpr double BULLET_SPEED = 12.0;
constexpr int BULLET_SIZE = 8;
constexpr uint8_t BULLET_SPRITE = 10;
constexpr int BULLET_POOL_SIZE = 100;
// The picture turns about its top-left corner, so it never reaches further
// than its diagonal (8 * sqrt 2, rounded up) from the bullet's position.
constexpr double BULLET_REACH = 12.0;

class Bullet {
  public:
    Bullet();

    // Starts a shot from (x, y) in `direction` radians (0 right, pi/2 down).
    void create(int32_t start_x, int32_t start_y, double start_direction);
    // One frame of flight. Frees the bullet once no part of its picture can
    // lie inside even the largest room, so the pool never runs dry.
    void move(const Triangle* terrain, uint32_t triangle_count);
    // Draws the bullet; needs a GL context.
    void show();
    bool get_destroyed() const { return destroyed; }
    void destroy() { destroyed = true; }

    // The drawn rotation: the direction in whole degrees, truncated.
    int32_t rotation() const;
    double get_x() const { return x; }
    double get_y() const { return y; }
    double get_hspeed() const { return hspeed; }
    double get_vspeed() const { return vspeed; }
    int32_t get_my_triangle() const { return my_triangle; }

  private:
    double x = -100;
    double y = -100;
    double hspeed = 0;
    double vspeed = 0;
    double direction = 0;
    bool destroyed = true;
    // The Terrain row that held the bullet when it first moved; -1 until then.
    int32_t my_triangle = -1;
};

// The free bullet with the lowest index, or nullptr when every one flies.
Bullet* free_bullet(Bullet* pool, int pool_size);
