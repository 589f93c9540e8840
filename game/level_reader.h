// The game's level reader: replaces the room from "resources/level0" or
// "resources/level1", then places the player and creates the room's objects.
#pragma once

#include "level_file.h"
#include "room.h"

#include <cstdint>

constexpr uint32_t LEVEL_COUNT = 2;

// False, with the room and every object unchanged, when the level index is not
// 0 or 1, or its file is missing, refused or no regular file (a FIFO there is
// refused at once, never waited on).
bool load_terrain(Triangle* terrain, uint32_t* triangle_count, uint32_t* room_width,
                  uint32_t* room_height, TileColumn* tiles, uint8_t* tileset, uint32_t level_index);
// The same from any byte source (fuzzing, tests).
bool load_game_level(ByteSource* source, Triangle* terrain, uint32_t* triangle_count,
                     uint32_t* room_width, uint32_t* room_height, TileColumn* tiles,
                     uint8_t* tileset, uint32_t level_index);
