/*
 * Runs one frame of the editor and draws its room layers. editor_frame polls the trial, moves the
 * camera, draws the room and the display, and only then handles the queued events and held
 * buttons, so their effects are seen in the next frame. The display step also sets the pointer's
 * room position and the picked palette tile in the state, which is why it comes before the events.
 * With null textures nothing is drawn and update_hud stands in for the display.
 */
#include "editor_frame.h"

#include "draw_hud.h"
#include "editor_controls.h"
#include "graphic_functions.h"
#include "graphic_functions_editor.h"
#include "hud_layout.h"
#include "rectangles.h"
#include "terrain_functions.h"
#include "try_room.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {
constexpr uint8_t MARKER_SIZE = 32;
constexpr int32_t MARKER_HALF = MARKER_SIZE / 2;
} // namespace

bool load_editor_textures(EditorTextures* textures) {
    textures->font = LoadTexture("resources/bitmap_font.tga");
    bool tilesets_loaded = true;
    for (uint32_t index = 0; index < TILESET_COUNT; ++index) {
        textures->tilesets[index] = LoadTexture(TILESET_FILES[index]);
        // The load stands on its own line, outside the && chain, so that one failed tileset does
        // not keep the rest from being loaded.
        tilesets_loaded = tilesets_loaded && textures->tilesets[index] != 0;
    }
    textures->objects[OBJECT_ENEMY_DOG] = LoadTexture("resources/enemy_dog.tga");
    textures->objects[OBJECT_GO_TO_ROOM] = LoadTexture("resources/gotoroom.tga");
    // The exit picture is left out of the result, since draw_object_marker can do without it.
    return textures->font != 0 && tilesets_loaded && textures->objects[OBJECT_ENEMY_DOG] != 0;
}

static void set_view_projection(uint32_t camera_x, uint32_t camera_y) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The bottom edge is given as the larger y, so y grows downwards and one unit is one window
    // pixel. With the camera at (100, 50), the window's top-left corner shows room point (100,
    // 50).
    gluOrtho2D(camera_x, camera_x + WINDOW_WIDTH, camera_y + WINDOW_HEIGHT, camera_y);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT);
}

// No line on the room's borders.
static void draw_grid(uint32_t room_width, uint32_t room_height) {
    glDisable(GL_TEXTURE_2D);
    glColor3f(0.0f, 0.0f, 0.5f);
    glBegin(GL_LINES);
    for (uint32_t x = TILE_SIZE; x < room_width; x += TILE_SIZE) {
        glVertex2f(static_cast<float>(x), 0.0f);
        glVertex2f(static_cast<float>(x), static_cast<float>(room_height));
    }
    for (uint32_t y = TILE_SIZE; y < room_height; y += TILE_SIZE) {
        glVertex2f(0.0f, static_cast<float>(y));
        glVertex2f(static_cast<float>(room_width), static_cast<float>(y));
    }
    glEnd();
}

// The 32 x 32 marker centred on (x, y). Without its image (a missing exit
// picture) the object is outlined in orange, so it stays visible and
// removable.
static void draw_object_marker(uint32_t texture, int32_t x, int32_t y) {
    if (texture != 0) {
        Draw_Texture(texture, x - MARKER_HALF, y - MARKER_HALF, MARKER_SIZE, MARKER_SIZE,
                     MARKER_SIZE, MARKER_SIZE, 0);
        return;
    }
    // The half pixel puts the lines on pixel centres, and a size of 31 makes them cover the
    // marker's outermost pixels: x = 100 gives 84.5 to 115.5, which is pixels 84 to 115.
    const float left = static_cast<float>(x - MARKER_HALF) + 0.5f;
    const float top = static_cast<float>(y - MARKER_HALF) + 0.5f;
    const float size = MARKER_SIZE - 1.0f;
    glDisable(GL_TEXTURE_2D);
    glColor3f(1.0f, 0.5f, 0.0f);
    glBegin(GL_LINE_LOOP);
    rectangle_vertices(left, top, left + size, top + size);
    glEnd();
    // Textures drawn after this take the current colour, so the orange must not stay set.
    glColor3f(1.0f, 1.0f, 1.0f);
}

static void draw_objects(const EditorState& state, const EditorTextures& textures) {
    for (const RoomObject& object : state.objects) {
        // Only these two kinds have a texture slot, so the test also guards the use of object[0]
        // as an index; slots with other values draw nothing.
        if (object[0] == OBJECT_ENEMY_DOG || object[0] == OBJECT_GO_TO_ROOM) {
            draw_object_marker(textures.objects[object[0]], static_cast<int32_t>(object[1]),
                               static_cast<int32_t>(object[2]));
        }
    }
}

static void draw_cursor_preview(const EditorState& state, const EditorTextures& textures) {
    if (state.right_held) {
        return;
    }
    if (state.mode == MODE_TILES) {
        const int32_t tile = static_cast<int32_t>(TILE_SIZE);
        // Integer division snaps the pointer to its cell's corner: with a TILE_SIZE of 16, 37
        // becomes 2 * 16 = 32. The pointer position used here is the one the last display step
        // set.
        Draw_Texture(textures.tilesets[state.tileset], (state.pointer_x / tile) * tile,
                     (state.pointer_y / tile) * tile, TILE_SIZE, TILE_SIZE, TILESET_TEXTURE_WIDTH,
                     TILESET_TEXTURE_HEIGHT, state.current_tile);
    } else if (state.mode == MODE_OBJECTS) {
        draw_object_marker(textures.objects[state.object_kind], state.pointer_x, state.pointer_y);
    }
}

void draw_room_layers(const EditorState& state, EditorTextures* textures) {
    // The mode being edited shows its own layer even when its switch is off; objects and tiles
    // follow the same rule below.
    const bool terrain_shown = state.show_solid || state.mode == MODE_SOLID_MASK;
    // Brought up to date before the view is cleared: it draws in the back buffer.
    const bool terrain_layer =
        terrain_shown && !textures->every_triangle &&
        update_terrain_layer(&textures->terrain_layer, state.terrain, state.triangle_count,
                             state.camera_x, state.camera_y);
    set_view_projection(state.camera_x, state.camera_y);
    if (terrain_layer) {
        draw_terrain_layer(textures->terrain_layer);
    } else if (terrain_shown) {
        draw_terrain(state.terrain, state.triangle_count);
    }
    if (state.show_grid) {
        draw_grid(state.room_width, state.room_height);
    }
    // Undoes the colour left by the terrain and the dark blue grid before textures are drawn.
    glColor3f(1.0f, 1.0f, 1.0f);
    if (state.show_objects || state.mode == MODE_OBJECTS) {
        draw_objects(state, *textures);
    }
    if (state.show_tiles || state.mode == MODE_TILES) {
        if (textures->every_tile) {
            draw_every_tile(state.tiles, textures->tilesets, state.tileset);
        } else {
            draw_tiles(&textures->tile_layer, state.tiles, textures->tilesets, state.tileset);
        }
    }
    draw_cursor_preview(state, *textures);
}

void draw_display(EditorState* state, const EditorTextures& textures) {
    draw_hud(state->terrain, state->triangle_count, state->vertex_index, state->camera_x,
             state->camera_y, &state->mouse_x, &state->mouse_y,
             static_cast<int32_t>(state->room_width), static_cast<int32_t>(state->room_height),
             textures.font, textures.tilesets[state->tileset], &state->pointer_x, &state->pointer_y,
             state->mode, state->show_grid, state->show_tiles, state->show_solid,
             state->show_objects, state->selected_line, state->palette_open, &state->picked_tile,
             &state->tileset, state->object_kind);
}

bool editor_frame(EditorState* state, const FrameInput& input, EditorTextures* textures,
                  EventSource next_event, void* context) {
    if (state->trial != nullptr) {
        poll_trial(state->trial, state);
    }
    state->mouse_x = input.mouse_x;
    state->mouse_y = input.mouse_y;
    // The palette holds the view still so its cells stay under the pointer.
    if (!state->palette_open) {
        set_camera(state->room_width, state->room_height, state->mouse_x, state->mouse_y,
                   &state->camera_x, &state->camera_y);
    }
    if (textures != nullptr) {
        draw_room_layers(*state, textures);
    }
    // Comes before the display, which needs the new palette_open to find the picked tile; a press
    // handled below then reads that tile.
    update_palette(state, input.ctrl_down);
    if (textures != nullptr) {
        draw_display(state, *textures);
        SDL_GL_SwapBuffers();
    } else {
        // The layout is dropped afterwards; the call is made for what it sets in the state.
        HudLayout layout;
        update_hud(state, &layout);
    }
    SDL_Event event;
    while (next_event(&event, context)) {
        if (!handle_event(state, event)) {
            // Quitting returns at once: events still queued are not read, and the held buttons are
            // not applied for this frame.
            return false;
        }
    }
    // Runs after the whole queue is read, so a press and release within one frame still count as a
    // click.
    apply_held_buttons(state);
    return true;
}
