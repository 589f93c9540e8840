// The tile layer drawn the cheap way, with the same pixels as drawing all
// 80 x 60 cells one quad each: the layer is kept as one room-sized picture
// (rebuilt only where the TileMap changed), and a frame draws one quad per
// rectangle of like cells in view, leaving out cells that are wholly
// transparent and blending only cells with texels that are not opaque.
// Sampling is nearest, which gives the same texels as the tilesets' linear
// filtering since the view and the cells sit on whole pixels.
#pragma once

#include "graphic_functions.h"
#include "room.h"

#include <cstdint>

// What a tile does to the picture under it: nothing (every texel has alpha
// 0), covers it (every texel has alpha 255), or blends over it.
enum class TileCover : uint8_t { Clear, Opaque, Blended };

constexpr uint32_t TILESET_CELLS = TILESET_TEXTURE_WIDTH / TILE_SIZE;
constexpr int TEXEL_BYTES = 4;

// A tileset's texels as its texture holds them, and how each code covers.
struct TilesetCells {
    uint32_t texture = 0;
    uint8_t texels[TILESET_TEXTURE_HEIGHT][TILESET_TEXTURE_WIDTH][TEXEL_BYTES] = {};
    // Index TILESET_CELLS stands for every code beyond the strip, which
    // samples the strip's last column at every pixel.
    TileCover cover[TILESET_CELLS + 1] = {};
};

// Reads a tileset texture back and sorts its cells by their alpha: all 0 is
// Clear, all 255 Opaque, anything else Blended. False when the texture is not
// a 1024 x 16 strip, which only drawing every cell shows correctly.
bool read_tileset_cells(uint32_t texture, TilesetCells* cells);

// Cover of the tile `code` (codes past the strip as its last column).
TileCover tile_cover(const TilesetCells& cells, uint8_t code);

// A rectangle of cells with one cover: columns first_column to end_column - 1
// of rows first_row to end_row - 1. Big rectangles cost the renderer less per
// pixel than many small quads with their edges and diagonals.
struct TileBlock {
    uint8_t first_column, end_column, first_row, end_row;
    TileCover cover;
};

// A room-sized picture of 2048 x 1024 texels: room pixel (x, y) is texel
// (x, y), so its texture coordinates are exact.
constexpr uint32_t LAYER_PICTURE_WIDTH = 2048;
constexpr uint32_t LAYER_PICTURE_HEIGHT = 1024;
constexpr uint32_t MAX_TILE_BLOCKS = TILE_COLUMNS * TILE_ROWS;

// An RGBA texture of width x height texels, sampled nearest and clamped at
// its edges, for a layer's picture; 0 when the GL cannot make one.
uint32_t make_layer_picture(uint32_t width, uint32_t height);
// Deletes the picture, if any, and sets it to 0.
void delete_layer_picture(uint32_t* picture);

// The layer as last drawn: its picture, the codes and tileset it shows, and
// its rectangles. Belongs to one OpenGL context; starts empty and makes its
// picture on the first update. About 170 KB, nothing allocated later.
struct TileLayer {
    uint32_t picture = 0;
    // Set once the picture could not be made: the layer then always reports
    // that every cell has to be drawn.
    bool unavailable = false;
    bool built = false;
    TilesetCells tileset;
    TileColumn shown[TILE_COLUMNS] = {};
    TileBlock blocks[MAX_TILE_BLOCKS] = {};
    uint32_t block_count = 0;
    // One row of cells composed before it is uploaded.
    uint8_t row_texels[TILE_SIZE][MAX_ROOM_WIDTH][TEXEL_BYTES] = {};
};

// Brings the picture and the rectangles up to date with `tiles` drawn from the
// tileset `texture`, touching only the rows whose codes changed (all of them
// when the tileset changed). A texture's picture must not change after the
// layer has read it. False when the layer cannot show these tiles: no
// picture could be made, the tileset is no 1024 x 16 strip, or blending is
// not the programs' alpha blending.
bool update_tile_layer(TileLayer* layer, const TileColumn* tiles, uint32_t texture);

// Deletes the layer's picture; the layer is empty again, as at its start.
void free_tile_layer(TileLayer* layer);

// Draws the rectangles that the current projection and modelview show, each
// texel as it is (the same as modulating it by white); leaves texturing and
// blending on. Call after an update_tile_layer that returned true.
void draw_tile_layer(const TileLayer& layer);
