// Where a freshly read level puts its live objects: the player at the level's
// start, then one call per object record in file order.
#pragma once

#include "room.h"

#include <cstdint>

void place_player_at_start(uint32_t level_index, const Triangle* terrain, uint32_t triangle_count);
// Kinds other than the dog and the exit are ignored.
void create_level_object(uint32_t kind, uint32_t x, uint32_t y, const Triangle* terrain,
                         uint32_t triangle_count);
