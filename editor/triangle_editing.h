// Building the terrain in Solid-mask mode: vertices placed by clicks, with
// snapping onto completed triangles, and removal of the triangle under the
// pointer.
#pragma once

#include "editor_state.h"
#include "room.h"

#include <cstdint>

// The lowest completed row (1 .. triangle_count - 1, never beyond the Terrain)
// that holds the point, 0 when none does.
uint32_t triangle_under(const Triangle* terrain, uint32_t triangle_count, uint32_t x, uint32_t y);

// A left click at the pointer: snaps to the first completed vertex closer
// than 16 pixels, moves a click on the last pixel column onto the right
// border, ignores a repeat of a vertex already placed in the construction
// row, and otherwise stores the vertex (completing the triangle on the
// third). A full Terrain refuses the click. True when a vertex was stored.
bool place_vertex(EditorState* state);

// Removes the lowest completed row holding the pointer, moving later rows
// down, and abandons the triangle under construction. True when one went.
bool remove_triangle_under_pointer(EditorState* state);
