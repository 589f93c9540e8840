/*
 * Draws the terrain in two passes over the same rows: white fills first, then blue outlines on
 * top, so a later triangle's fill cannot hide an earlier one's outline.
 */
#include "terrain_functions.h"

#include <GL/gl.h>

namespace {
void send_triangles(const Triangle* terrain, uint32_t triangle_count) {
    // Row 0 is never drawn: a count of 4 sends rows 1 to 3, a count of 0 or 1 sends nothing.
    for (uint32_t row = 1; row < triangle_count && row < TERRAIN_ROWS; ++row) {
        const uint32_t* t = terrain[row];
        glVertex3f(static_cast<float>(t[0]), static_cast<float>(t[1]), 0.0f);
        glVertex3f(static_cast<float>(t[2]), static_cast<float>(t[3]), 0.0f);
        glVertex3f(static_cast<float>(t[4]), static_cast<float>(t[5]), 0.0f);
    }
}
} // namespace

void draw_terrain(const Triangle* terrain, uint32_t triangle_count) {
    glDisable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBegin(GL_TRIANGLES);
    glColor3f(1.0f, 1.0f, 1.0f);
    send_triangles(terrain, triangle_count);
    glEnd();
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glBegin(GL_TRIANGLES);
    glColor3f(0.0f, 0.0f, 1.0f);
    send_triangles(terrain, triangle_count);
    glEnd();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}
