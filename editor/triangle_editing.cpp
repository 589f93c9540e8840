/*
 * Edits the terrain array, where completed triangles fill the rows from 1 and row triangle_count
 * collects the vertices being placed. Clicks fill that row until the third vertex turns it into a
 * completed one; removal closes the gap so that completed rows stay contiguous.
 */
#include "triangle_editing.h"

#include "gmath.h"
#include "terrain_functions.h"

#include <cstring>

uint32_t triangle_under(const Triangle* terrain, uint32_t triangle_count, uint32_t x, uint32_t y) {
    // Row 0 is never searched, which leaves 0 free to mean no triangle.
    const uint32_t count = triangle_count < TERRAIN_ROWS ? triangle_count : TERRAIN_ROWS;
    for (uint32_t row = 1; row < count; ++row) {
        if (in_triangle(terrain, row, x, y)) {
            return row;
        }
    }
    return 0;
}

// Takes the first vertex in row order within reach, not the nearest, and moves the state's pointer
// onto it.
static void snap_to_completed_vertex(EditorState* state) {
    for (uint32_t row = 1; row < state->triangle_count; ++row) {
        for (int vertex = 0; vertex < TRIANGLE_VERTICES; ++vertex) {
            const uint32_t x = state->terrain[row][2 * vertex];
            const uint32_t y = state->terrain[row][2 * vertex + 1];
            if (gmath::point_distance(x, y, state->pointer_x, state->pointer_y) < SNAP_DISTANCE) {
                state->pointer_x = static_cast<int32_t>(x);
                state->pointer_y = static_cast<int32_t>(y);
                return;
            }
        }
    }
}

static bool repeats_placed_vertex(const EditorState& state) {
    const uint32_t* row = state.terrain[state.triangle_count];
    // With vertex_index 1 nothing is placed yet, so the loop does not run.
    for (int vertex = 0; vertex < state.vertex_index - 1; ++vertex) {
        if (row[2 * vertex] == static_cast<uint32_t>(state.pointer_x) &&
            row[2 * vertex + 1] == static_cast<uint32_t>(state.pointer_y)) {
            return true;
        }
    }
    return false;
}

bool place_vertex(EditorState* state) {
    // The construction row is row triangle_count; at 600 there is none left.
    if (state->triangle_count >= TERRAIN_ROWS) {
        return false;
    }
    snap_to_completed_vertex(state);
    // The pointer reaches at most the last pixel column; this puts the vertex
    // on the room's right border.
    if (static_cast<int64_t>(state->pointer_x) == static_cast<int64_t>(state->room_width) - 1) {
        state->pointer_x = static_cast<int32_t>(state->room_width);
    }
    // Tested after snapping and the border shift, because either can move the click onto a vertex
    // already placed.
    if (repeats_placed_vertex(*state)) {
        return false;
    }
    uint32_t* row = state->terrain[state->triangle_count];
    // Vertex n fills columns 2(n - 1) and the one after: the third goes to 4 and 5.
    row[2 * (state->vertex_index - 1)] = static_cast<uint32_t>(state->pointer_x);
    row[2 * (state->vertex_index - 1) + 1] = static_cast<uint32_t>(state->pointer_y);
    if (state->vertex_index == TRIANGLE_VERTICES) {
        ++state->triangle_count;
        state->vertex_index = 1;
    } else {
        ++state->vertex_index;
    }
    return true;
}

bool remove_triangle_under_pointer(EditorState* state) {
    const uint32_t row = triangle_under(state->terrain, state->triangle_count,
                                        static_cast<uint32_t>(state->pointer_x),
                                        static_cast<uint32_t>(state->pointer_y));
    if (row == 0) {
        return false;
    }
    // With triangle_count 5, removing row 2 moves 5 - 1 - 2 = 2 rows, 3 and 4. Removing the last
    // completed row moves none.
    const uint32_t later_rows = state->triangle_count - 1 - row;
    std::memmove(state->terrain[row], state->terrain[row + 1], later_rows * sizeof(Triangle));
    --state->triangle_count;
    // The row under construction is not moved along, so its vertices must be placed again.
    state->vertex_index = 1;
    return true;
}
