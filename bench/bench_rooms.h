// Rooms for benchmarks and equivalence tests: the shipped level files read
// through the real reader, and generated cave rooms with a chosen number of
// triangles whose neighbour words come from the real level writer.
#pragma once

#include "room.h"

#include <cstdint>

namespace bench {

// Reads a level file (header, rows, tileset, tiles) into `room`; the objects
// are left out. False when the file is missing or refused.
bool load_room_file(const char* path, Room* room);

// A small deterministic generator, so that rooms repeat from run to run
// without touching the runtime generator that the fill draws from.
struct Lcg {
    uint32_t state;
    uint32_t next();
    // Uniform in 0..limit-1 (limit > 0).
    uint32_t below(uint32_t limit);
};

struct CaveShape {
    uint32_t room_width;
    uint32_t room_height;
    // Side of the grid cells that open space is carved from.
    uint32_t cell;
    // Largest shift of an inner grid vertex; below cell / 4 keeps every cell
    // convex.
    uint32_t jitter;
    // Triangles to carve, at most 599; an odd count ends with a half cell.
    uint32_t triangles;
};

// Carves a connected cave: a random walk over the grid opens cells, each cell
// split into two triangles along a random diagonal, the vertices shared
// exactly between cells. Neighbour words are those save_terrain would write.
void make_cave_room(const CaveShape& shape, uint32_t seed, Room* room);

// The shape used for the worst case the programs must handle: a full
// 1280 x 960 room with 599 triangles.
constexpr CaveShape FULL_ROOM = {MAX_ROOM_WIDTH, MAX_ROOM_HEIGHT, 32, 6, TERRAIN_ROWS - 1};

// Fills `neighbours` words of rows 1..count-1 from shared vertices, through
// the level writer and reader.
bool recompute_neighbours(Room* room);

} // namespace bench
