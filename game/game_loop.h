// The state the game's entry function owns for the whole run, and the steps
// of one frame as functions over it, so tests can drive them without a window.
#pragma once

#include "room.h"

#include <SDL.h>
#include <cstdint>

struct GameState {
    Triangle terrain[TERRAIN_ROWS] = {};
    uint32_t triangle_count = 1;
    uint32_t room_width = 0;
    uint32_t room_height = 0;
    TileColumn tiles[TILE_COLUMNS] = {};
    uint8_t tileset = 0;
    uint32_t level_index = 1;
    SDL_Rect camera = {0, 0, 640, 480};
    int mouse_x = 0;
    int mouse_y = 0;
    Uint8* keys = nullptr;
};

// Handles every queued event; false once the window is to close.
bool handle_events(GameState* state);
