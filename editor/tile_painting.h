// Painting and clearing single cells of the TileMap in Tiles mode.
#pragma once

#include "editor_state.h"

// Sets the cell under the pointer to `code`. A pointer left of or above the
// room, or beyond the 80 x 60 map, addresses no cell and changes nothing.
// True when a cell was written.
bool set_cell_under_pointer(EditorState* state, uint8_t code);
