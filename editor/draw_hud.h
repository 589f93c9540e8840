// The editor's display over the room: the information box (Solid-mask mode),
// the settings panel with pointer and camera positions, the tile palette
// (Tiles mode with Ctrl held) and the green pointer dot.
#pragma once

#include "room.h"

#include <cstdint>

// Draws the display in room coordinates under the current projection, and
// sets pointer_x/pointer_y to camera + mouse and picked_tile to the palette
// code under the pointer (0 when none or the palette is closed).
void draw_hud(const Triangle* terrain, uint32_t triangle_count, uint8_t vertex_index,
              uint32_t camera_x, uint32_t camera_y, const int32_t* mouse_x, const int32_t* mouse_y,
              int32_t room_width, int32_t room_height, uint32_t font_texture,
              uint32_t tileset_texture, int32_t* pointer_x, int32_t* pointer_y, uint8_t mode,
              bool show_grid, bool show_tiles, bool show_solid, bool show_objects,
              uint8_t selected_line, bool palette_open, uint8_t* picked_tile, const int8_t* tileset,
              uint8_t object_kind);
