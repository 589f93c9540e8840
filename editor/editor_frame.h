// One frame of the editor, in its fixed order, over EditorState. With no
// textures it runs the logic alone (no OpenGL), for tests and soak runs.
#pragma once

#include "editor_state.h"
#include "graphic_functions.h"
#include "terrain_layer.h"
#include "tile_layer.h"

#include <SDL.h>
#include <cstdint>

struct EditorTextures {
    uint32_t font = 0;
    uint32_t tilesets[TILESET_COUNT] = {};
    // Indexed by object kind; 0 is never used.
    uint32_t objects[OBJECT_GO_TO_ROOM + 1] = {};
    // The tile layer kept between frames; it follows every paint, clear,
    // fill and load by itself. every_tile draws all 4800 cells one by one
    // instead: the reference the layer is checked and measured against.
    TileLayer tile_layer;
    bool every_tile = false;
    // The terrain's picture, kept the same way; every_triangle draws the
    // triangles each frame instead, the reference for the picture.
    TerrainLayer terrain_layer;
    bool every_triangle = false;
};

// Loads the five images (font, cave tiles, jungle tiles, enemy dog, room
// exit). False when the font, a tileset or the dog is missing; a missing
// exit image leaves exits drawn as outlined squares.
bool load_editor_textures(EditorTextures* textures);

// What the frame polls: the pointer in window pixels and the Ctrl keys.
struct FrameInput {
    int32_t mouse_x;
    int32_t mouse_y;
    bool ctrl_down;
};

// Fills `event` with the next queued event; false when the queue is empty.
using EventSource = bool (*)(SDL_Event* event, void* context);

// The frame after the framerate wait: scroll, draw the layers and the
// display, swap, handle every queued event, then the held-button actions.
// textures == nullptr runs everything but the drawing and the swap.
// False when the quit event arrived; the rest of the frame is then skipped.
bool editor_frame(EditorState* state, const FrameInput& input, EditorTextures* textures,
                  EventSource next_event, void* context);

// Projection, terrain, grid, objects, tiles and the cursor preview.
void draw_room_layers(const EditorState& state, EditorTextures* textures);

// draw_hud over the room for this state: sets the pointer and picked tile.
void draw_display(EditorState* state, const EditorTextures& textures);
