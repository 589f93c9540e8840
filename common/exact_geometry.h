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

// A parameter t = num / den along a segment, 0 <= t <= 1, den > 0.
struct SegmentParameter {
    __int128 num;
    __int128 den;
};
// -1, 0 or 1 as p lies before, at or after q.
int compare_parameters(SegmentParameter p, SegmentParameter q);

// The closed piece [first, last] of a segment that lies in one closed triangle.
struct SegmentPiece {
    SegmentParameter first;
    SegmentParameter last;
};
// The piece of the segment (x0, y0)-(x1, y1) inside the closed triangle of
// `row` (nine Terrain words); false when the segment misses it.
bool segment_piece_in_triangle(const uint32_t* row, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                               SegmentPiece* piece);

// Can the segment be covered by its pieces in closed triangles reached from
// start_row (which must hold (x0, y0)) through the rows' neighbour words,
// each piece touching the piece of the row it was reached from? This is the
// open space as the collision walk can know it: triangles that only meet at
// a point, with no shared edge, are not linked. Straightforward (a repeated
// pass over all rows until nothing new is reached); for checks and tests.
bool segment_in_linked_space(const Triangle* terrain, uint32_t triangle_count, int64_t x0,
                             int64_t y0, int64_t x1, int64_t y1, uint32_t start_row);
