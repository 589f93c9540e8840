#include "editor_controls.h"

#include "fill_tiles.h"
#include "graphic_functions.h"
#include "level_file.h"
#include "room_objects.h"
#include "tile_painting.h"
#include "triangle_editing.h"

#include <algorithm>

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
        return size + ROOM_SIZE_STEP <= highest ? size + ROOM_SIZE_STEP : size;
    }
    return size >= lowest + ROOM_SIZE_STEP ? size - ROOM_SIZE_STEP : lowest;
}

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

static void save_room(EditorState* state) {
    FileOutcome outcome = FILE_DONE;
    save_terrain(state->terrain, state->triangle_count, state->room_width, state->room_height,
                 state->tiles, state->tileset, state->objects, OBJECT_SLOTS, &outcome);
    state->file_action = FILE_ACTION_SAVE;
    state->file_outcome = outcome;
}

static void load_room(EditorState* state) {
    FileOutcome outcome = FILE_DONE;
    const bool loaded =
        load_terrain(state->terrain, &state->triangle_count, &state->room_width,
                     &state->room_height, state->tiles, &state->tileset, state->objects, &outcome);
    state->file_action = FILE_ACTION_LOAD;
    state->file_outcome = outcome;
    // The vertices placed so far sit in the old construction row, which is
    // not the loaded room's; the triangle starts again.
    if (loaded) {
        state->vertex_index = 1;
        keep_view_in_room(state);
    }
}

void handle_key_down(EditorState* state, SDLKey key) {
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

void handle_mouse_press(EditorState* state, uint8_t button) {
    if (button == SDL_BUTTON_RIGHT) {
        state->right_held = true;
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
        place_vertex(state);
        break;
    case MODE_TILES:
        // Picking from the palette paints nothing with this press.
        if (state->picked_tile != 0) {
            state->current_tile = state->picked_tile;
            state->left_held = false;
            state->left_pressed = false;
        }
        break;
    default:
        place_object(state);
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
        handle_key_down(state, event.key.keysym.sym);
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
    if ((state->left_held || state->left_pressed) && state->mode == MODE_TILES) {
        set_cell_under_pointer(state, state->current_tile);
    }
    if (state->right_held || state->right_pressed) {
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
    state->left_pressed = false;
    state->right_pressed = false;
}
