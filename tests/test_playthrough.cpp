// Plays the shipped rooms headless with the game's own frame logic.
#include "playthrough.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t FALL_LIMIT = 120;
constexpr uint32_t WALK_LIMIT = 900;
constexpr uint32_t JUMP_LIMIT = 90;
// The pull-up animation takes about 30 frames, the flight onto the ledge more.
constexpr uint32_t PULL_UP_LIMIT = 150;

bool standing(const playthrough::Snapshot& s) {
    return s.on_ground && s.vspeed == 0;
}

playthrough::Session& session() {
    static playthrough::Session shared;
    return shared;
}

// Runs until the player stands; its y then tells which floor it stands on.
int land(playthrough::Session* run) {
    run->release_all();
    EXPECT_TRUE(run->run_until(standing, FALL_LIMIT));
    return run->snapshot().y;
}

TEST(Playthrough, StartOfLevelOneDropsOntoTheLandingLedge) {
    playthrough::Session& run = session();
    ASSERT_TRUE(run.start(1));
    EXPECT_EQ(run.snapshot().x, 20);
    // The ledge's floor is at y 236, so the box's centre rests 23 above it.
    EXPECT_EQ(land(&run), 213);
}

TEST(Playthrough, StartOfLevelZeroDropsOntoTheUpperFloor) {
    playthrough::Session& run = session();
    ASSERT_TRUE(run.start(0));
    EXPECT_EQ(run.snapshot().x, 1004);
    EXPECT_EQ(land(&run), 213);
}

// Level 1 -> level 0 -> level 1: down the slope, through the pit, west along
// the tunnel, up onto the exit shelf; then in level 0 east to the shelf in
// the corner and up onto it.
TEST(Playthrough, TheWorldCanBeWalkedRoundFromTheStart) {
    playthrough::Session& run = session();
    ASSERT_TRUE(run.start(1));
    land(&run);

    ASSERT_TRUE(run.walk_to(560, 40, WALK_LIMIT)) << "x " << run.snapshot().x;
    EXPECT_EQ(land(&run), 437) << "the pit leads down into the tunnel";

    // Close enough to the shelf to rise beside it, far enough not to hit it from below.
    ASSERT_TRUE(run.walk_to(140, 8, WALK_LIMIT)) << "x " << run.snapshot().x;
    ASSERT_TRUE(run.jump_to_ledge('a', JUMP_LIMIT));
    EXPECT_TRUE(run.snapshot().hanging_left);
    // The pull-up throws the player over the shelf, into the exit's reach.
    run.pull_up('a', PULL_UP_LIMIT);
    run.hold('a', true);
    ASSERT_TRUE(
        run.run_until([](const playthrough::Snapshot& s) { return s.level == 0; }, WALK_LIMIT));
    EXPECT_LT(run.snapshot().hspeed, 0) << "the player arrives still walking left";

    EXPECT_EQ(land(&run), 213);
    ASSERT_TRUE(run.walk_to(1130, 8, WALK_LIMIT)) << "x " << run.snapshot().x;
    ASSERT_TRUE(run.jump_to_ledge('d', JUMP_LIMIT));
    EXPECT_TRUE(run.snapshot().hanging_right);
    run.pull_up('d', PULL_UP_LIMIT);
    run.hold('d', true);
    ASSERT_TRUE(
        run.run_until([](const playthrough::Snapshot& s) { return s.level == 1; }, WALK_LIMIT));
    EXPECT_EQ(land(&run), 213) << "back on level 1's landing ledge";
}

struct LedgeCase {
    const char* name;
    uint32_t level;
    int start_x;
    int start_y;
    char direction;
    // Where the player stands after pulling up, or the level an exit on the
    // ledge leads to.
    int top_y;
    uint32_t level_after;
};

// Each ledge from where a player would try it: standing a little way off,
// jumping high towards it.
TEST(Playthrough, EveryLedgeCanBeGrabbedAndClimbed) {
    const LedgeCase cases[] = {
        {"level 1 exit shelf, from the tunnel", 1, 140, 437, 'a', 0, 0},
        {"level 1 lower chamber ledge, from the floor", 1, 1160, 437, 'd', 341, 1},
        {"level 1 lip of the upper route, from the chamber ledge", 1, 1180, 341, 'a', 245, 1},
        {"level 0 exit shelf, from the upper floor", 0, 1130, 213, 'd', 0, 1},
        {"level 0 pit ledge, from the pit floor", 0, 336, 437, 'd', 341, 0},
    };
    playthrough::Session& run = session();
    for (const LedgeCase& c : cases) {
        ASSERT_TRUE(run.start(c.level)) << c.name;
        run.place_player(c.start_x, c.start_y);
        ASSERT_EQ(land(&run), c.start_y) << c.name;
        ASSERT_TRUE(run.jump_to_ledge(c.direction, JUMP_LIMIT)) << c.name;
        const playthrough::Snapshot hanging = run.snapshot();
        EXPECT_EQ(hanging.hanging_left, c.direction == 'a') << c.name;
        EXPECT_EQ(hanging.hanging_right, c.direction == 'd') << c.name;
        // Hanging lasts until the player acts.
        run.run_until([](const playthrough::Snapshot&) { return false; }, 30);
        EXPECT_EQ(run.snapshot().x, hanging.x) << c.name;
        EXPECT_EQ(run.snapshot().y, hanging.y) << c.name;

        run.pull_up(c.direction, PULL_UP_LIMIT);
        EXPECT_EQ(run.snapshot().level, c.level_after) << c.name;
        if (c.level_after == c.level) {
            EXPECT_EQ(run.snapshot().y, c.top_y) << c.name;
        }
    }
}

TEST(Playthrough, ThePitCanBeClimbedOutOf) {
    playthrough::Session& run = session();
    ASSERT_TRUE(run.start(0));
    run.place_player(336, 437);
    land(&run);
    ASSERT_TRUE(run.jump_to_ledge('d', JUMP_LIMIT));
    ASSERT_TRUE(run.pull_up('d', PULL_UP_LIMIT));
    ASSERT_EQ(run.snapshot().y, 341);
    ASSERT_TRUE(run.walk_to(420, 3, WALK_LIMIT));
    run.hold('w', true);
    run.hold('d', true);
    run.press('w');
    ASSERT_TRUE(run.run_until(
        [](const playthrough::Snapshot& s) { return s.x > 448 + 12 && standing(s); }, 120));
    EXPECT_LE(run.snapshot().y, 293) << "on the ground east of the pit, not in it";
}

// The pit's west wall ends at (528, 372), where the tunnel's ceiling begins.
// Walking back into the pit from the east, the top-left corner slides down
// that wall and past its bottom corner; the tunnel below is open, so the
// player falls on to the floor instead of hanging under the corner.
TEST(Playthrough, WalkingBackIntoThePitFallsPastTheBottomOfItsWestWall) {
    playthrough::Session& run = session();
    ASSERT_TRUE(run.start(1));
    land(&run);
    ASSERT_TRUE(run.walk_to(490, 8, WALK_LIMIT)) << "x " << run.snapshot().x;
    run.hold('w', true);
    run.hold('d', true);
    run.press('w');
    ASSERT_TRUE(run.run_until(
        [](const playthrough::Snapshot& s) { return s.x > 592 + 12 && standing(s); }, 120));
    ASSERT_EQ(run.snapshot().y, 293) << "across the pit, on the upper route";

    run.release_all();
    run.hold('a', true);
    bool hung = false;
    bool stopped_in_the_pit = false;
    run.run_until(
        [&](const playthrough::Snapshot& s) {
            hung = hung || s.hanging_left || s.hanging_right;
            stopped_in_the_pit = stopped_in_the_pit || (s.y > 293 && s.y < 437 && s.vspeed == 0);
            return s.x < 528 - 12 - 40;
        },
        240);
    EXPECT_FALSE(hung) << "hanging at (" << run.snapshot().x << ", " << run.snapshot().y << ")";
    EXPECT_FALSE(stopped_in_the_pit) << "the fall stopped in mid-air";
    EXPECT_EQ(run.snapshot().y, 437) << "on the tunnel floor";
    EXPECT_LT(run.snapshot().x, 528 - 12 - 40) << "walking on west along the tunnel";
}

struct StepCase {
    const char* name;
    uint32_t level;
    int start_x;
    int start_y;
    char direction;
    int stops_at_x;
};

// Rises of more than 3 pixels stop a walking player; a jump gets over them.
TEST(Playthrough, HighStepsStopAWalkButNotAJump) {
    const StepCase cases[] = {
        {"level 1, 16 pixels up onto the hill", 1, 700, 293, 'd', 752 - 12},
        {"level 1, 8 pixels up in the tunnel", 1, 960, 437, 'a', 880 + 12},
        {"level 0, 16 pixels up out of the pen", 0, 150, 309, 'd', 208 - 12},
    };
    playthrough::Session& run = session();
    for (const StepCase& c : cases) {
        ASSERT_TRUE(run.start(c.level)) << c.name;
        run.place_player(c.start_x, c.start_y);
        ASSERT_EQ(land(&run), c.start_y) << c.name;
        run.hold(c.direction, true);
        run.run_until([](const playthrough::Snapshot&) { return false; }, 120);
        EXPECT_EQ(run.snapshot().x, c.stops_at_x) << c.name;
        EXPECT_EQ(run.snapshot().y, c.start_y) << c.name;

        run.hold('w', true);
        run.press('w');
        const int before = run.snapshot().x;
        run.run_until([](const playthrough::Snapshot&) { return false; }, 60);
        const int moved = run.snapshot().x - before;
        EXPECT_GT(c.direction == 'd' ? moved : -moved, 24) << c.name << ": jumped over";
    }
}

TEST(Playthrough, TheDogSeesThePlayerAndGivesChase) {
    playthrough::Session& run = session();
    // Level 1: the player drops into the tunnel through the pit, west of the dog.
    ASSERT_TRUE(run.start(1));
    const int tunnel_dog_x = run.snapshot().dog_x;
    run.place_player(560, 437);
    run.run_until([](const playthrough::Snapshot&) { return false; }, 120);
    EXPECT_LT(run.snapshot().dog_x, tunnel_dog_x - 100) << "the dog runs west after the player";
    EXPECT_LE(run.snapshot().dog_x - run.snapshot().x, 46 + 8) << "and stops close by";

    // Level 0: the dog runs at the player but its pen's step holds it.
    ASSERT_TRUE(run.start(0));
    const int pen_dog_x = run.snapshot().dog_x;
    run.place_player(290, 293);
    run.run_until([](const playthrough::Snapshot&) { return false; }, 120);
    EXPECT_GT(run.snapshot().dog_x, pen_dog_x + 40);
    EXPECT_LE(run.snapshot().dog_x, 208 - 16) << "the step out of the pen is too high for it";
}

} // namespace
