// Exact answers about the open space, in integer and rational arithmetic
// only: the yardstick against which the collision walk is measured. Slower
// than the walk; meant for checkers, audits and tests, not for a frame.
#pragma once

#include "room.h"

#include <cstdint>

// Does the closed segment (x0, y0)-(x1, y1) lie wholly in the union of the
// closed triangles 1 .. triangle_count-1 (boundaries count as open space)?
// Exact for all room coordinates (any magnitude below 2^40). A point segment
// is a point test. A triangle whose vertices are collinear covers only the
// segment between its extreme vertices, a triangle of one repeated vertex
// only that point.
bool segment_in_open_space(const Triangle* terrain, uint32_t triangle_count, int64_t x0, int64_t y0,
                           int64_t x1, int64_t y1);

// The point (x, y) lies in some closed triangle 1 .. triangle_count-1.
bool point_in_open_space(const Triangle* terrain, uint32_t triangle_count, int64_t x, int64_t y);
