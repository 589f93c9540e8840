#include "level_objects.h"

#include "globals.h"

namespace {
// Where the player enters each level: level 0 from its right side, level 1
// from its left.
constexpr int START_X[] = {1004, 20};
constexpr int START_Y = 180;
constexpr uint32_t START_COUNT = sizeof(START_X) / sizeof(START_X[0]);
} // namespace

void place_player_at_start(uint32_t level_index, const Triangle* terrain, uint32_t triangle_count) {
    if (level_index < START_COUNT) {
        myplayer.set_xy(START_X[level_index], START_Y);
    }
    myplayer.set_my_triangles(terrain, triangle_count);
}

void create_level_object(uint32_t kind, uint32_t x, uint32_t y, const Triangle* terrain,
                         uint32_t triangle_count) {
    if (kind == OBJECT_ENEMY_DOG) {
        myenemydog.create(static_cast<int>(x), static_cast<int>(y));
        myenemydog.set_my_triangles(terrain, triangle_count);
    } else if (kind == OBJECT_GO_TO_ROOM) {
        mygotoroom.create(static_cast<int32_t>(x), static_cast<int32_t>(y));
    }
}
