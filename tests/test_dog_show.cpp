// The dog drawn on a real OpenGL context. No catalogue is loaded, so each
// frame is a plain white quad of the sprite's frame size.
#include "EnemyDogClass.h"

#include "gl_test_window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

// One suite for all drawing cases, so the program opens a single window.
using WorldDrawing = GlWindowTest;

// The frame's top-left corner is at (x - 16, y - 9), facing either way.
TEST_F(WorldDrawing, FrameSitsAtTheBoxWithTheSpritesFrameSize) {
    struct Row {
        uint8_t sprite;
        int frame_width;
    };
    const Row rows[] = {{DOG_SPRITE_IDLE, 32}, {DOG_SPRITE_RUN, 35}};
    constexpr int DOG_X = 200;
    constexpr int DOG_Y = 200;
    constexpr int LEFT = DOG_X - 16;
    constexpr int TOP = DOG_Y - 9;
    constexpr int FRAME_HEIGHT = 32;
    for (const Row& row : rows) {
        glClear(GL_COLOR_BUFFER_BIT);
        EnemyDog dog;
        dog.create(DOG_X, DOG_Y);
        dog.set_sprite(row.sprite);
        dog.show(nullptr);
        const int right = LEFT + row.frame_width - 1;
        const int bottom = TOP + FRAME_HEIGHT - 1;
        const int sprite = row.sprite;
        EXPECT_TRUE(near_colour(read_pixel(LEFT, TOP), WHITE)) << sprite;
        EXPECT_TRUE(near_colour(read_pixel(right, bottom), WHITE)) << sprite;
        EXPECT_TRUE(near_colour(read_pixel(LEFT - 1, TOP), BLACK)) << sprite;
        EXPECT_TRUE(near_colour(read_pixel(LEFT, TOP - 1), BLACK)) << sprite;
        EXPECT_TRUE(near_colour(read_pixel(right + 1, bottom), BLACK)) << sprite;
        EXPECT_TRUE(near_colour(read_pixel(right, bottom + 1), BLACK)) << sprite;
    }
}

} // namespace
