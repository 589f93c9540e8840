// The editor's drawing primitives: upright textured quads, the tile layer,
// and the view that scrolls while the pointer rests near a window edge.
#pragma once

#include "room.h"

#include <cstdint>

// Draws cell `frame` of a strip texture as one upright, unmirrored quad with
// its top-left corner at (x, y) under the current matrices. Uses the current
// colour; leaves texturing on and the texture bound.
void Draw_Texture(uint32_t texture, int32_t x, int32_t y, uint8_t frame_width, uint8_t frame_height,
                  uint32_t texture_width, uint32_t texture_height, uint8_t frame);

struct TileLayer;

// Draws all 80 x 60 cells in white from tileset_textures[tileset], one
// Draw_Texture each; a tileset index other than 0 or 1 draws nothing. The
// straightforward way, kept as the reference that draw_tiles is checked and
// measured against.
void draw_every_tile(const TileColumn* tiles, const uint32_t* tileset_textures, int8_t tileset);

// The same pixels as draw_every_tile under the projection of the view at
// (camera_x, camera_y), from the layer kept between frames (see
// tile_layer.h), which follows every change of the tiles; draws every cell
// where the layer cannot.
void draw_tiles(TileLayer* layer, const TileColumn* tiles, const uint32_t* tileset_textures,
                int8_t tileset, uint32_t camera_x, uint32_t camera_y);

// Scrolls the view 4 pixels towards a window edge whose 100-pixel band holds
// the pointer, within the room; a room smaller than the view keeps it at 0.
// No OpenGL calls.
void set_camera(uint32_t room_width, uint32_t room_height, int32_t mouse_x, int32_t mouse_y,
                uint32_t* camera_x, uint32_t* camera_y);
