// OpenGL set-up and texture loading shared by both programs. Each program's
// own drawing primitives are in graphic_functions_game.h and
// graphic_functions_editor.h.
#pragma once

#include "room.h"

#include <cstdint>

constexpr int WINDOW_WIDTH = 640;
constexpr int WINDOW_HEIGHT = 480;
constexpr int WINDOW_COLOUR_BITS = 32;
// Both programs' frame loops are paced at this rate.
constexpr int FRAMES_PER_SECOND = 60;
// The game's window caption; the editor's names the game too.
constexpr const char* GAME_TITLE = "Ledgefall";

// Both programs know two tilesets, cave (0) and jungle (1); a tileset is
// one strip of 64 cells of 16 x 16 pixels.
constexpr uint32_t TILESET_COUNT = 2;
constexpr uint32_t TILESET_TEXTURE_WIDTH = 1024;
constexpr uint32_t TILESET_TEXTURE_HEIGHT = 16;
constexpr uint32_t TILESET_CELLS = TILESET_TEXTURE_WIDTH / TILE_SIZE;
// "resources/cave_tiles.tga" and "resources/jungle_tiles.tga", by index.
extern const char* const TILESET_FILES[TILESET_COUNT];

// The fixed OpenGL state: blending, a 640 x 480 view with y down.
void OpenGL_init();

// Makes a texture from a 24- or 32-bit TGA file, linear filtering, clamped at
// the edges; the new texture stays bound. 0 when the file cannot be loaded,
// has another depth (8-bit colour-mapped images included), is larger than
// GL's largest texture, or GL refuses the upload.
uint32_t LoadTexture(const char* path);
