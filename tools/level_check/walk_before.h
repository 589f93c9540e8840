// The collision walk before the mend that lets paths along edges, through
// vertices and from boundary start rows through; the reference for
// measuring what the mend changed. Same interface as the game's walk.
#pragma once

#include "room.h"

#include <cstdint>

namespace walk_before {

bool place_free(const Triangle* terrain, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                int32_t row);
bool place_free(const Triangle* terrain, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                int32_t* corner_rows, int8_t corner);
bool line_free(const Triangle* terrain, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
               uint32_t row);

} // namespace walk_before
