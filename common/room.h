// The room model both programs share: fixed-capacity arrays that the entry
// function owns for the whole run. Nothing here is ever allocated.
#pragma once

#include <cstdint>

// Terrain: rows of nine words (x1, y1, x2, y2, x3, y3, three neighbour rows).
// Row 0 is never a triangle and stays all zeros, so it contains every point
// and row index 0 means "no particular triangle known".
constexpr uint32_t TERRAIN_ROWS = 600;
constexpr uint32_t MAX_TRIANGLE_COUNT = TERRAIN_ROWS;
constexpr int TRIANGLE_WORDS = 9;
constexpr int NEIGHBOUR_WORD = 6;

constexpr uint32_t TILE_SIZE = 16;
constexpr uint32_t TILE_COLUMNS = 80;
constexpr uint32_t TILE_ROWS = 60;
constexpr uint32_t MAX_ROOM_WIDTH = TILE_COLUMNS * TILE_SIZE;
constexpr uint32_t MAX_ROOM_HEIGHT = TILE_ROWS * TILE_SIZE;
constexpr uint32_t MIN_ROOM_WIDTH = 640;
constexpr uint32_t MIN_ROOM_HEIGHT = 480;

constexpr uint32_t OBJECT_SLOTS = 100;
constexpr uint32_t OBJECT_WORDS = 3;
constexpr uint32_t OBJECT_FREE = 0;
constexpr uint32_t OBJECT_ENEMY_DOG = 1;
constexpr uint32_t OBJECT_GO_TO_ROOM = 2;

using Triangle = uint32_t[TRIANGLE_WORDS];
using TileColumn = uint8_t[TILE_ROWS];
using RoomObject = uint32_t[OBJECT_WORDS];

// One whole room as plain data; tests and tools use it, the programs may keep
// the same arrays in their own variables.
struct Room {
    uint32_t room_width = MIN_ROOM_WIDTH;
    uint32_t room_height = MIN_ROOM_HEIGHT;
    Triangle terrain[TERRAIN_ROWS] = {};
    uint32_t triangle_count = 1;
    uint8_t tileset = 0;
    TileColumn tiles[TILE_COLUMNS] = {};
    RoomObject objects[OBJECT_SLOTS] = {};
};
