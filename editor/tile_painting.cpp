/*
 * Turns the pointer's room position into a tile cell and writes the code there.
 */
#include "tile_painting.h"

bool set_cell_under_pointer(EditorState* state, uint8_t code) {
    // Checked before dividing: truncation would fold -15..-1 into cell 0.
    if (state->pointer_x < 0 || state->pointer_y < 0) {
        return false;
    }
    // With 16-pixel tiles, a pointer at (37, 16) addresses column 2, row 1.
    const uint32_t column = static_cast<uint32_t>(state->pointer_x) / TILE_SIZE;
    const uint32_t row = static_cast<uint32_t>(state->pointer_y) / TILE_SIZE;
    if (column >= TILE_COLUMNS || row >= TILE_ROWS) {
        return false;
    }
    state->tiles[column][row] = code;
    return true;
}
