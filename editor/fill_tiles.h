// Automatic tiling: every empty cell inside the room gets a tile code chosen
// from how the terrain covers six probe points on the cell's edges.
#pragma once

#include "room.h"

#include <cstdint>

// Fills the empty cells of columns 0..room_width/16-1 and rows
// 0..room_height/16-1 (never beyond the 80 x 60 map); painted cells keep
// their codes, and a cell whose pattern has no code stays empty. Draws one
// random number per cell whose code has a random range. Each probe point is
// decided once and tested only against triangles whose bounding box holds it.
void fill_tiles(TileColumn* tiles, uint32_t room_width, uint32_t room_height,
                const Triangle* terrain, uint32_t triangle_count);

// The same cells and random draws by testing every probe of every empty cell
// against every triangle: the straightforward method, kept to measure and
// check the fill against.
void fill_tiles_scanning(TileColumn* tiles, uint32_t room_width, uint32_t room_height,
                         const Triangle* terrain, uint32_t triangle_count);
