// Undo and redo over the room: a fixed ring of whole-room copies, one per
// step, made once for the whole run. One step is one action as the author
// makes it (a completed triangle, one hold of a button, one key), and the
// copies compare the room itself, so an action that changed nothing leaves
// no step behind.
#pragma once

#include "editor_state.h"
#include "room.h"

#include <cstdint>

constexpr uint32_t UNDO_STEPS = 100;

// Everything Return would save and Space replaces, stale rows and object
// slots included, so a step taken back gives the room back byte for byte.
struct RoomCopy {
    Triangle terrain[TERRAIN_ROWS];
    uint32_t triangle_count;
    TileColumn tiles[TILE_COLUMNS];
    RoomObject objects[OBJECT_SLOTS];
    uint32_t room_width;
    uint32_t room_height;
    int8_t tileset;
};

// About 2.8 MB: UNDO_STEPS + 1 rooms in a ring, and the room as an open
// action found it.
struct UndoHistory {
    RoomCopy rooms[UNDO_STEPS + 1];
    RoomCopy action_start;
    // rooms[oldest] is the oldest room kept; the room now is `undoable`
    // places after it, and `redoable` rooms follow that.
    uint32_t oldest = 0;
    uint32_t undoable = 0;
    uint32_t redoable = 0;
    bool action_open = false;
};

void copy_room(const EditorState& state, RoomCopy* copy);
void restore_room(const RoomCopy& copy, EditorState* state);
// Every array and value of the room, compared byte for byte.
bool same_room(const EditorState& state, const RoomCopy& copy);

// Forgets every step; the state's room is where undo stops.
void start_history(UndoHistory* history, const EditorState& state);

// An action that may change the room begins (a button goes down, a key is
// handled); nothing happens while one is open already.
void open_action(UndoHistory* history, const EditorState& state);
// The open action ends: when it changed the room, that is one step, and the
// steps undone before it can no longer be redone.
void close_action(UndoHistory* history, const EditorState& state);
// The third vertex click: the triangle and the clicks before it are one
// step, taken from the room as the last step left it.
void record_triangle(UndoHistory* history, const EditorState& state);

// Ctrl+Z: a triangle half placed loses its vertices first; otherwise the
// last step is taken back. False when there was nothing to undo.
bool undo_step(UndoHistory* history, EditorState* state);
// Ctrl+Y: the last step undone is made again. False when there is none.
bool redo_step(UndoHistory* history, EditorState* state);
