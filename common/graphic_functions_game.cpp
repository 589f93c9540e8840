#include "graphic_functions_game.h"

#include "gmath.h"
#include "graphic_functions.h"
#include "tile_layer.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <cmath>
#include <cstdint>

namespace {

constexpr int32_t SIDE_MARGIN = 213;
constexpr int32_t TOP_MARGIN = 160;
constexpr int32_t FULL_TURN = 360;
constexpr int32_t QUARTER_TURN = 90;

struct Point {
    double x, y;
};

struct Turn {
    double sine, cosine;
};

// sin and cos of whole degrees, exact for the quarter turns.
Turn turn(int32_t rotation) {
    const int32_t degrees = ((rotation % FULL_TURN) + FULL_TURN) % FULL_TURN;
    switch (degrees) {
    case 0:
        return {0.0, 1.0};
    case QUARTER_TURN:
        return {1.0, 0.0};
    case 2 * QUARTER_TURN:
        return {0.0, -1.0};
    case 3 * QUARTER_TURN:
        return {-1.0, 0.0};
    default:
        return {std::sin(gmath::degtorad(degrees)), std::cos(gmath::degtorad(degrees))};
    }
}

// Reading the matrix does not flush the renderer; loading one does, so the
// identity is loaded only when some other code left a different matrix.
void ensure_identity_modelview() {
    GLfloat matrix[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
    for (int i = 0; i < 16; ++i) {
        if (matrix[i] != (i % 5 == 0 ? 1.0f : 0.0f)) {
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            return;
        }
    }
}

// One axis of follow_player: margin to keep, view and room size on that axis.
int16_t follow_axis(int32_t player, int16_t view, int32_t margin, int32_t view_size,
                    int32_t room_size) {
    const double at = player;
    const double from = view;
    double moved = from;
    if (at - from < margin) {
        moved = gmath::max(2, at - margin, 0.0);
    } else if ((from + view_size) - at < margin) {
        // The extra bound at 0 keeps a room smaller than the view at 0.
        moved = gmath::max(2, gmath::min(2, at + margin - view_size, room_size - view_size), 0.0);
    }
    return static_cast<int16_t>(gmath::min(2, std::trunc(moved), INT16_MAX));
}

} // namespace

void Draw_Texture(uint32_t texture, int32_t x, int32_t y, uint8_t frame_width, uint8_t frame_height,
                  uint32_t texture_width, uint32_t texture_height, uint8_t frame, bool unmirrored,
                  int32_t rotation) {
    const double s0 = static_cast<double>(frame) * frame_width / texture_width;
    const double s1 = (static_cast<double>(frame) + 1.0) * frame_width / texture_width;
    const double t1 = static_cast<double>(frame_height) / texture_height;

    // Texture coordinates of the corners top-left, top-right, bottom-right,
    // bottom-left.
    const Point as_stored[4] = {{s0, 0.0}, {s1, 0.0}, {s1, t1}, {s0, t1}};
    const Point mirrored[4] = {{s1, 0.0}, {s0, 0.0}, {s0, t1}, {s1, t1}};
    // A mirrored, rotated cell flips top to bottom, not left to right: the
    // pistol arm, drawn rotated towards the mouse, relies on it.
    const Point flipped[4] = {{s0, t1}, {s1, t1}, {s1, 0.0}, {s0, 0.0}};
    const Point* cell = unmirrored ? as_stored : rotation == 0 ? mirrored : flipped;

    // The corners are turned and moved here rather than with the modelview
    // matrix: a matrix change between quads makes the renderer flush, which
    // costs most of a frame over the 4800 tiles.
    const Turn by = turn(rotation);
    const double w = frame_width;
    const double h = frame_height;
    const Point local[4] = {{0.0, 0.0}, {w, 0.0}, {w, h}, {0.0, h}};

    ensure_identity_modelview();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    for (int corner = 0; corner < 4; ++corner) {
        const Point& p = local[corner];
        glTexCoord2d(cell[corner].x, cell[corner].y);
        glVertex3d(x + p.x * by.cosine - p.y * by.sine, y + p.x * by.sine + p.y * by.cosine, 0.0);
    }
    glEnd();
}

void draw_every_tile(const TileColumn* tiles, uint32_t texture) {
    glEnable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
    for (uint32_t column = 0; column < TILE_COLUMNS; ++column) {
        for (uint32_t row = 0; row < TILE_ROWS; ++row) {
            Draw_Texture(texture, static_cast<int32_t>(column * TILE_SIZE),
                         static_cast<int32_t>(row * TILE_SIZE), TILE_SIZE, TILE_SIZE,
                         TILESET_TEXTURE_WIDTH, TILESET_TEXTURE_HEIGHT, tiles[column][row], true,
                         0);
        }
    }
}

void draw_tiles(TileLayer* layer, const TileColumn* tiles, uint32_t texture, int16_t camera_x,
                int16_t camera_y) {
    if (!update_tile_layer(layer, tiles, texture)) {
        draw_every_tile(tiles, texture);
        return;
    }
    ensure_identity_modelview();
    glColor3f(1.0f, 1.0f, 1.0f);
    draw_tile_layer(*layer, camera_x, camera_y);
    // As drawing every cell leaves it.
    glBindTexture(GL_TEXTURE_2D, texture);
}

void follow_player(int32_t player_x, int16_t& camera_x, int32_t player_y, int16_t& camera_y,
                   int32_t room_width, int32_t room_height) {
    camera_x = follow_axis(player_x, camera_x, SIDE_MARGIN, WINDOW_WIDTH, room_width);
    camera_y = follow_axis(player_y, camera_y, TOP_MARGIN, WINDOW_HEIGHT, room_height);
}

void set_camera(int32_t player_x, int16_t& camera_x, int32_t player_y, int16_t& camera_y,
                int32_t room_width, int32_t room_height) {
    follow_player(player_x, camera_x, player_y, camera_y, room_width, room_height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(camera_x, camera_x + WINDOW_WIDTH, camera_y + WINDOW_HEIGHT, camera_y);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
