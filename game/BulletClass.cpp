#include "BulletClass.h"

#include "globals.h"
#include "gmath.h"
#include "graphic_functions_game.h"
#include "terrain_functions.h"

#include <cmath>

Bullet::Bullet() = default;

void Bullet::create(int32_t start_x, int32_t start_y, double start_direction) {
    destroyed = false;
    x = start_x;
    y = start_y;
    direction = start_direction;
    hspeed = std::cos(direction) * BULLET_SPEED;
    vspeed = std::sin(direction) * BULLET_SPEED;
}

// The camera never shows anything outside the room, and no room is larger
// than the tile map, so beyond that the bullet is gone for good.
static bool beyond_every_room(double x, double y) {
    return x < -BULLET_REACH || y < -BULLET_REACH || x > MAX_ROOM_WIDTH + BULLET_REACH ||
           y > MAX_ROOM_HEIGHT + BULLET_REACH;
}

void Bullet::move(const Triangle* terrain, uint32_t triangle_count) {
    if (my_triangle == -1) {
        set_triangle(terrain, &my_triangle, static_cast<int32_t>(x), static_cast<int32_t>(y),
                     triangle_count);
    }
    x += hspeed;
    y += vspeed;
    if (beyond_every_room(x, y)) {
        destroy();
    }
}

int32_t Bullet::rotation() const {
    return static_cast<int32_t>(gmath::radtodeg(direction));
}

// The picture turns about its top-left corner, the bullet's position, so a
// picture pointing along +x points along the flight.
void Bullet::show() {
    Draw_Texture(mysprite.get(BULLET_SPRITE), static_cast<int32_t>(x), static_cast<int32_t>(y),
                 BULLET_SIZE, BULLET_SIZE, BULLET_SIZE, BULLET_SIZE, 0, true, rotation());
}

Bullet* free_bullet(Bullet* pool, int pool_size) {
    for (int index = 0; index < pool_size; ++index) {
        if (pool[index].get_destroyed()) {
            return &pool[index];
        }
    }
    return nullptr;
}
