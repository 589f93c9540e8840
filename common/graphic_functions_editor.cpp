/*
 * Tiles reach the screen by one of two paths: a kept layer that is first brought up to date and
 * then drawn at the view position, or one quad per grid cell when that update fails. Both leave
 * the tileset texture bound. Scrolling is separate arithmetic on the two view coordinates, which
 * the caller owns and passes back in on the next call.
 */
#include "graphic_functions_editor.h"

#include "gmath.h"
#include "graphic_functions.h"
#include "tile_layer.h"

#include <GL/gl.h>
#include <cmath>
#include <cstdint>

namespace {

constexpr int32_t SCROLL_BAND = 100;
constexpr double SCROLL_STEP = 4.0;

// One axis of set_camera: the pointer in window pixels, the view and room
// size on that axis.
uint32_t scroll_axis(int32_t pointer, uint32_t view, uint32_t room_size, int32_t view_size) {
    // Worked in doubles because an unsigned view of 2 would wrap when 4 is taken off; here it
    // becomes -2 and is raised to 0.
    const double from = view;
    double moved = from;
    if (pointer < SCROLL_BAND) {
        moved = gmath::max(2, from - SCROLL_STEP, 0.0);
    } else if (pointer > view_size - SCROLL_BAND) {
        // The extra bound at 0 keeps the unsigned view from wrapping in a
        // room smaller than the view.
        const double limit = static_cast<double>(room_size) - view_size;
        // The order matters: the room limit is applied first and 0 last. In a room of 1280 with a
        // view of 640, 638 moves to 640, not 642; a room of 320 has limit -320 and ends at 0.
        moved = gmath::max(2, gmath::min(2, from + SCROLL_STEP, limit), 0.0);
    }
    return static_cast<uint32_t>(std::trunc(moved));
}

} // namespace

void Draw_Texture(uint32_t texture, int32_t x, int32_t y, uint8_t frame_width, uint8_t frame_height,
                  uint32_t texture_width, uint32_t texture_height, uint8_t frame) {
    // Cell 3 of 16-pixel cells in a 1024-pixel strip spans 48 / 1024 to 64 / 1024. The texture
    // sizes must not be zero.
    const double s0 = static_cast<double>(frame) * frame_width / texture_width;
    const double s1 = (static_cast<double>(frame) + 1.0) * frame_width / texture_width;
    const double t1 = static_cast<double>(frame_height) / texture_height;
    const double left = x;
    const double top = y;
    const double right = left + frame_width;
    const double bottom = top + frame_height;

    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    // A vertex takes the texture coordinate current when it is issued, so each coordinate has to
    // come before its vertex.
    glTexCoord2d(s0, 0.0);
    glVertex3d(left, top, 0.0);
    glTexCoord2d(s1, 0.0);
    glVertex3d(right, top, 0.0);
    glTexCoord2d(s1, t1);
    glVertex3d(right, bottom, 0.0);
    glTexCoord2d(s0, t1);
    glVertex3d(left, bottom, 0.0);
    glEnd();
}

void draw_every_tile(const TileColumn* tiles, const uint32_t* tileset_textures, int8_t tileset) {
    // Checked before the lookup, which would otherwise read outside the two textures.
    if (tileset < 0 || static_cast<uint32_t>(tileset) >= TILESET_COUNT) {
        return;
    }
    const uint32_t texture = tileset_textures[tileset];
    glColor3f(1.0f, 1.0f, 1.0f);
    for (uint32_t column = 0; column < TILE_COLUMNS; ++column) {
        for (uint32_t row = 0; row < TILE_ROWS; ++row) {
            Draw_Texture(texture, static_cast<int32_t>(column * TILE_SIZE),
                         static_cast<int32_t>(row * TILE_SIZE), TILE_SIZE, TILE_SIZE,
                         TILESET_TEXTURE_WIDTH, TILESET_TEXTURE_HEIGHT, tiles[column][row]);
        }
    }
}

void draw_tiles(TileLayer* layer, const TileColumn* tiles, const uint32_t* tileset_textures,
                int8_t tileset, uint32_t camera_x, uint32_t camera_y) {
    if (tileset < 0 || static_cast<uint32_t>(tileset) >= TILESET_COUNT) {
        return;
    }
    const uint32_t texture = tileset_textures[tileset];
    // The layer must be updated before it is drawn. The fallback ignores the camera arguments and
    // relies on the projection already in force.
    if (!update_tile_layer(layer, tiles, texture)) {
        draw_every_tile(tiles, tileset_textures, tileset);
        return;
    }
    glColor3f(1.0f, 1.0f, 1.0f);
    draw_tile_layer(*layer, static_cast<int32_t>(camera_x), static_cast<int32_t>(camera_y));
    // As drawing every cell leaves it.
    glBindTexture(GL_TEXTURE_2D, texture);
}

// The axes are independent, so a pointer in a corner scrolls diagonally.
void set_camera(uint32_t room_width, uint32_t room_height, int32_t mouse_x, int32_t mouse_y,
                uint32_t* camera_x, uint32_t* camera_y) {
    *camera_x = scroll_axis(mouse_x, *camera_x, room_width, WINDOW_WIDTH);
    *camera_y = scroll_axis(mouse_y, *camera_y, room_height, WINDOW_HEIGHT);
}
