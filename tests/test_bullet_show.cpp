// A bullet drawn on a real OpenGL context. No catalogue is loaded, so the
// picture is a plain white 8 x 8 quad, which shows where it lands.
#include "BulletClass.h"

#include "gl_test_window.h"
#include "gmath.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

// One suite for all drawing cases, so the program opens a single window.
using WorldDrawing = GlWindowTest;

// The picture turns about the bullet's position, its top-left corner.
TEST_F(WorldDrawing, PictureTurnsAboutThePositionToTheDirection) {
    struct Row {
        const char* what;
        double direction;
        int covered_dx, covered_dy; // a pixel the picture covers, from the position
    };
    const Row rows[] = {
        {"right", 0.0, 4, 4},
        {"down", gmath::pi / 2, -4, 4},
        {"left", gmath::pi, -4, -4},
        {"up", 3 * gmath::pi / 2, 4, -4},
    };
    constexpr int AT_X = 320;
    constexpr int AT_Y = 240;
    for (const Row& row : rows) {
        glClear(GL_COLOR_BUFFER_BIT);
        Bullet bullet;
        bullet.create(AT_X, AT_Y, row.direction);
        bullet.show();
        for (int dy = -4; dy <= 4; dy += 8) {
            for (int dx = -4; dx <= 4; dx += 8) {
                const bool covered = dx == row.covered_dx && dy == row.covered_dy;
                const Rgba seen = read_pixel(AT_X + dx, AT_Y + dy);
                EXPECT_TRUE(near_colour(seen, covered ? WHITE : BLACK))
                    << row.what << " at " << dx << ", " << dy << ": " << seen;
            }
        }
        // No larger than 8 x 8.
        const int beyond_x = AT_X + 3 * row.covered_dx;
        const int beyond_y = AT_Y + 3 * row.covered_dy;
        EXPECT_TRUE(near_colour(read_pixel(beyond_x, AT_Y + row.covered_dy), BLACK)) << row.what;
        EXPECT_TRUE(near_colour(read_pixel(AT_X + row.covered_dx, beyond_y), BLACK)) << row.what;
    }
}

} // namespace
