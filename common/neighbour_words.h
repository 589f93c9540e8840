// The neighbour words of a Terrain, as the level writer stores them and the
// readers demand them: for each row, the rows that share exactly two
// vertices with it (each of its three vertices counted once), ascending, at
// most three, then 0.
#pragma once

#include "room.h"

#include <cstdint>

using NeighbourWords = uint32_t[3];

// The straightforward way, one row against every other: the reference.
void neighbour_words(const Triangle* terrain, uint32_t triangle_count, uint32_t row,
                     uint32_t out[3]);

// Every row 1..triangle_count-1 at once, into out[row], in time that grows
// with the number of rows, not its square: a room change reads a full room
// within a frame. Allocates nothing.
void all_neighbour_words(const Triangle* terrain, uint32_t triangle_count, NeighbourWords* out);
