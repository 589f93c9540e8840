// The game's camera arithmetic, without a window (the projection it sets is
// checked in test_draw_game).
#include "graphic_functions_game.h"

#include <gtest/gtest.h>

namespace {

// One call of follow_player. The view is held in 16 bits while the player and the room use 32,
// which is why a very wide room needs a case of its own.
struct FollowCase {
    const char* name;
    int32_t player_x, player_y;
    int16_t camera_x, camera_y;
    int32_t room_width, room_height;
    int16_t expected_x, expected_y;
};

// The player is kept at least 213 pixels from the view's sides and 160 from its top and bottom.
// Moving right gives player + 213 - 640, so 500 gives 73; moving left gives player - 213, so 400
// gives 187. Down is player + 160 - 480 and up is player - 160. The result is then held between 0
// and the room's size less the view: 1250 would give 823 and is cut to 640.
const FollowCase FOLLOW_CASES[] = {
    {"player in the central zone leaves the view", 300, 240, 0, 0, 1280, 480, 0, 0},
    {"player near the right edge pulls the view right", 500, 240, 0, 0, 1280, 480, 73, 0},
    {"the right move stops at the room's right limit", 1250, 240, 0, 0, 1280, 480, 640, 0},
    {"player near the left edge pulls the view back to 0", 100, 240, 300, 0, 1280, 480, 0, 0},
    {"a left move stops where the player is 213 from the edge", 400, 240, 300, 0, 1280, 480, 187,
     0},
    {"after a room change one call jumps the whole way", 1000, 240, 0, 0, 1280, 480, 573, 0},
    {"exactly 213 from the right edge does not move", 427, 240, 0, 0, 1280, 480, 0, 0},
    {"212 from the right edge moves by one", 428, 240, 0, 0, 1280, 480, 1, 0},
    {"exactly 213 from the left edge does not move", 513, 240, 300, 0, 1280, 480, 300, 0},
    {"player below the zone pulls the view down", 300, 400, 0, 0, 1280, 960, 0, 80},
    {"the down move stops at the room's bottom limit", 300, 950, 0, 0, 1280, 960, 0, 480},
    {"player above the zone pulls the view up", 300, 500, 0, 400, 1280, 960, 0, 340},
    {"exactly 160 from the bottom does not move", 300, 320, 0, 0, 1280, 960, 0, 0},
    {"a room of 640 x 480: right edge", 639, 479, 0, 0, 640, 480, 0, 0},
    {"a room of 640 x 480: left edge", 0, 0, 0, 0, 640, 480, 0, 0},
    {"a room narrower than the view stays at 0", 500, 240, 0, 0, 400, 480, 0, 0},
    {"a room lower than the view stays at 0", 300, 450, 0, 0, 1280, 300, 0, 0},
    {"a narrow room pulls a view standing right back to 0", 10, 240, 100, 0, 400, 480, 0, 0},
    {"a player left of the room leaves the view at 0", -500, -500, 0, 0, 1280, 960, 0, 0},
    {"a view beyond 16 bits saturates", 2000000000, 240, 0, 0, 2100000000, 480, 32767, 0},
};

TEST(GameCamera, FollowsThePlayerWithinTheRoom) {
    for (const FollowCase& c : FOLLOW_CASES) {
        int16_t camera_x = c.camera_x;
        int16_t camera_y = c.camera_y;
        // The arguments alternate, player then view for x and then for y, and both view values are
        // changed in place.
        follow_player(c.player_x, camera_x, c.player_y, camera_y, c.room_width, c.room_height);
        EXPECT_EQ(camera_x, c.expected_x) << c.name;
        EXPECT_EQ(camera_y, c.expected_y) << c.name;
    }
}

TEST(GameCamera, SettledViewStaysPut) {
    int16_t camera_x = 0;
    int16_t camera_y = 0;
    // This gives 1000 + 213 - 640 = 573 and 800 + 160 - 480 = 480. The player is then exactly 213
    // and 160 from the edges, where a second call must not move the view.
    follow_player(1000, camera_x, 800, camera_y, 1280, 960);
    const int16_t settled_x = camera_x;
    const int16_t settled_y = camera_y;
    follow_player(1000, camera_x, 800, camera_y, 1280, 960);
    EXPECT_EQ(camera_x, settled_x);
    EXPECT_EQ(camera_y, settled_y);
}

} // namespace
