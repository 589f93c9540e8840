/*
 * Turns SDL events and held buttons into changes of EditorState. handle_event passes keys and
 * buttons to their handlers; settings, files, vertices and objects are dealt with at once, while
 * painting and removal are only flagged there and carried out by apply_held_buttons after the
 * frame's events. Where there is an undo history, open_action and close_action bracket these
 * changes, except that a finished triangle is recorded by itself. Saving, loading and undo leave
 * their result in last_action and last_outcome.
 */
#include "editor_controls.h"

#include "fill_tiles.h"
#include "graphic_functions.h"
#include "level_file.h"
#include "room_objects.h"
#include "tile_painting.h"
#include "triangle_editing.h"
#include "try_room.h"
#include "undo_history.h"

#include <algorithm>
#include <climits>
#include <cstring>

// Works in int so that a step past the end of a small type is clamped before it can wrap: a
// uint8_t 0 stepped by -1 becomes -1 and then lowest, not 255.
template <typename Value>
static Value stepped(Value value, int direction, Value lowest, Value highest) {
    const int next = static_cast<int>(value) + direction;
    if (next < static_cast<int>(lowest)) {
        return lowest;
    }
    if (next > static_cast<int>(highest)) {
        return highest;
    }
    return static_cast<Value>(next);
}

static uint32_t stepped_size(uint32_t size, int direction, uint32_t lowest, uint32_t highest) {
    // The TileMap covers 1280 x 960 pixels; a larger room could not be saved
    // or filled, so growth stops there.
    if (direction > 0) {
        // A step that would pass highest is not taken at all, so the size stays as it was instead
        // of being clamped to highest.
        return size + ROOM_SIZE_STEP <= highest ? size + ROOM_SIZE_STEP : size;
    }
    // The test adds to lowest instead of subtracting from size, since an unsigned size could wrap
    // below zero. A size less than one step above lowest ends at lowest.
    return size >= lowest + ROOM_SIZE_STEP ? size - ROOM_SIZE_STEP : lowest;
}

// The largest camera position that still keeps the view inside the room. For a view of 640, a room
// of 1000 gives 360 and one of 400 gives 0, where the unsigned difference would wrap.
static uint32_t farthest_view(uint32_t room_size, int view_size) {
    const uint32_t view = static_cast<uint32_t>(view_size);
    return room_size > view ? room_size - view : 0;
}

// A room that shrinks (or a smaller one loaded) would otherwise leave the
// view, and every click with it, beyond the room's edge.
static void keep_view_in_room(EditorState* state) {
    state->camera_x = std::min(state->camera_x, farthest_view(state->room_width, WINDOW_WIDTH));
    state->camera_y = std::min(state->camera_y, farthest_view(state->room_height, WINDOW_HEIGHT));
}

void change_setting(EditorState* state, int direction) {
    // The show switches are set, not toggled: Right turns one on and Left turns it off, and
    // repeating the key changes nothing.
    const bool on = direction > 0;
    switch (state->selected_line) {
    case LINE_MODE:
        state->mode = stepped<uint8_t>(state->mode, direction, MODE_SOLID_MASK, LAST_MODE);
        break;
    case LINE_TILESET:
        state->tileset = stepped<int8_t>(state->tileset, direction, 0, LAST_TILESET);
        break;
    case LINE_OBJECT:
        state->object_kind =
            stepped<uint8_t>(state->object_kind, direction, OBJECT_ENEMY_DOG, OBJECT_GO_TO_ROOM);
        break;
    case LINE_GRID:
        state->show_grid = on;
        break;
    case LINE_TILES:
        state->show_tiles = on;
        break;
    case LINE_SOLID:
        state->show_solid = on;
        break;
    case LINE_SHOW_OBJECTS:
        state->show_objects = on;
        break;
    case LINE_ROOM_WIDTH:
        state->room_width =
            stepped_size(state->room_width, direction, MIN_ROOM_WIDTH, MAX_ROOM_WIDTH);
        keep_view_in_room(state);
        break;
    case LINE_ROOM_HEIGHT:
        state->room_height =
            stepped_size(state->room_height, direction, MIN_ROOM_HEIGHT, MAX_ROOM_HEIGHT);
        keep_view_in_room(state);
        break;
    default:
        break;
    }
}

// The kept copy's file name, for the caption; a name too long for it is
// left out rather than cut.
static void note_kept_name(EditorState* state, const char* kept) {
    const char* slash = std::strrchr(kept, '/');
    const char* name = slash != nullptr ? slash + 1 : kept;
    const size_t length = std::strlen(name);
    state->kept_name[0] = '\0';
    // Strictly less, because the terminating zero has to fit as well; the copy of length + 1 bytes
    // includes it.
    if (length < sizeof state->kept_name) {
        std::memcpy(state->kept_name, name, length + 1);
    }
}

static void save_room(EditorState* state) {
    FileOutcome outcome = FILE_DONE;
    char kept[PATH_MAX];
    save_terrain(state->terrain, state->triangle_count, state->room_width, state->room_height,
                 state->tiles, state->tileset, state->objects, OBJECT_SLOTS, &outcome, kept,
                 sizeof kept);
    state->last_action = ACTION_SAVE;
    state->last_outcome = outcome;
    // kept is read only after a completed save. Otherwise the empty string clears the name left by
    // an earlier save, so the caption cannot show it.
    note_kept_name(state, outcome == FILE_DONE ? kept : "");
}

static void load_room(EditorState* state) {
    FileOutcome outcome = FILE_DONE;
    const bool loaded =
        load_terrain(state->terrain, &state->triangle_count, &state->room_width,
                     &state->room_height, state->tiles, &state->tileset, state->objects, &outcome);
    state->last_action = ACTION_LOAD;
    state->last_outcome = outcome;
    // The vertices placed so far sit in the old construction row, which is
    // not the loaded room's; the triangle starts again.
    if (loaded) {
        state->vertex_index = 1;
        keep_view_in_room(state);
    }
}

// Actions that may change the room open and close a step around them; a
// held button's action so far ends as a step of its own first.
static void begin_single_action(EditorState* state) {
    if (state->history != nullptr) {
        close_action(state->history, *state);
        open_action(state->history, *state);
    }
}

static void end_action(EditorState* state) {
    if (state->history != nullptr) {
        close_action(state->history, *state);
    }
}

static void take_back(EditorState* state, bool redo) {
    // Without a history the last action is left alone too, so the caption goes on showing the
    // earlier result.
    if (state->history == nullptr) {
        return;
    }
    const bool done = redo ? redo_step(state->history, state) : undo_step(state->history, state);
    state->last_action = redo ? ACTION_REDO : ACTION_UNDO;
    state->last_outcome = done ? UNDO_DONE : UNDO_NOTHING;
    // The room may come back smaller than the one on screen, so the camera is pulled inside it
    // again.
    keep_view_in_room(state);
}

// Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo; true when the key was one.
static bool undo_key(EditorState* state, SDLKey key, SDLMod modifiers) {
    if ((modifiers & KMOD_CTRL) == 0 || (key != SDLK_z && key != SDLK_y)) {
        return false;
    }
    // Y redoes with or without Shift; Z redoes only with Shift held.
    take_back(state, key == SDLK_y || (modifiers & KMOD_SHIFT) != 0);
    return true;
}

static void room_key(EditorState* state, SDLKey key) {
    switch (key) {
    case SDLK_UP:
        state->selected_line = stepped<uint8_t>(state->selected_line, -1, 0, LAST_SETTINGS_LINE);
        break;
    case SDLK_DOWN:
        state->selected_line = stepped<uint8_t>(state->selected_line, 1, 0, LAST_SETTINGS_LINE);
        break;
    case SDLK_RIGHT:
        change_setting(state, 1);
        break;
    case SDLK_LEFT:
        change_setting(state, -1);
        break;
    case SDLK_RETURN:
        save_room(state);
        break;
    case SDLK_SPACE:
        load_room(state);
        break;
    case SDLK_f:
        fill_tiles(state->tiles, state->room_width, state->room_height, state->terrain,
                   state->triangle_count);
        break;
    default:
        break;
    }
}

void handle_key_down(EditorState* state, SDLKey key, SDLMod modifiers) {
    // Undo keys and F5 return before begin_single_action, so no step is opened around them.
    if (undo_key(state, key, modifiers)) {
        return;
    }
    if (key == SDLK_F5) {
        if (state->trial != nullptr) {
            start_trial(state->trial, state);
        }
        return;
    }
    begin_single_action(state);
    room_key(state, key);
    end_action(state);
}

void handle_mouse_press(EditorState* state, uint8_t button) {
    if (button == SDL_BUTTON_RIGHT) {
        state->right_held = true;
        // right_held can be set and cleared again within one batch of events. right_pressed
        // outlives the release, so a quick click still acts once in apply_held_buttons;
        // left_pressed does the same for painting.
        state->right_pressed = true;
        return;
    }
    if (button != SDL_BUTTON_LEFT) {
        return;
    }
    state->left_held = true;
    state->left_pressed = true;
    switch (state->mode) {
    case MODE_SOLID_MASK:
        // Ends any step still open from a held button before the triangle is recorded as its own
        // step.
        end_action(state);
        // After a successful placement, vertex_index back at 1 means the triangle is complete. The
        // history thus gets one step for a triangle, not one for each vertex.
        if (place_vertex(state) && state->vertex_index == 1 && state->history != nullptr) {
            record_triangle(state->history, *state);
        }
        break;
    case MODE_TILES:
        // Picking from the palette paints nothing with this press.
        if (state->picked_tile != 0) {
            state->current_tile = state->picked_tile;
            // Both flags are cleared so that dragging on from the palette with the button still
            // down paints nothing until the next press.
            state->left_held = false;
            state->left_pressed = false;
        }
        break;
    default:
        begin_single_action(state);
        place_object(state);
        end_action(state);
        break;
    }
}

void handle_mouse_release(EditorState* state, uint8_t button) {
    if (button == SDL_BUTTON_LEFT) {
        state->left_held = false;
    } else if (button == SDL_BUTTON_RIGHT) {
        state->right_held = false;
    }
}

bool handle_event(EditorState* state, const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        return false;
    case SDL_KEYDOWN:
        handle_key_down(state, event.key.keysym.sym, event.key.keysym.mod);
        break;
    case SDL_MOUSEBUTTONDOWN:
        handle_mouse_press(state, event.button.button);
        break;
    case SDL_MOUSEBUTTONUP:
        handle_mouse_release(state, event.button.button);
        break;
    default:
        break;
    }
    return true;
}

void update_palette(EditorState* state, bool ctrl_down) {
    state->palette_open = ctrl_down && state->mode == MODE_TILES;
}

void apply_held_buttons(EditorState* state) {
    const bool painting = (state->left_held || state->left_pressed) && state->mode == MODE_TILES;
    const bool removing = state->right_held || state->right_pressed;
    // One hold of a button, however long, is one step.
    if ((painting || removing) && state->history != nullptr) {
        // Runs on each frame of the hold, while the matching end_action below waits until both
        // buttons are up.
        open_action(state->history, *state);
    }
    if (painting) {
        set_cell_under_pointer(state, state->current_tile);
    }
    // With both buttons down in Tiles mode, the cell is painted first and then set to 0, so
    // clearing wins.
    if (removing) {
        switch (state->mode) {
        case MODE_SOLID_MASK:
            remove_triangle_under_pointer(state);
            break;
        case MODE_TILES:
            set_cell_under_pointer(state, 0);
            break;
        default:
            remove_objects_near_pointer(state);
            break;
        }
    }
    // The pressed flags last for one call only; from here on a hold is carried by the held flags.
    state->left_pressed = false;
    state->right_pressed = false;
    if (!state->left_held && !state->right_held) {
        end_action(state);
    }
}
