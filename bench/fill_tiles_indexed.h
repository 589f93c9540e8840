// Two ways of filling the empty cells of a TileMap from the terrain, with the
// editor's rules and the same random draws as editor/fill_tiles.h:
// - fill_tiles_scanning tests each probe of each empty cell against every
//   triangle, as the straightforward fill does;
// - fill_tiles_indexed first decides every probe point of the room once,
//   testing only the triangles whose bounding box holds the point.
// Both give the editor's fill_tiles output cell for cell.
#pragma once

#include "room.h"

#include <cstdint>

void fill_tiles_scanning(TileColumn* tiles, uint32_t room_width, uint32_t room_height,
                         const Triangle* terrain, uint32_t triangle_count);

void fill_tiles_indexed(TileColumn* tiles, uint32_t room_width, uint32_t room_height,
                        const Triangle* terrain, uint32_t triangle_count);
