// Running, climbing, falling, jumping, landing and footsteps on small rooms.
#include "fixtures/game/grid_room.h"
#include "fixtures/game/player_harness.h"

#include "exact_geometry.h"
#include "gmath.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Standing on the floor: the bottom corners lie on it.
constexpr int STANDING_Y = grid_room::standing_y(PLAYER_HEIGHT);

// Open space 640 wide above a floor at y 400.
const Room& flat_floor() {
    return grid_room::built_once([](Room* room) { grid_room::flat_floor(room, 640); });
}

// Open air far taller than any test falls.
const Room& open_air() {
    return grid_room::built_once([](Room* room) {
        grid_room::build(room, {0, 640}, {0, 4000}, {"."});
    });
}

// The speed gravity gives after `steps` frames of falling from `start`.
double speed_after_falling(double start, int steps) {
    double speed = start;
    for (int i = 0; i < steps; ++i) {
        speed = gmath::min(2, speed + GRAVITY, MAX_FALL_SPEED);
    }
    return speed;
}

TEST(PlayerRunning, HeldDAcceleratesByPointTwoAndMovesOnePixelInTheFirstFrame) {
    SoundRecorder sounds;
    Keys keys;
    keys.hold(SDLK_d);
    Player* player = place_player(flat_floor(), 100, STANDING_Y);
    player_frame(flat_floor(), keys, &sounds);
    EXPECT_DOUBLE_EQ(player->get_hspeed(), 0.2);
    EXPECT_EQ(player->get_x(), 101);
    EXPECT_EQ(player->get_y(), STANDING_Y);
    EXPECT_TRUE(player->get_facing());
}

TEST(PlayerRunning, ReachesTheLimitOfFourInTwentyFramesAndStaysThere) {
    SoundRecorder sounds;
    Keys keys;
    keys.hold(SDLK_d);
    Player* player = place_player(flat_floor(), 100, STANDING_Y);
    for (int frame = 1; frame <= 19; ++frame) {
        player_frame(flat_floor(), keys, &sounds);
    }
    EXPECT_LT(player->get_hspeed(), PLAYER_MAX_SPEED);
    player_frame(flat_floor(), keys, &sounds);
    EXPECT_DOUBLE_EQ(player->get_hspeed(), PLAYER_MAX_SPEED);
    player_frame(flat_floor(), keys, &sounds);
    EXPECT_DOUBLE_EQ(player->get_hspeed(), PLAYER_MAX_SPEED);
}

TEST(PlayerRunning, FrictionBringsFullSpeedToRestInTwentyFrames) {
    SoundRecorder sounds;
    const Keys none;
    for (const double start : {PLAYER_MAX_SPEED, -PLAYER_MAX_SPEED}) {
        Player* player = place_player(flat_floor(), 320, STANDING_Y);
        PlayerTestAccess::set_speeds(player, start, 0);
        for (int frame = 1; frame <= 19; ++frame) {
            player_frame(flat_floor(), none, &sounds);
        }
        EXPECT_NE(player->get_hspeed(), 0) << "from " << start;
        player_frame(flat_floor(), none, &sounds);
        EXPECT_EQ(player->get_hspeed(), 0) << "from " << start;
        EXPECT_EQ(player->get_facing(), start > 0);
    }
}

TEST(PlayerRunning, KeysChangeTheSpeedAsTheTableSays) {
    struct Case {
        bool d;
        bool a;
        double start;
        double expected;
    };
    const Case cases[] = {
        {true, false, 0.0, 0.2},
        {false, true, 0.0, -0.2},
        {true, true, 0.0, 0.0},
        {true, true, 2.0, 2.0},
        {true, true, -3.0, -3.0},
        {false, false, 1.0, 0.8},
        {false, false, -1.0, -0.8},
        {false, false, 0.1, 0.0},
        {true, false, 3.9, 4.0},
        // D's change comes first: at +4 it is cut by the limit and A's is not
        // cancelled; at -4 A's change brings the speed back to the limit.
        {true, true, 4.0, 3.8},
        {true, true, -4.0, -4.0},
    };
    SoundRecorder sounds;
    for (const Case& c : cases) {
        Keys keys;
        if (c.d) {
            keys.hold(SDLK_d);
        }
        if (c.a) {
            keys.hold(SDLK_a);
        }
        Player* player = place_player(flat_floor(), 320, STANDING_Y);
        PlayerTestAccess::set_speeds(player, c.start, 0);
        player_frame(flat_floor(), keys, &sounds);
        EXPECT_NEAR(player->get_hspeed(), c.expected, 1e-9)
            << "D " << c.d << " A " << c.a << " from " << c.start;
    }
}

TEST(PlayerRunning, PixelsPerFrameAreTheSpeedRoundedUp) {
    struct Case {
        double speed;
        int pixels;
    };
    const Case cases[] = {{0.2, 1}, {1.0, 1},   {1.2, 2},   {2.6, 3},
                          {4.0, 4}, {-0.2, -1}, {-2.2, -3}, {-4.0, -4}};
    SoundRecorder sounds;
    Keys keys;
    for (const Case& c : cases) {
        // Held in the direction of motion, the speed neither grows nor falls
        // at these values except by the key's own 0.2, which is accounted for.
        keys.release(SDLK_a);
        keys.release(SDLK_d);
        keys.hold(c.speed > 0 ? SDLK_d : SDLK_a);
        const double before_keys =
            c.speed > 0 ? c.speed - PLAYER_ACCELERATION : c.speed + PLAYER_ACCELERATION;
        Player* player = place_player(flat_floor(), 320, STANDING_Y);
        PlayerTestAccess::set_speeds(player, before_keys, 0);
        player_frame(flat_floor(), keys, &sounds);
        EXPECT_EQ(player->get_x() - 320, c.pixels) << "speed " << c.speed;
    }
}

TEST(PlayerClimbing, RisesUpToThreePixelsCostPointFifteenEachAndFourStops) {
    struct Case {
        uint32_t rise;
        int x_after;
        int y_after;
        double hspeed_after;
    };
    // One pixel up the ramp from its foot at 1.0 less friction: each failed
    // height costs 0.15; at 4 no height is free and the speed goes to 0.
    const Case cases[] = {
        {1, 189, STANDING_Y - 1, 0.65},
        {2, 189, STANDING_Y - 2, 0.50},
        {3, 189, STANDING_Y - 3, 0.35},
        {4, 188, STANDING_Y, 0.0},
    };
    SoundRecorder sounds;
    const Keys none;
    for (const Case& c : cases) {
        Room room;
        grid_room::ramp(&room, c.rise);
        // Corner 2 at the foot of the ramp.
        Player* player = place_player(room, 200 - PLAYER_WIDTH / 2, STANDING_Y);
        PlayerTestAccess::set_speeds(player, 1.0, 0);
        player_frame(room, none, &sounds);
        EXPECT_EQ(player->get_x(), c.x_after) << "rise " << c.rise;
        EXPECT_EQ(player->get_y(), c.y_after) << "rise " << c.rise;
        EXPECT_NEAR(player->get_hspeed(), c.hspeed_after, 1e-9) << "rise " << c.rise;
        EXPECT_EQ(player->get_vspeed(), 0) << "stands on the ramp";
    }
}

// A vertical step is climbed as a one-pixel ramp of the same rise is: the
// corner goes straight up the step's face and then across its top, in
// either direction, at the same cost; 4 pixels stop the player.
TEST(PlayerClimbing, VerticalStepsUpToThreePixelsAreClimbedAndFourStop) {
    struct Case {
        uint32_t rise;
        bool climbed;
        double hspeed_after;
    };
    const Case cases[] = {
        {1, true, 0.65},
        {2, true, 0.50},
        {3, true, 0.35},
        {4, false, 0.0},
    };
    SoundRecorder sounds;
    const Keys none;
    for (const bool rising_right : {true, false}) {
        const int step = rising_right ? 1 : -1;
        // The leading bottom corner at the foot of the step's face.
        const int foot_x = static_cast<int>(grid_room::STEP_X) - step * PLAYER_WIDTH / 2;
        for (const Case& c : cases) {
            Room room;
            grid_room::vertical_step(&room, c.rise, rising_right);
            Player* player = place_player(room, foot_x, STANDING_Y);
            PlayerTestAccess::set_speeds(player, step * 1.0, 0);
            player_frame(room, none, &sounds);
            const int rise = static_cast<int>(c.rise);
            EXPECT_EQ(player->get_x(), c.climbed ? foot_x + step : foot_x)
                << "rise " << rise << " right " << rising_right;
            EXPECT_EQ(player->get_y(), c.climbed ? STANDING_Y - rise : STANDING_Y)
                << "rise " << rise << " right " << rising_right;
            EXPECT_NEAR(player->get_hspeed(), step * c.hspeed_after, 1e-9)
                << "rise " << rise << " right " << rising_right;
            EXPECT_EQ(player->get_vspeed(), 0) << "stands on the step";
        }
    }
}

TEST(PlayerClimbing, RunningOverAThreePixelStepReachesTheFarSide) {
    SoundRecorder sounds;
    for (const bool rising_right : {true, false}) {
        Keys keys;
        keys.hold(rising_right ? SDLK_d : SDLK_a);
        Room room;
        grid_room::vertical_step(&room, 3, rising_right);
        const int start = rising_right ? 200 : 440;
        Player* player = place_player(room, start, STANDING_Y);
        for (int frame = 0; frame < 90; ++frame) {
            player_frame(room, keys, &sounds);
        }
        EXPECT_GT(std::abs(player->get_x() - start), 200) << "right " << rising_right;
        EXPECT_EQ(player->get_y(), STANDING_Y - 3) << "right " << rising_right;
    }
}

TEST(PlayerClimbing, TheFirstBlockedPixelCostsPointSixAndAFrameWithoutAPixelStops) {
    SoundRecorder sounds;
    Keys keys;
    keys.hold(SDLK_d);
    Room room;
    grid_room::ramp(&room, 4);
    // Corner 2 one pixel before the foot of a ramp too steep to climb.
    Player* player = place_player(room, 199 - PLAYER_WIDTH / 2, STANDING_Y);
    PlayerTestAccess::set_speeds(player, PLAYER_MAX_SPEED, 0);
    player_frame(room, keys, &sounds);
    // One pixel, then two blocked ones at 0.6 each.
    EXPECT_EQ(player->get_x(), 188);
    EXPECT_NEAR(player->get_hspeed(), 2.8, 1e-9);
    player_frame(room, keys, &sounds);
    EXPECT_EQ(player->get_hspeed(), 0);
    for (int frame = 0; frame < 30; ++frame) {
        player_frame(room, keys, &sounds);
    }
    EXPECT_EQ(player->get_x(), 188);
    EXPECT_EQ(player->get_y(), STANDING_Y);
}

TEST(PlayerClimbing, AClimbableRampIsWalkedUpToTheHigherFloor) {
    SoundRecorder sounds;
    Keys keys;
    keys.hold(SDLK_d);
    Room room;
    grid_room::ramp(&room, 3);
    Player* player = place_player(room, 100, STANDING_Y);
    for (int frame = 0; frame < 120; ++frame) {
        player_frame(room, keys, &sounds);
    }
    EXPECT_GT(player->get_x(), 300);
    EXPECT_EQ(player->get_y(), STANDING_Y - 30);
}

TEST(PlayerFalling, GravityAddsPointFourPerFrameUpToSix) {
    SoundRecorder sounds;
    const Keys none;
    Player* player = place_player(open_air(), 320, 100);
    for (int frame = 1; frame <= 20; ++frame) {
        player_frame(open_air(), none, &sounds);
        EXPECT_NEAR(player->get_vspeed(), frame < 15 ? 0.4 * frame : 6.0, 1e-9)
            << "frame " << frame;
    }
    EXPECT_EQ(sounds.count(SOUND_LAND), 0);
}

TEST(PlayerFalling, StandingStillNeverFallsNorLands) {
    SoundRecorder sounds;
    const Keys none;
    Player* player = place_player(flat_floor(), 320, STANDING_Y);
    for (int frame = 0; frame < 120; ++frame) {
        player_frame(flat_floor(), none, &sounds);
        ASSERT_EQ(player->get_vspeed(), 0);
    }
    EXPECT_EQ(player->get_y(), STANDING_Y);
    EXPECT_TRUE(sounds.plays.empty());
}

TEST(PlayerFalling, LandingVolumeFollowsFallSpeed) {
    struct Case {
        double start;
        int gravity_frames;
        int volume;
    };
    // From rest the speed is a multiple of 0.4; after a jump (-7 or -5) it is
    // 0.2 plus a multiple of 0.4.
    const Case cases[] = {
        {-7.0, 18, 2}, {0.0, 1, 5},    {-7.0, 19, 8},   {0.0, 2, 10},   {-7.0, 20, 14},
        {0.0, 3, 16},  {0.0, 4, 21},   {0.0, 5, 25},    {0.0, 6, 32},   {0.0, 7, 42},
        {0.0, 8, 42},  {0.0, 9, 64},   {0.0, 12, 64},   {0.0, 13, 128}, {0.0, 15, 128},
        {-5.0, 13, 2}, {-5.0, 15, 14}, {-5.0, 28, 128},
    };
    const Keys none;
    for (const Case& c : cases) {
        SoundRecorder sounds;
        const double speed = speed_after_falling(c.start, c.gravity_frames);
        Player* player = place_player(flat_floor(), 320, STANDING_Y);
        PlayerTestAccess::set_speeds(player, 0, speed);
        player_frame(flat_floor(), none, &sounds);
        ASSERT_EQ(sounds.volumes[SOUND_LAND].size(), 1u) << "speed " << speed;
        EXPECT_EQ(sounds.volumes[SOUND_LAND][0], c.volume) << "speed " << speed;
        EXPECT_EQ(sounds.count(SOUND_LAND), 1) << "speed " << speed;
        EXPECT_EQ(player->get_vspeed(), 0);
    }
}

TEST(PlayerFalling, AFallLandsOnTheFloorWithOneLandingSound) {
    SoundRecorder sounds;
    const Keys none;
    Player* player = place_player(flat_floor(), 320, 100);
    for (int frame = 0; frame < 120; ++frame) {
        player_frame(flat_floor(), none, &sounds);
    }
    EXPECT_EQ(player->get_y(), STANDING_Y);
    EXPECT_EQ(sounds.count(SOUND_LAND), 1);
    EXPECT_EQ(sounds.volumes[SOUND_LAND].back(), SOUND_FULL_VOLUME);
}

TEST(PlayerJumping, HighAndLowJumpsRiseAsFarAsTheTableSays) {
    struct Case {
        bool w_held;
        int rise;
        int rising_frames;
    };
    const Case cases[] = {{true, 72, 18}, {false, 39, 13}};
    for (const Case& c : cases) {
        SoundRecorder sounds;
        Keys keys;
        if (c.w_held) {
            keys.hold(SDLK_w);
        }
        Player* player = place_player(flat_floor(), 320, STANDING_Y);
        player->jump(keys.get(), flat_floor().terrain);
        EXPECT_EQ(sounds.count(SOUND_JUMP), 1);
        const Keys none;
        int highest = player->get_y();
        int rising_frames = 0;
        for (int frame = 0; frame < 60; ++frame) {
            const int before = player->get_y();
            player_frame(flat_floor(), none, &sounds);
            if (player->get_y() < before) {
                ++rising_frames;
            }
            highest = std::min(highest, player->get_y());
        }
        EXPECT_EQ(STANDING_Y - highest, c.rise) << "W held " << c.w_held;
        EXPECT_EQ(rising_frames, c.rising_frames) << "W held " << c.w_held;
        EXPECT_EQ(player->get_y(), STANDING_Y) << "lands again";
        EXPECT_EQ(sounds.count(SOUND_LAND), 1);
    }
}

// A wall of height h straight ahead, D held from the jump on. The box's
// bottom rises 72 pixels above where it jumped from and climbs a 3-pixel
// step at the top, so it gets onto walls of up to 75. A falling player whose
// ground probe (4 pixels below the feet) reaches the floor counts as
// standing 1 to 3 pixels above it, and jumps from there: up to 78.
TEST(PlayerJumping, AHighJumpGetsOntoWallsAsHighAsTheTableSays) {
    struct Case {
        int above_floor;
        uint32_t wall;
        bool jumps;
        bool onto_the_wall;
    };
    const Case cases[] = {
        {0, 75, true, true}, {0, 76, true, false}, {1, 76, true, true},   {1, 77, true, false},
        {3, 78, true, true}, {3, 79, true, false}, {4, 40, false, false},
    };
    for (const Case& c : cases) {
        for (const int run_up : {0, 30}) {
            SoundRecorder sounds;
            Room room;
            grid_room::vertical_step(&room, c.wall, true);
            Player* player =
                place_player(room, static_cast<int>(grid_room::STEP_X) - PLAYER_WIDTH / 2 - run_up,
                             STANDING_Y - c.above_floor);
            if (c.above_floor > 0) {
                PlayerTestAccess::set_speeds(player, 0, 2.0);
            }
            Keys keys;
            keys.hold(SDLK_w);
            keys.hold(SDLK_d);
            player->jump(keys.get(), room.terrain);
            EXPECT_EQ(player->get_vspeed() < 0, c.jumps)
                << c.above_floor << " above, run-up " << run_up;
            keys.release(SDLK_w);
            for (int frame = 0; frame < 60; ++frame) {
                player_frame(room, keys, &sounds);
            }
            const bool onto_the_wall = player->get_x() > static_cast<int>(grid_room::STEP_X) &&
                                       player->get_y() == STANDING_Y - static_cast<int>(c.wall);
            EXPECT_EQ(onto_the_wall, c.onto_the_wall)
                << "wall " << c.wall << ", " << c.above_floor << " above, run-up " << run_up;
        }
    }
}

TEST(PlayerJumping, InTheAirAJumpDoesNothing) {
    SoundRecorder sounds;
    Keys keys;
    keys.hold(SDLK_w);
    Player* player = place_player(open_air(), 320, 100);
    PlayerTestAccess::set_speeds(player, 0, 2.0);
    player->jump(keys.get(), open_air().terrain);
    EXPECT_EQ(player->get_vspeed(), 2.0);
    EXPECT_TRUE(sounds.plays.empty());
}

TEST(PlayerFootsteps, WalkingPlaysThemBackToBackNeverTwoAtATime) {
    SoundRecorder sounds;
    sounds.length_in_frames = 15;
    Keys keys;
    keys.hold(SDLK_d);
    place_player(flat_floor(), 100, STANDING_Y);
    for (int frame = 0; frame < 60; ++frame) {
        player_frame(flat_floor(), keys, &sounds);
    }
    EXPECT_EQ(sounds.frames_of(SOUND_FOOTSTEP), (std::vector<int>{0, 15, 30, 45}));
}

TEST(PlayerFootsteps, NoneInTheAirAndNoneStandingStill) {
    SoundRecorder sounds;
    Keys keys;
    keys.hold(SDLK_d);
    place_player(open_air(), 100, 100);
    for (int frame = 0; frame < 30; ++frame) {
        player_frame(open_air(), keys, &sounds);
    }
    const Keys none;
    place_player(flat_floor(), 100, STANDING_Y);
    for (int frame = 0; frame < 30; ++frame) {
        player_frame(flat_floor(), none, &sounds);
    }
    EXPECT_EQ(sounds.count(SOUND_FOOTSTEP), 0);
}

// Halves are truncated and the far corners lie a whole width and height from
// the near ones, so an odd-sized box reaches one pixel further right and down.
TEST(BoxCorners, LieAtTheTruncatedHalvesAndAWholeSizeApart) {
    struct Case {
        int width, height;
        int corner;
        int x, y;
    };
    const Case cases[] = {
        {24, 46, CORNER_TOP_LEFT, 88, 177},      {24, 46, CORNER_TOP_RIGHT, 112, 177},
        {24, 46, CORNER_BOTTOM_RIGHT, 112, 223}, {24, 46, CORNER_BOTTOM_LEFT, 88, 223},
        {25, 47, CORNER_TOP_LEFT, 88, 177},      {25, 47, CORNER_TOP_RIGHT, 113, 177},
        {25, 47, CORNER_BOTTOM_RIGHT, 113, 224}, {25, 47, CORNER_BOTTOM_LEFT, 88, 224},
    };
    for (const Case& c : cases) {
        int x = 0;
        int y = 0;
        box_corner(c.corner, 100, 200, c.width, c.height, &x, &y);
        EXPECT_EQ(x, c.x) << c.width << " x " << c.height << " corner " << c.corner;
        EXPECT_EQ(y, c.y) << c.width << " x " << c.height << " corner " << c.corner;
    }
}

TEST(PlayerCollision, CanMoveRefusesSolidAndPlPlaceFreeLeavesTheCornerRowsAlone) {
    Player* player = place_player(flat_floor(), 320, STANDING_Y);
    int rows[4];
    for (int corner = 0; corner < 4; ++corner) {
        rows[corner] = player->get_my_triangle(corner);
    }
    EXPECT_FALSE(player->pl_place_free(flat_floor().terrain, 320, STANDING_Y + 1));
    EXPECT_FALSE(player->can_move(flat_floor().terrain, 320, STANDING_Y + 1));
    EXPECT_TRUE(player->pl_place_free(flat_floor().terrain, 320, STANDING_Y - 50));
    for (int corner = 0; corner < 4; ++corner) {
        EXPECT_EQ(player->get_my_triangle(corner), rows[corner]);
    }
    EXPECT_TRUE(player->can_move(flat_floor().terrain, 320, STANDING_Y - 50));
    EXPECT_EQ(player->get_y(), STANDING_Y) << "can_move never moves the player";
}

TEST(PlayerCollision, MoveFillsAnUnknownCornerCache) {
    myplayer = Player();
    myplayer.set_xy(320, STANDING_Y);
    EXPECT_EQ(myplayer.get_my_triangle(0), -1);
    const Keys none;
    myplayer.move(none.get(), flat_floor().terrain, flat_floor().triangle_count);
    for (int corner = 0; corner < 4; ++corner) {
        EXPECT_GT(myplayer.get_my_triangle(corner), 0) << "corner " << corner;
    }
    EXPECT_EQ(myplayer.get_y(), STANDING_Y);
}

// The top-left cell is rock, and the box starts with its top-left corner in
// it: no triangle holds that corner, so its row is 0, from which every walk
// is free. Once the fall has brought the corner into the open space it is
// held there like the others: the jump back up stops where the corner meets
// the floor of the rock.
TEST(PlayerCollision, ACornerStartedInRockIsKeptInTheOpenSpaceOnceThere) {
    const Room& room = grid_room::built_once([](Room* built) {
        grid_room::build(built, {0, 100, 300}, {0, 100, 180}, {"#.", ".."});
    });
    place_player(room, 110, 80);
    ASSERT_EQ(myplayer.get_my_triangle(CORNER_TOP_LEFT), 0) << "starts in rock";
    Keys keys;
    SoundRecorder sounds;
    for (int frame = 0; frame < 40; ++frame) {
        player_frame(room, keys, &sounds);
    }
    ASSERT_EQ(myplayer.get_y(), 180 - PLAYER_HEIGHT / 2) << "stands on the floor";
    EXPECT_GT(myplayer.get_my_triangle(CORNER_TOP_LEFT), 0);
    keys.hold(SDLK_w);
    myplayer.jump(keys.get(), room.terrain);
    int highest = myplayer.get_y();
    for (int frame = 0; frame < 40; ++frame) {
        player_frame(room, keys, &sounds);
        highest = std::min(highest, myplayer.get_y());
        for (int corner = 0; corner < BOX_CORNERS; ++corner) {
            int x = 0;
            int y = 0;
            box_corner(corner, myplayer.get_x(), myplayer.get_y(), PLAYER_WIDTH, PLAYER_HEIGHT, &x,
                       &y);
            ASSERT_TRUE(point_in_open_space(room.terrain, room.triangle_count, x, y))
                << "frame " << frame << ", corner " << corner << " at (" << x << ", " << y << ")";
        }
    }
    EXPECT_EQ(highest, 100 + PLAYER_HEIGHT / 2);
}

} // namespace
