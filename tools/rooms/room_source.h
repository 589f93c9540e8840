// The text a room is written in. One statement per line, '#' starts a comment:
//
//   size WIDTH HEIGHT        room size in pixels
//   tileset cave|jungle      or 0 / 1
//   seed N                   seeds the random choices of the tile fill
//   outline ... end          the boundary of the open space, "x y" pairs
//   hole ... end             solid rock floating inside the open space
//   dog X Y                  an enemy dog's centre
//   exit X Y                 a room exit's centre
//   tile COLUMN ROW CODE...  hand-painted codes, left to right from that cell
//
// Points may be written several to a line. Vertices are plain coordinates, so
// rings that meet share their points exactly.
#pragma once

#include "triangulate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rooms {

struct PlacedObject {
    uint32_t kind;
    uint32_t x;
    uint32_t y;
};

struct PaintedTile {
    uint32_t column;
    uint32_t row;
    uint32_t code;
};

struct RoomSource {
    uint32_t width = 0;
    uint32_t height = 0;
    int tileset = -1;
    unsigned seed = 1;
    Ring outline;
    std::vector<Ring> holes;
    std::vector<PlacedObject> objects;
    std::vector<PaintedTile> tiles;
};

// False with "line N: reason" in `error` on the first statement it cannot read.
bool parse_room_source(const std::string& text, RoomSource* out, std::string* error);

} // namespace rooms
