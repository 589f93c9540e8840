// The state the game's entry function owns for the whole run, and the steps
// of one frame as functions over it, so that tests, soak runs and scripted
// playthroughs drive exactly the game's logic without a window.
#pragma once

#include "BulletClass.h"
#include "EnemyDogClass.h"
#include "ParticleClass.h"
#include "PlayerClass.h"
#include "graphic_functions.h"
#include "room.h"
#include "tile_layer.h"

#include <SDL.h>
#include <cstdint>

// The most collision-walk steps one frame can take, from the start of one
// run_frame to the next (the events handled in between included). Only the
// player and the dog walk; bullets, particles and the exit do not. Each of
// the two starts its frame's budget in its move and queries only under a step
// limit at the budget's end; a step begun there is one crossing, or one row
// of exact settling counted as EXACT_ROW_STEPS, so each object's frame costs
// at most its budget + 2 steps, however its loops nest: (3000 + 2) + (2000 +
// 2) = 5004 steps. A step's cost has a bound of its own, so whatever the
// room, a frame's walks cost at most 5004 of the dearest step (a crossing
// from a vertex, which bench_frame_bounds times).
constexpr uint64_t FRAME_WALK_STEP_BOUND =
    frame_walk_step_bound(PLAYER_FRAME_WALK_STEPS) + frame_walk_step_bound(DOG_FRAME_WALK_STEPS);
static_assert(FRAME_WALK_STEP_BOUND == 5004, "the figure in the comment above");

struct GameState {
    Triangle terrain[TERRAIN_ROWS] = {};
    uint32_t triangle_count = 1;
    uint32_t room_width = 0;
    uint32_t room_height = 0;
    TileColumn tiles[TILE_COLUMNS] = {};
    uint8_t tileset = 0;
    uint32_t level_index = 1;
    // Only x and y are read: the room position of the view's top-left corner.
    SDL_Rect camera = {0, 0, WINDOW_WIDTH, WINDOW_HEIGHT};
    uint32_t tileset_textures[TILESET_COUNT] = {};
    Bullet bullets[BULLET_POOL_SIZE];
    // The pointer in window pixels, polled at the start of every frame.
    int mouse_x = 0;
    int mouse_y = 0;
    // SDL's key-state array: one byte per key code, non-zero while held.
    const uint8_t* keys = nullptr;
    // Which bullets and particles this frame moved, and so draws: one whose
    // move ended it still shows this once. And whether the dog moved.
    bool bullet_moved[BULLET_POOL_SIZE] = {};
    bool particle_moved[PARTICLE_POOL_SIZE] = {};
    bool dog_moved = false;
    // The tile layer kept between frames. every_tile draws all 4800 cells
    // one by one instead: the reference the layer is checked and measured
    // against.
    TileLayer tile_layer;
    bool every_tile = false;
};

// Start-up after the window and GL exist: the tilesets, the first level, the
// sprites, the sounds and the music. False when a tileset cannot be loaded;
// a missing sprite image ends the process with status 0.
bool load_game(GameState* state);

// One frame after the pointer is polled: bullets, dog, exit (with the room
// change), player, particles, camera, then, when `draw` is true, the scene
// in the same order with the camera the frame ends with, the tile layer last.
// Without `draw` the same logic runs with no GL context.
void run_frame(GameState* state, bool draw);

// The player's part of a frame's logic: its move and its animation (it is
// drawn later, under the frame's final camera). The level checker's search
// steps it too.
void move_player(GameState* state);

// Handles one event; false once the game is to quit.
bool handle_event(GameState* state, const SDL_Event& event);

// Makes `level` current: the camera back at the room's corner and the level
// read into the same room storage. Nothing else is reset. False, with the
// room, the level index and the camera kept, when the level cannot be read.
bool change_room(GameState* state, uint32_t level);

// Fires the pistol from the player towards the pointer's room position with
// the lowest free bullet; false when every bullet is flying.
bool fire_pistol(GameState* state);

// A key press as the game handles it, on `player` in `terrain`; `keys` is the
// key-state array. With `halves`, a jump's tests of its headroom and of the
// ground are asked of it.
void press_key(Player& player, const Triangle* terrain, const uint8_t* keys, SDLKey key,
               Player::Halves* halves = nullptr);

// Lets go of a ledge hanging on the right (moving left) or on the left
// (moving right); false, with the player still hanging, when blocked. The
// forms on the game's state move its player.
bool release_ledge_left(Player& player, const Triangle* terrain);
bool release_ledge_right(Player& player, const Triangle* terrain);
bool release_ledge_left(GameState* state);
bool release_ledge_right(GameState* state);

// The walk steps of the last run_frame and the events handled after it: the
// player's budget and, when the dog moved, the dog's.
uint64_t frame_walk_steps(const GameState* state);
