/*
 * Draws the editor's display over the room in OpenGL immediate mode. Everything is placed in room
 * coordinates, so window positions have the camera added to them. draw_hud packs its arguments
 * into a HudView, has layout_hud work out the texts, their places and the picked palette cell, and
 * draws from the resulting HudLayout. Each translucent background goes down before the text or
 * tiles that lie on it. The helpers share GL's current colour and texture switch, so those that
 * fill areas or draw points turn texturing off first, and white is set again before text and
 * tiles.
 */
#include "draw_hud.h"

#include "draw_text.h"
#include "graphic_functions.h"
#include "graphic_functions_editor.h"
#include "hud_layout.h"
#include "rectangles.h"

#include <GL/gl.h>

namespace {
constexpr float TRANSLUCENT_ALPHA = 0.5f;
constexpr float VERTEX_MARK_SIZE = 4.0f;
constexpr float POINTER_MARK_SIZE = 3.0f;
constexpr uint8_t PALETTE_TILE_SIZE = 16;
} // namespace

static void set_translucent_fill() {
    glDisable(GL_TEXTURE_2D);
    glColor4f(0.0f, 0.0f, 0.0f, TRANSLUCENT_ALPHA);
}

// Draws the half-open range [first, end) of the layout's lines, in whatever colour the caller has
// set.
static void draw_lines(const HudLayout& layout, int first, int end, uint32_t font_texture) {
    for (int line = first; line < end; ++line) {
        draw_text(layout.lines[line].x, layout.lines[line].y, layout.lines[line].text,
                  font_texture);
    }
}

static void draw_vertex_marks(const Triangle* terrain, uint32_t triangle_count,
                              uint8_t vertex_index) {
    // A full Terrain has no construction row to mark.
    if (triangle_count >= TERRAIN_ROWS) {
        return;
    }
    glDisable(GL_TEXTURE_2D);
    glPointSize(VERTEX_MARK_SIZE);
    glBegin(GL_POINTS);
    glColor3f(0.0f, 0.0f, 1.0f);
    // vertex_index counts from 1 and names the vertex to be placed next, so one fewer is marked:
    // at 3, vertices 0 and 1 get a dot, and at 1 none does. They are read from the row just past
    // the finished triangles.
    for (int vertex = 0; vertex < vertex_index - 1 && vertex < TRIANGLE_VERTICES; ++vertex) {
        glVertex2f(static_cast<float>(terrain[triangle_count][2 * vertex]),
                   static_cast<float>(terrain[triangle_count][2 * vertex + 1]));
    }
    glEnd();
}

static void draw_info_box(const HudView& view, const HudLayout& layout, uint32_t font_texture) {
    const float left = static_cast<float>(view.camera_x + layout.info_box_offset);
    const float top = static_cast<float>(view.camera_y);
    set_translucent_fill();
    glBegin(GL_POLYGON);
    rectangle_vertices(left, top, left + INFO_BOX_WIDTH, top + INFO_BOX_HEIGHT);
    glEnd();
    // The fill leaves translucent black as the current colour, and draw_text uses the current
    // colour, so white has to be set here.
    glColor3f(1.0f, 1.0f, 1.0f);
    draw_lines(layout, 0, HUD_INFO_LINES, font_texture);
    draw_vertex_marks(view.terrain, view.triangle_count, view.vertex_index);
}

static void draw_panel_background(const HudView& view, const HudLayout& layout) {
    const float cx = static_cast<float>(view.camera_x);
    const float cy = static_cast<float>(view.camera_y);
    const float left = cx + static_cast<float>(layout.panel_offset);
    set_translucent_fill();
    glBegin(GL_QUADS);
    rectangle_vertices(left, cy + PANEL_TOP, left + PANEL_WIDTH, cy + WINDOW_HEIGHT);
    if (view.palette_open) {
        rectangle_vertices(cx, cy + PALETTE_TOP, cx + WINDOW_WIDTH, cy + PALETTE_BOTTOM);
    }
    glEnd();
}

// The green outline lies one pixel outside the tile on every side, corners
// included. It is filled as four bands one pixel wide whose edges lie on
// pixel borders: a line loop leaves its corner pixels to the rasteriser, which
// left the bottom-right one dark.
static void draw_palette_outline(uint32_t left, uint32_t top) {
    // The tile's corner becomes a float before 1 is taken off, so a tile at 0 gives -1 instead of
    // wrapping round. A tile at left = 100 gives x0 = 99 and x1 = 117, an 18-pixel square round
    // the 16-pixel tile.
    const float x0 = static_cast<float>(left) - 1.0f;
    const float y0 = static_cast<float>(top) - 1.0f;
    const float x1 = static_cast<float>(left) + PALETTE_TILE_SIZE + 1.0f;
    const float y1 = static_cast<float>(top) + PALETTE_TILE_SIZE + 1.0f;
    glDisable(GL_TEXTURE_2D);
    glColor3f(0.0f, 1.0f, 0.0f);
    glBegin(GL_QUADS);
    rectangle_vertices(x0, y0, x1, y0 + 1.0f);
    rectangle_vertices(x0, y1 - 1.0f, x1, y1);
    // The side bands leave out the top and bottom rows, which the two bands above already cover
    // with their corners.
    rectangle_vertices(x0, y0 + 1.0f, x0 + 1.0f, y1 - 1.0f);
    rectangle_vertices(x1 - 1.0f, y0 + 1.0f, x1, y1 - 1.0f);
    glEnd();
}

static void draw_palette(const HudView& view, const HudLayout& layout, uint32_t tileset_texture) {
    glColor3f(1.0f, 1.0f, 1.0f);
    for (int row = 0; row < PALETTE_ROWS; ++row) {
        for (int column = 0; column < PALETTE_COLUMNS; ++column) {
            const uint8_t code = palette_code(column, row);
            // Code 0 ends the row: the columns to its right are not looked at, and drawing goes on
            // with the next row.
            if (code == 0) {
                break;
            }
            const uint32_t left = view.camera_x + PALETTE_PITCH * column + PALETTE_TILE_LEFT;
            const uint32_t top = view.camera_y + PALETTE_PITCH * row + PALETTE_TILE_TOP;
            if (column == layout.picked_column && row == layout.picked_row) {
                draw_palette_outline(left, top);
            }
            // White again for each tile, because the outline leaves green as the current colour
            // and would tint the picked tile.
            glColor3f(1.0f, 1.0f, 1.0f);
            Draw_Texture(tileset_texture, static_cast<int32_t>(left), static_cast<int32_t>(top),
                         PALETTE_TILE_SIZE, PALETTE_TILE_SIZE, TILESET_TEXTURE_WIDTH,
                         TILESET_TEXTURE_HEIGHT, code);
        }
    }
}

static void draw_pointer_mark(int32_t pointer_x, int32_t pointer_y) {
    glDisable(GL_TEXTURE_2D);
    glPointSize(POINTER_MARK_SIZE);
    glBegin(GL_POINTS);
    glColor3f(0.0f, 1.0f, 0.0f);
    glVertex2f(static_cast<float>(pointer_x), static_cast<float>(pointer_y));
    glEnd();
    // Leaves white for the settings text, which draw_hud draws straight after this dot.
    glColor3f(1.0f, 1.0f, 1.0f);
}

void draw_hud(const Triangle* terrain, uint32_t triangle_count, uint8_t vertex_index,
              uint32_t camera_x, uint32_t camera_y, const int32_t* mouse_x, const int32_t* mouse_y,
              int32_t room_width, int32_t room_height, uint32_t font_texture,
              uint32_t tileset_texture, int32_t* pointer_x, int32_t* pointer_y, uint8_t mode,
              bool show_grid, bool show_tiles, bool show_solid, bool show_objects,
              uint8_t selected_line, bool palette_open, uint8_t* picked_tile, const int8_t* tileset,
              uint8_t object_kind) {
    // The initialiser is positional, so its order must follow the fields of HudView.
    const HudView view = {terrain,      triangle_count, vertex_index, camera_x,     camera_y,
                          *mouse_x,     *mouse_y,       room_width,   room_height,  mode,
                          show_grid,    show_tiles,     show_solid,   show_objects, selected_line,
                          palette_open, *tileset,       object_kind};
    HudLayout layout;
    // Has to come before any drawing: it fills the layout, and the pointer position it sets is
    // read again for the dot below.
    layout_hud(view, pointer_x, pointer_y, picked_tile, &layout);
    // With the box shown, the first HUD_INFO_LINES entries are its text and draw_info_box has
    // drawn them, so the settings start after them; without it they start at entry 0.
    const int first_settings_line = layout.info_box_shown ? HUD_INFO_LINES : 0;
    if (layout.info_box_shown) {
        draw_info_box(view, layout, font_texture);
    }
    draw_panel_background(view, layout);
    if (palette_open) {
        draw_palette(view, layout, tileset_texture);
    }
    draw_pointer_mark(*pointer_x, *pointer_y);
    draw_lines(layout, first_settings_line, layout.line_count, font_texture);
}
