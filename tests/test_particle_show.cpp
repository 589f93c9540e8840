// A particle drawn on a real OpenGL context: one point of its colour, and the
// state left as textured drawing expects it.
#include "ParticleClass.h"

#include "gl_test_window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

// One suite for all drawing cases, so the program opens a single window.
using WorldDrawing = GlWindowTest;

TEST_F(WorldDrawing, DrawsOnePointOfItsColourAndLeavesTexturedWhite) {
    Particle particle;
    particle.create(300, 200, 100, 0, 0, 0);
    particle.show();
    int coloured = 0;
    for (int y = 198; y <= 202; ++y) {
        for (int x = 298; x <= 302; ++x) {
            const Rgba seen = read_pixel(x, y);
            if (near_colour(seen, {100, 0, 0, 255})) {
                ++coloured;
            } else {
                EXPECT_TRUE(near_colour(seen, BLACK)) << x << ", " << y << ": " << seen;
            }
        }
    }
    EXPECT_EQ(coloured, 1);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], 1.0f);
    EXPECT_FLOAT_EQ(colour[1], 1.0f);
    EXPECT_FLOAT_EQ(colour[2], 1.0f);
}

} // namespace
