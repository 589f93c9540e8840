// Room exits: which level the player walks out to, by distance and side.
#include "GoToRoomClass.h"
#include "fixtures/game/grid_room.h"
#include "fixtures/game/player_harness.h"

#include "globals.h"

#include <gtest/gtest.h>

namespace {

// Level 0 is the way out on the left, 1 on the right, and -1 means the player stays. The distance
// must be under 32: offsets of 22 and 23 pixels give the root of 1013, about 31.8, and lead out,
// while 32 exactly does not.
TEST(ExitTest, LeadsOutByDistanceAndSide) {
    struct Row {
        const char* what;
        int exit_x, exit_y;
        // The side goes by the player's x, not the exit's: with the exit fixed at 120, x 99 leaves
        // and x 100 stays. The speed must also point outward, negative below 100 or positive above
        // 600.
        int player_x, player_y;
        double player_hspeed;
        int32_t level;
    };
    const Row rows[] = {
        {"exactly 32 away", 80, 200, 48, 200, -1.0, -1},
        {"31.8 away", 80, 200, 58, 223, -1.0, 0},
        {"x 99 walking left", 120, 200, 99, 200, -0.2, 0},
        {"x 100 walking left", 120, 200, 100, 200, -0.2, -1},
        {"x 601 walking right", 620, 200, 601, 200, 0.2, 1},
        {"x 600 walking right", 620, 200, 600, 200, 0.2, -1},
        {"standing on the left", 120, 200, 99, 200, 0.0, -1},
        {"standing on the right", 620, 200, 601, 200, 0.0, -1},
        {"x 50 walking right", 60, 200, 50, 200, 0.2, -1},
        {"x 700 walking left", 700, 200, 700, 200, -0.2, -1},
        {"exit in the middle, left", 350, 200, 340, 200, -4.0, -1},
        {"exit in the middle, right", 350, 200, 360, 200, 4.0, -1},
        {"exit at room x 20", 20, 400, 20, 400, -0.2, 0},
        {"exit at room x 1200", 1200, 400, 1200, 400, 0.2, 1},
        {"far from an exit at the edge", 20, 400, 20, 100, -4.0, -1},
    };
    for (const Row& row : rows) {
        GoToRoom exit;
        exit.create(row.exit_x, row.exit_y);
        EXPECT_EQ(exit.level_for(row.player_x, row.player_y, row.player_hspeed), row.level)
            << row.what;
    }
}

TEST(ExitTest, StartsInactiveFarOutsideEveryRoom) {
    GoToRoom exit;
    EXPECT_TRUE(exit.get_destroyed());
    // A player at (0, 0) with speed -4.0 is on the left and walking left, so an exit resting at
    // the origin would answer 0.
    EXPECT_EQ(exit.level_for(0, 0, -4.0), -1);
    exit.create(20, 30);
    EXPECT_FALSE(exit.get_destroyed());
    EXPECT_DOUBLE_EQ(exit.get_x(), 20.0);
    EXPECT_DOUBLE_EQ(exit.get_y(), 30.0);
    exit.destroy();
    EXPECT_TRUE(exit.get_destroyed());
}

// A flat floor at y 400 across 1280 pixels.
const Room& flat_room() {
    return grid_room::built_once([](Room* room) { grid_room::flat_floor(room, 1280); });
}

TEST(ExitTest, StepReadsThePlayerAsItWalks) {
    struct Row {
        const char* what;
        int player_start_x;
        int key;
        int exit_x;
        int32_t level;
    };
    const Row rows[] = {
        {"walking right at the right", 1199, SDLK_d, 1200, 1},
        {"walking left at the left", 21, SDLK_a, 20, 0},
        {"walking left at the right", 1201, SDLK_a, 1200, -1},
        {"standing at the right", 1200, 0, 1200, -1},
    };
    constexpr int standing_y = grid_room::standing_y(PLAYER_HEIGHT);
    for (const Row& row : rows) {
        Keys keys;
        if (row.key != 0) {
            keys.hold(row.key);
        }
        place_player(flat_room(), row.player_start_x, standing_y);
        // step() takes no arguments and reads the global player, whose speed comes from this move,
        // so placing, moving and asking must keep this order.
        myplayer.move(keys.get(), flat_room().terrain, flat_room().triangle_count);
        GoToRoom exit;
        exit.create(row.exit_x, standing_y);
        EXPECT_EQ(exit.step(), row.level) << row.what;
    }
    // The player is global, so without this reset its last position would carry over into later
    // tests.
    myplayer = Player();
}

} // namespace
