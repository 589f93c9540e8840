// The game's drawing primitives: textured quads with mirroring and rotation,
// the tile layer, and the camera that follows the player.
#pragma once

#include "room.h"

#include <cstdint>

// Draws cell `frame` of a strip texture (cells of frame_width x frame_height
// along its top edge) as one quad with its top-left corner at room (x, y).
// unmirrored false mirrors the cell left to right; with a rotation it flips
// it top to bottom instead. rotation is in degrees, clockwise on the screen,
// about the top-left corner. Uses the current colour; leaves texturing on,
// the texture bound and the modelview matrix the identity (it is reset only
// if something else changed it: the corners are computed here, without it).
void Draw_Texture(uint32_t texture, int32_t x, int32_t y, uint8_t frame_width, uint8_t frame_height,
                  uint32_t texture_width, uint32_t texture_height, uint8_t frame, bool unmirrored,
                  int32_t rotation);

struct TileLayer;

// Draws all 80 x 60 cells in white from the tileset texture, code k from cell
// k, one Draw_Texture each: the straightforward way, kept as the reference
// that draw_tiles is checked and measured against.
void draw_every_tile(const TileColumn* tiles, uint32_t texture);

// The same pixels as draw_every_tile under the projection set_camera made
// for the view at (camera_x, camera_y), from the layer kept between frames
// (see tile_layer.h); draws every cell where the layer cannot.
void draw_tiles(TileLayer* layer, const TileColumn* tiles, uint32_t texture, int16_t camera_x,
                int16_t camera_y);

// Moves the view so that the player stays 213 pixels from its sides and 160
// from its top and bottom, inside the room; a room smaller than the view keeps
// it at 0. No OpenGL calls.
void follow_player(int32_t player_x, int16_t& camera_x, int32_t player_y, int16_t& camera_y,
                   int32_t room_width, int32_t room_height);

// follow_player, then a projection of the 640 x 480 view at the camera and an
// identity modelview matrix.
void set_camera(int32_t player_x, int16_t& camera_x, int32_t player_y, int16_t& camera_y,
                int32_t room_width, int32_t room_height);
