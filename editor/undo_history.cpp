/*
 * Keeps whole-room snapshots in a ring, where undo and redo only move the boundary between two
 * counters and copy the room found there back into the editor state. An action is bracketed by a
 * snapshot at its start and a comparison at its end, while a finished triangle is compared with
 * the current snapshot directly. start_history must run first, since the other calls rely on that
 * snapshot.
 */
#include "undo_history.h"

#include <cstring>

namespace {

// A hundred steps lie between 101 rooms, hence the extra slot.
constexpr uint32_t RING = UNDO_STEPS + 1;

RoomCopy& room_now(UndoHistory* history) {
    return history->rooms[(history->oldest + history->undoable) % RING];
}

// The room becomes the newest step; the oldest goes when the ring is full.
void push_room(UndoHistory* history, const EditorState& state) {
    if (history->undoable == UNDO_STEPS) {
        // With oldest 0 and undoable 100 the current room is slot 100; oldest becomes 1, so the
        // new room lands in (1 + 100) % 101 = 0, over the room just dropped.
        history->oldest = (history->oldest + 1) % RING;
    } else {
        ++history->undoable;
    }
    history->redoable = 0;
    copy_room(state, &room_now(history));
}

void go_back_to_room_now(UndoHistory* history, EditorState* state) {
    restore_room(room_now(history), state);
    // The vertex index is not part of RoomCopy, so without this the next click would continue a
    // triangle the restore removed.
    state->vertex_index = 1;
}

} // namespace

void copy_room(const EditorState& state, RoomCopy* copy) {
    std::memcpy(copy->terrain, state.terrain, sizeof copy->terrain);
    copy->triangle_count = state.triangle_count;
    std::memcpy(copy->tiles, state.tiles, sizeof copy->tiles);
    std::memcpy(copy->objects, state.objects, sizeof copy->objects);
    copy->room_width = state.room_width;
    copy->room_height = state.room_height;
    copy->tileset = state.tileset;
}

void restore_room(const RoomCopy& copy, EditorState* state) {
    std::memcpy(state->terrain, copy.terrain, sizeof copy.terrain);
    state->triangle_count = copy.triangle_count;
    std::memcpy(state->tiles, copy.tiles, sizeof copy.tiles);
    std::memcpy(state->objects, copy.objects, sizeof copy.objects);
    state->room_width = copy.room_width;
    state->room_height = copy.room_height;
    state->tileset = copy.tileset;
}

bool same_room(const EditorState& state, const RoomCopy& copy) {
    return std::memcmp(state.terrain, copy.terrain, sizeof copy.terrain) == 0 &&
           state.triangle_count == copy.triangle_count &&
           std::memcmp(state.tiles, copy.tiles, sizeof copy.tiles) == 0 &&
           std::memcmp(state.objects, copy.objects, sizeof copy.objects) == 0 &&
           state.room_width == copy.room_width && state.room_height == copy.room_height &&
           state.tileset == copy.tileset;
}

void start_history(UndoHistory* history, const EditorState& state) {
    history->oldest = 0;
    history->undoable = 0;
    history->redoable = 0;
    history->action_open = false;
    // Copied after the counters are zeroed, because they choose the slot, here 0.
    copy_room(state, &room_now(history));
}

void open_action(UndoHistory* history, const EditorState& state) {
    // A second open keeps the earlier snapshot, so the step spans the whole action.
    if (!history->action_open) {
        copy_room(state, &history->action_start);
        history->action_open = true;
    }
}

void close_action(UndoHistory* history, const EditorState& state) {
    if (!history->action_open) {
        return;
    }
    history->action_open = false;
    if (same_room(state, history->action_start)) {
        return;
    }
    // Vertices placed before the action stay as the action found them, so
    // taking it back gives exactly the room it started from.
    room_now(history) = history->action_start;
    push_room(history, state);
}

void record_triangle(UndoHistory* history, const EditorState& state) {
    if (!same_room(state, room_now(history))) {
        push_room(history, state);
    }
}

// One place back (undo) or forward (redo) in the ring; false at its end.
static bool step_through(UndoHistory* history, EditorState* state, bool forward) {
    // Closing comes before the counters are read: a changed room becomes a step and clears
    // redoable, so a redo then returns false.
    close_action(history, *state);
    uint32_t* from = forward ? &history->redoable : &history->undoable;
    uint32_t* to = forward ? &history->undoable : &history->redoable;
    if (*from == 0) {
        return false;
    }
    --*from;
    ++*to;
    go_back_to_room_now(history, state);
    return true;
}

bool undo_step(UndoHistory* history, EditorState* state) {
    close_action(history, *state);
    // Dropping placed vertices moves neither counter, so earlier steps stay undoable.
    if (state->vertex_index > 1) {
        go_back_to_room_now(history, state);
        return true;
    }
    return step_through(history, state, false);
}

bool redo_step(UndoHistory* history, EditorState* state) {
    return step_through(history, state, true);
}
