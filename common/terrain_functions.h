// Triangle geometry and the collision queries that all movement and sight
// rest on. Every query is read-only on the Terrain and allocates nothing.
#pragma once

#include "room.h"

#include <cstdint>

// Point (x, y) inside triangle `row` or on its boundary. Exact integer test;
// defined for every 32-bit input. Coordinates of 2^31 and above (a corner
// left of or above the room, wrapped round) are taken as the large unsigned
// numbers they are, not as negative signed ones: such a point lies far right
// of or below the room.
bool in_triangle(const Triangle* terrain, uint32_t row, uint32_t x, uint32_t y);

// Both points are vertices of triangle `row` (one vertex given twice counts).
bool is_side_of_triangle(const Triangle* terrain, uint32_t row, uint32_t ax, uint32_t ay,
                         uint32_t bx, uint32_t by);

// Segments (x1, y1)-(x2, y2) and (x3, y3)-(x4, y4) meet; the meeting point is
// stored only where the case computes one, and is meaningful only on true.
bool segment_collision(uint32_t x1, uint32_t y1, uint32_t x2, uint32_t y2, uint32_t x3,
                       uint32_t y3, uint32_t x4, uint32_t y4, double* out_x, double* out_y);

// For each corner of the w x h box around (x, y), the highest row 1..count-1
// holding it, or 0 when none does.
void set_triangles(const Triangle* terrain, int32_t* out, int32_t x, int32_t y, int8_t w, int8_t h,
                   uint32_t count);
void set_triangle(const Triangle* terrain, int32_t* out, int32_t x, int32_t y, uint32_t count);

// A straight path crosses each convex triangle at most once, so a walk that
// takes more steps than the Terrain has rows is going round in circles: it
// stops there and answers "not free".
constexpr int MAX_WALK_STEPS = static_cast<int>(TERRAIN_ROWS);

// A query that misses its way settles the path exactly, looking at each row
// of the Terrain at most once; a row looked at costs about as much as three
// crossings followed, and counts as that many steps. So no query takes more
// than 600 + 3 x 599 steps.
constexpr int EXACT_ROW_STEPS = 3;
constexpr int MAX_QUERY_STEPS =
    MAX_WALK_STEPS + EXACT_ROW_STEPS * (static_cast<int>(TERRAIN_ROWS) - 1);

// The walk steps a caller's queries have taken, and where they stop.
struct WalkSteps {
    uint64_t taken = 0;
    // Queries stop, answering "not free" (for sight: not seen), once `taken`
    // has reached this; a step begun goes on, so `taken` passes it by
    // EXACT_ROW_STEPS - 1 at most.
    uint64_t limit = UINT64_MAX;
};

// Each query below changes nothing but its result, the rows it is told to
// record and `steps`; the forms without `steps` count in a fresh unlimited
// context of their own.
// May a point go in a straight line from (x0, y0) to (x1, y1) without leaving
// the open space? The walk starts in `row`, which should hold the start point.
bool place_free(const Triangle* terrain, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                int32_t row, WalkSteps& steps);
bool place_free(const Triangle* terrain, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                int32_t row);
// The moving variant: starts from corner_rows[corner] and leaves there the last
// row the walk entered.
bool place_free(const Triangle* terrain, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                int32_t* corner_rows, int8_t corner, WalkSteps& steps);
bool place_free(const Triangle* terrain, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                int32_t* corner_rows, int8_t corner);
// Line of sight: like the moving variant but without the left-margin rule and
// without recording rows.
bool line_free(const Triangle* terrain, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
               uint32_t row, WalkSteps& steps);
bool line_free(const Triangle* terrain, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
               uint32_t row);

// Draws every triangle filled white with blue outlines (editor overlay).
void draw_terrain(const Triangle* terrain, uint32_t triangle_count);
