/*
 * Keeps a texture of the terrain as seen from one camera position and shows it as a single quad.
 * An update compares the rows, their count and the camera with those of the last drawing; on a
 * difference it stores the new ones, drops repeated triangles, draws the rest into the back buffer
 * and copies that into the texture. Drawing the quad only reads the layer, so it shows whatever
 * the last update stored. When no texture can be made, updates return false until the layer is
 * freed.
 */
#include "terrain_layer.h"

#include "graphic_functions.h"
#include "terrain_functions.h"
#include "tile_layer.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int VERTEX_WORDS = 6;
constexpr int CORNERS = 4;

// The comparison covers whole rows, neighbour words included, so a changed neighbour alone also
// causes a redraw. `built` is tested first because `shown` means nothing until a picture has been
// drawn.
bool unchanged(const TerrainLayer& layer, const Triangle* terrain, uint32_t triangle_count,
               uint32_t camera_x, uint32_t camera_y) {
    return layer.built && layer.triangle_count == triangle_count && layer.camera_x == camera_x &&
           layer.camera_y == camera_y &&
           std::memcmp(layer.shown, terrain, triangle_count * sizeof(Triangle)) == 0;
}

// The distinct rows (by their vertices) into layer->distinct from row 1;
// returns the count for draw_terrain (one more than the rows).
uint32_t collect_distinct_rows(TerrainLayer* layer) {
    // Row 0 stays unused since draw_terrain skips it. Of rows 1 to 3, with only row 3 repeating
    // the vertices of row 1, two are kept and the result is 3.
    uint32_t count = 1;
    for (uint32_t row = 1; row < layer->triangle_count; ++row) {
        const uint32_t* vertices = layer->shown[row];
        bool seen = false;
        for (uint32_t k = 1; k < count && !seen; ++k) {
            seen = std::memcmp(layer->distinct[k], vertices, VERTEX_WORDS * sizeof(uint32_t)) == 0;
        }
        if (!seen) {
            std::memcpy(layer->distinct[count++], vertices, sizeof(Triangle));
        }
    }
    return count;
}

// draw_terrain at the view of the camera (x, y), exactly as the frame draws
// it, then the back buffer copied to the picture.
void draw_picture(const TerrainLayer& layer, uint32_t distinct_count, uint32_t x, uint32_t y) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(x, x + WINDOW_WIDTH, y + WINDOW_HEIGHT, y);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT);
    draw_terrain(layer.distinct, distinct_count);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, layer.picture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, WINDOW_WIDTH, WINDOW_HEIGHT);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

} // namespace

bool update_terrain_layer(TerrainLayer* layer, const Triangle* terrain, uint32_t triangle_count,
                          uint32_t camera_x, uint32_t camera_y) {
    // Clamped before any comparison or copy, because `shown` has room for TERRAIN_ROWS rows only.
    triangle_count = std::min(triangle_count, TERRAIN_ROWS);
    if (layer->unavailable) {
        return false;
    }
    if (unchanged(*layer, terrain, triangle_count, camera_x, camera_y)) {
        return true;
    }
    if (layer->picture == 0) {
        layer->picture = make_layer_picture(TERRAIN_PICTURE_WIDTH, TERRAIN_PICTURE_HEIGHT);
    }
    if (layer->picture == 0) {
        layer->unavailable = true;
        return false;
    }
    // collect_distinct_rows reads `shown` and `triangle_count`, so both must be stored before the
    // picture is drawn.
    std::memcpy(layer->shown, terrain, triangle_count * sizeof(Triangle));
    layer->triangle_count = triangle_count;
    layer->camera_x = camera_x;
    layer->camera_y = camera_y;
    draw_picture(*layer, collect_distinct_rows(layer), camera_x, camera_y);
    layer->built = true;
    return true;
}

void free_terrain_layer(TerrainLayer* layer) {
    delete_layer_picture(&layer->picture);
    layer->unavailable = false;
    layer->built = false;
}

void draw_terrain_layer(const TerrainLayer& layer) {
    GLint environment = GL_MODULATE;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &environment);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    const GLboolean blending = glIsEnabled(GL_BLEND);
    // With GL_REPLACE the texel colours come out as stored; under GL_MODULATE the current colour
    // would tint them.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, layer.picture);
    // The picture holds the cleared window too: it replaces what is there.
    glDisable(GL_BLEND);
    // Window corners in room pixels, with the texel at each: the picture's
    // row 0 is the view's bottom line.
    const float width = WINDOW_WIDTH, height = WINDOW_HEIGHT;
    const float corners[CORNERS][2] = {{0, 0}, {width, 0}, {width, height}, {0, height}};
    glBegin(GL_QUADS);
    for (const auto& corner : corners) {
        // The top corners get 480 / 512 = 0.9375 and the bottom ones 0, which turns the
        // upside-down rows upright again.
        glTexCoord2f(corner[0] / TERRAIN_PICTURE_WIDTH,
                     (height - corner[1]) / TERRAIN_PICTURE_HEIGHT);
        glVertex2f(static_cast<float>(layer.camera_x) + corner[0],
                   static_cast<float>(layer.camera_y) + corner[1]);
    }
    glEnd();
    if (blending) {
        glEnable(GL_BLEND);
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, environment);
    glDisable(GL_TEXTURE_2D);
    glColor3f(0.0f, 0.0f, 1.0f);
}
