// Everything the editor owns for a whole run: the room being built and the
// editor's own selections, switches, view and pointer. Plain data only, so
// the frame logic runs (and is tested) without a window.
#pragma once

#include "room.h"

#include <cstdint>

struct UndoHistory;
struct RoomTrial;

constexpr uint8_t MODE_SOLID_MASK = 0;
constexpr uint8_t MODE_TILES = 1;
constexpr uint8_t MODE_OBJECTS = 2;
constexpr uint8_t LAST_MODE = MODE_OBJECTS;

// The settings lines that the Left and Right arrows change, in panel order.
constexpr uint8_t LINE_MODE = 0;
constexpr uint8_t LINE_TILESET = 1;
constexpr uint8_t LINE_OBJECT = 2;
constexpr uint8_t LINE_GRID = 3;
constexpr uint8_t LINE_TILES = 4;
constexpr uint8_t LINE_SOLID = 5;
constexpr uint8_t LINE_SHOW_OBJECTS = 6;
constexpr uint8_t LINE_ROOM_WIDTH = 7;
constexpr uint8_t LINE_ROOM_HEIGHT = 8;
constexpr uint8_t LAST_SETTINGS_LINE = LINE_ROOM_HEIGHT;

constexpr int8_t LAST_TILESET = 1;

// What the last save, load, undo, redo or try (Return, Space, Ctrl+Z,
// Ctrl+Y, F5) was. A save's or load's outcome is its FileOutcome, an undo's
// or redo's UNDO_DONE or UNDO_NOTHING, a try's a TrialOutcome.
constexpr uint16_t ACTION_NONE = 0;
constexpr uint16_t ACTION_SAVE = 1;
constexpr uint16_t ACTION_LOAD = 2;
constexpr uint16_t ACTION_UNDO = 3;
constexpr uint16_t ACTION_REDO = 4;
constexpr uint16_t ACTION_TRY = 5;
constexpr uint16_t UNDO_DONE = 0;
constexpr uint16_t UNDO_NOTHING = 1;
// The name of the copy the last save kept, with room for "output~".
constexpr uint32_t KEPT_NAME_CAPACITY = 40;
// vertex_index runs 1 .. 3: the third vertex completes a triangle.
constexpr uint8_t TRIANGLE_VERTICES = 3;
constexpr uint32_t ROOM_SIZE_STEP = 16;

// Pointer distance below which a click snaps to a vertex and a sweep removes
// an object.
constexpr double SNAP_DISTANCE = 16.0;
constexpr double OBJECT_REMOVAL_DISTANCE = 16.0;

// The byte-sized fields sit together, so the struct has no padding and two
// states compare equal byte for byte exactly when every field does.
struct EditorState {
    // The room.
    Triangle terrain[TERRAIN_ROWS] = {};
    // Rows 1..triangle_count-1 are complete; row triangle_count is being built.
    uint32_t triangle_count = 1;
    TileColumn tiles[TILE_COLUMNS] = {};
    RoomObject objects[OBJECT_SLOTS] = {};
    uint32_t room_width = MIN_ROOM_WIDTH;
    uint32_t room_height = MIN_ROOM_HEIGHT;
    int8_t tileset = 0;

    // Selections and switches.
    uint8_t mode = MODE_SOLID_MASK;
    uint8_t selected_line = LINE_MODE;
    uint8_t vertex_index = 1;
    uint8_t object_kind = OBJECT_ENEMY_DOG;
    uint8_t current_tile = 0;
    bool show_grid = true;
    bool show_tiles = true;
    bool show_solid = true;
    bool show_objects = true;

    // Buttons. A press also counts for the frame it arrives in, so a click
    // whose release comes in the same batch of events still acts once.
    bool left_held = false;
    bool right_held = false;
    bool left_pressed = false;
    bool right_pressed = false;

    // Tile palette.
    bool palette_open = false;
    uint8_t picked_tile = 0;

    // The last save, load, undo, redo or try, shown in the window caption.
    // Two bytes each, so that the fields before the view stay free of
    // padding.
    uint16_t last_action = ACTION_NONE;
    uint16_t last_outcome = 0;

    // View and pointer.
    uint32_t camera_x = 0;
    uint32_t camera_y = 0;
    int32_t mouse_x = 0;
    int32_t mouse_y = 0;
    int32_t pointer_x = 0;
    int32_t pointer_y = 0;

    // The undo history and the room being tried, both made once by the
    // entry function; without them Ctrl+Z, Ctrl+Y and F5 do nothing.
    UndoHistory* history = nullptr;
    RoomTrial* trial = nullptr;
    // The file name (no folder) of the copy the last save kept, "" for none.
    char kept_name[KEPT_NAME_CAPACITY] = {};
};

// The state at start-up: an empty 640 x 480 room and the first settings.
void reset_editor(EditorState* state);
