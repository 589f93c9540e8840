// The shipped hang pictures drawn by the player's own show on a real OpenGL
// context, hanging from a platform on either side: in every frame of the
// pull-up a hand reaches the platform's end, and no hand is cut by the top
// of the frame.
#include "PlayerClass.h"
#include "SpriteClass.h"
#include "globals.h"

#include "fixtures/game/grid_room.h"
#include "fixtures/game/player_harness.h"
#include "gl_test_window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using PlayerHangDrawing = GlWindowTest;

constexpr uint32_t PLATFORM_LEFT = 300;
constexpr uint32_t PLATFORM_RIGHT = 400;
constexpr uint32_t PLATFORM_TOP = 200;
constexpr int HALF_WIDTH = PLAYER_WIDTH / 2;
constexpr int HALF_HEIGHT = PLAYER_HEIGHT / 2;
// Hanging, the frame's top row is 4 rows below the box's top.
constexpr int HANG_DRAW_SHIFT = 4;
constexpr int HANG_FRAMES = 10;
// How many rows below the frame's top a closed hand may reach.
constexpr int HAND_ROWS = 6;

const Room& platform_room() {
    return grid_room::built_once([](Room* room) {
        grid_room::platform(room, PLATFORM_LEFT, PLATFORM_RIGHT, PLATFORM_TOP, PLATFORM_TOP + 16);
    });
}

// The explorer's skin, lit and in shadow (tools/assets/player.py).
bool is_skin(const Rgba& p) {
    const Rgba skin[] = {{176, 112, 80, 255}, {222, 162, 118, 255}, {244, 198, 152, 255},
                         {132, 84, 60, 255},  {166, 122, 88, 255},  {183, 148, 114, 255}};
    for (const Rgba& s : skin) {
        if (std::abs(p.r - s.r) <= 12 && std::abs(p.g - s.g) <= 12 && std::abs(p.b - s.b) <= 12) {
            return true;
        }
    }
    return false;
}

// Runs at the platform from one side until the player grabs its end.
Player* hang_from_platform(bool towards_right) {
    SoundRecorder sounds;
    Keys keys;
    keys.hold(towards_right ? SDLK_d : SDLK_a);
    const int start_x = towards_right ? static_cast<int>(PLATFORM_LEFT) - 10 - HALF_WIDTH
                                      : static_cast<int>(PLATFORM_RIGHT) + 10 + HALF_WIDTH;
    Player* player =
        place_player(platform_room(), start_x, static_cast<int>(PLATFORM_TOP) - 2 + HALF_HEIGHT);
    PlayerTestAccess::set_speeds(player, towards_right ? PLAYER_MAX_SPEED : -PLAYER_MAX_SPEED, 0);
    for (int frame = 0; frame < 3; ++frame) {
        player_frame(platform_room(), keys, &sounds);
    }
    return player;
}

TEST_F(PlayerHangDrawing, AHandHoldsThePlatformsEndInEveryFrameFacingEitherWay) {
    ASSERT_EQ(mysprite.load_all(), -1) << "run from the repository root";
    struct Case {
        bool towards_right;
        // The open pixel column next to the platform's end, and the next one out.
        int beside_edge;
        int step_out;
    };
    const Case cases[] = {{true, static_cast<int>(PLATFORM_LEFT) - 1, -1},
                          {false, static_cast<int>(PLATFORM_RIGHT), 1}};
    for (const Case& c : cases) {
        Player* player = hang_from_platform(c.towards_right);
        ASSERT_TRUE(c.towards_right ? player->get_hanging_r() : player->get_hanging_l());
        const int top = player->get_y() - HALF_HEIGHT + HANG_DRAW_SHIFT;
        for (int frame = 0; frame < HANG_FRAMES; ++frame) {
            const std::string where =
                std::string(c.towards_right ? "right" : "left") + " frame " + std::to_string(frame);
            glClear(GL_COLOR_BUFFER_BIT);
            PlayerTestAccess::set_image_index(player, frame);
            player->show(0, 0, 0, 0);
            int at_edge = 0;
            int top_row = 0;
            for (int column = c.beside_edge - 40; column <= c.beside_edge + 40; ++column) {
                top_row += is_skin(read_pixel(column, top)) ? 1 : 0;
            }
            for (int row = top; row < top + HAND_ROWS; ++row) {
                for (const int column : {c.beside_edge, c.beside_edge + c.step_out}) {
                    at_edge += is_skin(read_pixel(column, row)) ? 1 : 0;
                }
            }
            EXPECT_GE(at_edge, 3) << where << ": no hand at the platform's end";
            EXPECT_EQ(top_row, 0) << where << ": a hand is cut by the frame's top";
        }
    }
}

} // namespace
