// Grabbing a ledge, hanging, pulling up and the climb-off, including the
// places where a push away from the wall cannot make progress.
#include "fixtures/game/grid_room.h"
#include "fixtures/game/player_harness.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr uint32_t PLATFORM_LEFT = 300;
constexpr uint32_t PLATFORM_RIGHT = 400;
constexpr uint32_t PLATFORM_TOP = 200;
constexpr uint32_t PLATFORM_BOTTOM = 216;
// The top corners two pixels above the platform, the bottom ones below it.
constexpr int BESIDE_PLATFORM_Y = PLATFORM_TOP - 2 + PLAYER_HEIGHT / 2;
constexpr int HALF_WIDTH = PLAYER_WIDTH / 2;

// A thin platform floating in a room with a floor at y 400.
const Room& platform_room() {
    return grid_room::built_once([](Room* room) {
        grid_room::platform(room, PLATFORM_LEFT, PLATFORM_RIGHT, PLATFORM_TOP, PLATFORM_BOTTOM);
    });
}

// A wall at x 277, one straight edge from top to bottom, leaves the box no
// room to move away from the platform.
const Room& wall_beside_platform() {
    return grid_room::built_once([](Room* room) {
        grid_room::from_triangles(room, 640, 400,
                                  {{277, 0, 277, 400, 300, 200},
                                   {300, 200, 300, 216, 277, 400},
                                   {277, 0, 300, 200, 640, 0},
                                   {640, 0, 300, 200, 400, 200},
                                   {640, 0, 400, 200, 640, 400},
                                   {400, 200, 400, 216, 640, 400},
                                   {400, 216, 300, 216, 640, 400},
                                   {300, 216, 277, 400, 640, 400}});
    });
}

// Two platforms 20 pixels apart: the box's top corners reach over both.
const Room& gap_between_platforms() {
    return grid_room::built_once([](Room* room) {
        grid_room::build(room, {0, 200, 280, PLATFORM_LEFT, PLATFORM_RIGHT, 640},
                         {0, PLATFORM_TOP, PLATFORM_BOTTOM, 400}, {".....", ".#.#.", "....."});
    });
}

// Runs beside the platform from the side `towards_right` says until it grabs.
Player* grab_platform(SoundRecorder* sounds, bool towards_right) {
    Keys keys;
    keys.hold(towards_right ? SDLK_d : SDLK_a);
    const int start_x = towards_right ? static_cast<int>(PLATFORM_LEFT) - 10 - HALF_WIDTH
                                      : static_cast<int>(PLATFORM_RIGHT) + 10 + HALF_WIDTH;
    Player* player = place_player(platform_room(), start_x, BESIDE_PLATFORM_Y);
    PlayerTestAccess::set_speeds(player, towards_right ? PLAYER_MAX_SPEED : -PLAYER_MAX_SPEED, 0);
    for (int frame = 0; frame < 3; ++frame) {
        player_frame(platform_room(), keys, sounds);
    }
    return player;
}

TEST(PlayerHanging, AGrabFromEitherSideFacesTheLedgeAndStopsThePlayer) {
    struct Case {
        bool towards_right;
        bool hanging_r;
        bool hanging_l;
    };
    const Case cases[] = {{true, true, false}, {false, false, true}};
    for (const Case& c : cases) {
        SoundRecorder sounds;
        Player* player = grab_platform(&sounds, c.towards_right);
        EXPECT_EQ(player->get_hanging_r(), c.hanging_r) << "towards right " << c.towards_right;
        EXPECT_EQ(player->get_hanging_l(), c.hanging_l) << "towards right " << c.towards_right;
        EXPECT_EQ(player->get_facing(), c.towards_right) << "faces the ledge";
        EXPECT_EQ(player->get_hspeed(), 0);
        EXPECT_FALSE(player->get_animated());
        EXPECT_EQ(player->get_sprite_index(), SPRITE_HANG);
        // The top corner rests over the platform's end, at most a pixel in.
        const int corner_x =
            c.towards_right ? player->get_x() + HALF_WIDTH : player->get_x() - HALF_WIDTH;
        const int edge = static_cast<int>(c.towards_right ? PLATFORM_LEFT : PLATFORM_RIGHT);
        EXPECT_LE(std::abs(corner_x - edge), 1) << "towards right " << c.towards_right;
    }
}

TEST(PlayerHanging, AGrabLeavesTheTopCornerOnePixelOverTheEdge) {
    SoundRecorder sounds;
    Player* player = grab_platform(&sounds, true);
    ASSERT_TRUE(player->get_hanging_r());
    EXPECT_EQ(player->get_x() + HALF_WIDTH, static_cast<int>(PLATFORM_LEFT) + 1);
}

TEST(PlayerHanging, WhileHangingAAndDChangeNothing) {
    SoundRecorder sounds;
    Player* player = grab_platform(&sounds, true);
    const int x = player->get_x();
    const int y = player->get_y();
    const double vspeed = player->get_vspeed();
    for (const int key : {SDLK_a, SDLK_d, SDLK_a, SDLK_d}) {
        Keys keys;
        keys.hold(key);
        for (int frame = 0; frame < 10; ++frame) {
            player_frame(platform_room(), keys, &sounds);
        }
        EXPECT_EQ(player->get_hspeed(), 0);
        EXPECT_EQ(player->get_x(), x);
        EXPECT_EQ(player->get_y(), y);
        EXPECT_EQ(player->get_vspeed(), vspeed) << "kept while hanging";
        EXPECT_TRUE(player->get_hanging_r());
    }
}

TEST(PlayerHanging, WithTheAnimationStoppedThePlayerHangsIndefinitely) {
    SoundRecorder sounds;
    Player* player = grab_platform(&sounds, true);
    const Keys none;
    for (int frame = 0; frame < 600; ++frame) {
        player_frame(platform_room(), none, &sounds);
    }
    EXPECT_TRUE(player->get_hanging_r());
    EXPECT_EQ(player->get_image_index(), 0);
}

TEST(PlayerHanging, ThePullUpEndsThirtyFramesLaterInAClimbOffThatThrowsThePlayerUp) {
    SoundRecorder sounds;
    Player* player = grab_platform(&sounds, true);
    const int x = player->get_x();
    const int y = player->get_y();
    player->set_animated(true);
    const Keys none;
    for (int frame = 1; frame <= 30; ++frame) {
        player_frame(platform_room(), none, &sounds);
        ASSERT_TRUE(player->get_hanging_r()) << "frame " << frame;
    }
    EXPECT_EQ(static_cast<int>(player->get_image_position()), PLAYER_CLIMB_OFF_FRAME);
    player->move(none.get(), platform_room().terrain, platform_room().triangle_count);
    EXPECT_FALSE(player->get_hanging_r());
    EXPECT_FALSE(player->get_hanging_l());
    EXPECT_EQ(player->get_vspeed(), PLAYER_HIGH_JUMP_SPEED);
    EXPECT_EQ(player->get_y(), y - PLAYER_CLIMB_OFF_STEP);
    // Away from the wall until the corner is off the ledge, then six more.
    EXPECT_LE(player->get_x(), x - 1 - PLAYER_CLIMB_OFF_STEP);
    EXPECT_LE(player->get_x() + HALF_WIDTH,
              static_cast<int>(PLATFORM_LEFT) - PLAYER_CLIMB_OFF_STEP);
    EXPECT_EQ(player->get_sprite_index(), SPRITE_AIR);
}

TEST(PlayerHanging, AGrabWhosePushOffIsBlockedDoesNotHappen) {
    const Room& room = wall_beside_platform();
    // Corner 0 on the wall, corner 1 one pixel over the platform: the push
    // away from the platform is blocked at once, so a hang could never be left.
    Player* player = place_player(room, 277 + HALF_WIDTH, BESIDE_PLATFORM_Y);
    player->check_hanging(room.terrain);
    EXPECT_FALSE(player->get_hanging_r());
    EXPECT_FALSE(player->get_hanging_l());
    EXPECT_EQ(player->get_x(), 277 + HALF_WIDTH);
    SoundRecorder sounds;
    Keys keys;
    keys.hold(SDLK_d);
    for (int frame = 0; frame < 10; ++frame) {
        player_frame(room, keys, &sounds);
    }
    EXPECT_GT(player->get_x(), 277 + HALF_WIDTH) << "the player is not wedged there";
}

TEST(PlayerHanging, AClimbOffThatCannotLeaveTheLedgeIsAbandoned) {
    struct Case {
        const char* name;
        const Room* room;
        int x;
        bool hanging_l;
        bool hanging_r;
    };
    const Case cases[] = {
        {"hanging on both sides", &gap_between_platforms(), 278 + HALF_WIDTH, true, true},
    };
    for (const Case& c : cases) {
        SoundRecorder sounds;
        Player* player = place_player(*c.room, c.x, BESIDE_PLATFORM_Y);
        player->check_hanging(c.room->terrain);
        ASSERT_EQ(player->get_hanging_l(), c.hanging_l) << c.name;
        ASSERT_EQ(player->get_hanging_r(), c.hanging_r) << c.name;
        const int x = player->get_x();
        const int y = player->get_y();
        player->set_animated(true);
        const Keys none;
        for (int frame = 0; frame < 31; ++frame) {
            player_frame(*c.room, none, &sounds);
        }
        EXPECT_EQ(player->get_hanging_l(), c.hanging_l) << c.name;
        EXPECT_EQ(player->get_hanging_r(), c.hanging_r) << c.name;
        EXPECT_EQ(player->get_x(), x) << c.name;
        EXPECT_EQ(player->get_y(), y) << c.name;
        EXPECT_FALSE(player->get_animated()) << c.name << ": W may try again";
        EXPECT_EQ(player->get_image_index(), 0) << c.name;
    }
}

TEST(PlayerHanging, WalkingOnTheGroundUnderALowLedgeGrabsIt) {
    // A platform whose top lies two pixels below the standing player's top
    // corners (y 354 above a floor at 400).
    Room room;
    grid_room::platform(&room, PLATFORM_LEFT, PLATFORM_RIGHT, 356, 362);
    SoundRecorder sounds;
    Keys keys;
    keys.hold(SDLK_d);
    Player* player = place_player(room, static_cast<int>(PLATFORM_LEFT) - HALF_WIDTH - 2, 377);
    for (int frame = 0; frame < 5 && !player->get_hanging_r(); ++frame) {
        player_frame(room, keys, &sounds);
    }
    EXPECT_TRUE(player->get_hanging_r());
    EXPECT_EQ(player->get_x() + HALF_WIDTH, static_cast<int>(PLATFORM_LEFT) + 1);
}

} // namespace
