// Plays the shipped rooms headless with the game's own frame logic.
#include "playthrough.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// Where the player's centre rests on each floor of the shipped rooms: 23
// above the floor's surface.
constexpr int TOP_STOREY = 213;
constexpr int PASSAGE = 245;
constexpr int POCKET_STEP = 341;
constexpr int POCKET_FLOOR = 373;
constexpr int BLOCK = 149;
constexpr int PLATEAU = 421;
constexpr int UPPER_PLATEAU = 325;
constexpr int SECOND_STOREY = 517;
constexpr int UPPER_GALLERY = 629;
constexpr int LOWER_GALLERY = 741;
constexpr int BOTTOM_STOREY = 917;
// The exit shaft's ledges, from the bottom up (level 0 has the first four).
constexpr int SHAFT_LEDGES[] = {821, 725, 629, 533, 437};

TEST(Playthrough, StartOfLevelOneDropsOntoTheTopStorey) {
    playthrough::Session& run = session();
    ASSERT_TRUE(run.start(1));
    EXPECT_EQ(run.snapshot().x, 20);
    EXPECT_EQ(land(&run), TOP_STOREY);
}

TEST(Playthrough, StartOfLevelZeroDropsOntoTheSlope) {
    playthrough::Session& run = session();
    ASSERT_TRUE(run.start(0));
    EXPECT_EQ(run.snapshot().x, 1004);
    // The slope falls from 236 at x 1040 to 268 at x 944.
    EXPECT_EQ(land(&run), 221);
}

// From standing at `x` on the passage floor: runs `frames` frames towards the
// gap and jumps (high or low) towards it, and lands.
int jump_the_gap(playthrough::Session* run, uint32_t level, int x, uint32_t frames, bool high) {
    const std::string direction = level == 1 ? "d" : "a";
    // Placing keeps the speeds: let friction stop the player first.
    run->run({30, "", ""});
    run->place_player(x, PASSAGE);
    land(run);
    run->run({frames, direction, ""});
    run->run({1, high ? direction + "w" : direction, "w"});
    run->run({60, direction, ""});
    return land(run);
}

// The passage's ceiling is 84 over its floor: the high jump hits it at once
// and comes down short of the far side of the gap; the low jump, taken in
// the last four frames before the edge, does not hit it and carries over.
TEST(Playthrough, OnlyALowJumpCrossesTheGapUnderTheLowCeiling) {
    playthrough::Session& run = session();
    for (const uint32_t level : {1u, 0u}) {
        for (uint32_t frames = 33; frames <= 36; ++frames) {
            ASSERT_TRUE(run.start(level));
            const int x = level == 1 ? 420 : 1280 - 420;
            EXPECT_EQ(jump_the_gap(&run, level, x, frames, false), PASSAGE)
                << "level " << level << ", low jump after " << frames << " frames";
            const int beyond = level == 1 ? run.snapshot().x - 640 : 640 - run.snapshot().x;
            EXPECT_GT(beyond, 0) << "level " << level << ", low jump after " << frames;
            EXPECT_EQ(jump_the_gap(&run, level, x, frames, true), POCKET_FLOOR)
                << "level " << level << ", high jump after " << frames << " frames";
        }
    }
}

// Level 1 -> level 0 -> level 1, as a player would go, with every storey on
// the way: the low jump, the plateau, the galleries, the exit shaft's ledges.
TEST(Playthrough, TheWorldCanBeWalkedRoundFromTheStart) {
    playthrough::Session& run = session();
    struct Way {
        uint32_t level;
        char west;
        char east;
        int block_x;
        std::vector<int> plateau_x;
        int hole_x;
        // Where each jump up the exit shaft is taken from, and towards.
        std::vector<std::pair<int, char>> climbs;
    };
    // Level 0 is level 1 mirrored, walked the other way round, with one
    // ledge fewer.
    const Way ways[] = {{1,
                         'a',
                         'd',
                         970,
                         {934, 821},
                         300,
                         {{96, 'a'}, {40, 'd'}, {150, 'a'}, {40, 'd'}, {150, 'a'}, {66, 'a'}}},
                        {0,
                         'd',
                         'a',
                         1280 - 970,
                         {1280 - 934, 1280 - 821},
                         1280 - 300,
                         {{1184, 'd'}, {1240, 'a'}, {1130, 'd'}, {1240, 'a'}, {1130, 'd'}}}};
    ASSERT_TRUE(run.start(1));
    for (const Way& way : ways) {
        SCOPED_TRACE("level " + std::to_string(way.level));
        const std::string ahead(1, way.east);
        // Top storey: over the chimney, and across the gap with the low jump.
        // Level 0 is entered still running west: the player lands further down
        // the slope than from a standing start.
        EXPECT_EQ(land(&run), way.level == 1 ? TOP_STOREY : 233);
        ASSERT_TRUE(run.walk_to(way.level == 1 ? 300 : 980, 4, WALK_LIMIT));
        run.run({18, ahead, ""});
        run.run({1, ahead, "w"});
        run.run({20, ahead, ""});
        EXPECT_EQ(land(&run), PASSAGE);
        ASSERT_TRUE(run.walk_to(way.level == 1 ? 420 : 860, 4, WALK_LIMIT));
        EXPECT_EQ(run.snapshot().y, PASSAGE);
        run.run({34, ahead, ""});
        run.run({1, ahead, "w"});
        // On along the top storey, up onto the block by its lip and off its
        // far end down the shaft.
        run.run({30, ahead, ""});
        EXPECT_EQ(land(&run), PASSAGE) << "over the gap";
        ASSERT_TRUE(run.walk_to(way.block_x, 3, WALK_LIMIT));
        ASSERT_TRUE(run.jump_to_ledge(way.east, JUMP_LIMIT));
        ASSERT_TRUE(run.pull_up(way.east, PULL_UP_LIMIT));
        EXPECT_EQ(run.snapshot().y, BLOCK);
        run.hold(way.east, true);
        ASSERT_TRUE(run.run_until(
            [](const playthrough::Snapshot& s) { return s.y == SECOND_STOREY && standing(s); },
            WALK_LIMIT));
        // The second storey, back the other way: up onto each plateau by its
        // lip, the second on the first, and off the far end of the second.
        const int plateau_y[] = {PLATEAU, UPPER_PLATEAU};
        for (size_t plateau = 0; plateau < way.plateau_x.size(); ++plateau) {
            ASSERT_TRUE(run.walk_to(way.plateau_x[plateau], 2, WALK_LIMIT));
            ASSERT_TRUE(run.jump_to_ledge(way.west, JUMP_LIMIT));
            ASSERT_TRUE(run.pull_up(way.west, PULL_UP_LIMIT));
            EXPECT_EQ(run.snapshot().y, plateau_y[plateau]);
        }
        run.hold(way.west, true);
        ASSERT_TRUE(run.run_until(
            [](const playthrough::Snapshot& s) { return s.y == SECOND_STOREY && standing(s); },
            WALK_LIMIT));
        // On to the hole and down it into a gallery.
        run.hold(way.west, true);
        ASSERT_TRUE(run.run_until(
            [&](const playthrough::Snapshot& s) {
                return way.west == 'a' ? s.x <= way.hole_x : s.x >= way.hole_x;
            },
            WALK_LIMIT));
        EXPECT_EQ(land(&run), LOWER_GALLERY) << "kept running into the gap beside the shelf";
        // The gallery, to the shaft at its end and down to the bottom storey.
        run.hold(way.east, true);
        ASSERT_TRUE(run.run_until(
            [](const playthrough::Snapshot& s) { return s.y == BOTTOM_STOREY && standing(s); },
            WALK_LIMIT));
        // Back along the bottom storey (level 1's has a step to jump) to the
        // exit shaft and up its ledges.
        if (way.level == 1) {
            ASSERT_TRUE(run.walk_to(930, 8, WALK_LIMIT));
            run.run({1, "aw", "w"});
            run.run({30, "a", ""});
        }
        for (size_t ledge = 0; ledge < way.climbs.size(); ++ledge) {
            ASSERT_TRUE(run.walk_to(way.climbs[ledge].first, 2, WALK_LIMIT)) << "ledge " << ledge;
            ASSERT_TRUE(run.jump_to_ledge(way.climbs[ledge].second, JUMP_LIMIT))
                << "ledge " << ledge;
            run.pull_up(way.climbs[ledge].second, PULL_UP_LIMIT);
            if (ledge + 1 < way.climbs.size()) {
                EXPECT_EQ(run.snapshot().y, SHAFT_LEDGES[ledge]) << "ledge " << ledge;
            }
        }
        EXPECT_EQ(run.snapshot().level, 1 - way.level) << "the exit shelf's pull-up leaves";
    }
    EXPECT_EQ(land(&run), TOP_STOREY) << "back on level 1's top storey";
}

// The two ways on from the second storey's hole: falling on the shelf leads
// along the upper gallery, stepping into the gap beside it along the lower
// one; both end in the shaft down to the bottom storey.
TEST(Playthrough, BothGalleriesLeadToTheBottomStorey) {
    const struct {
        uint32_t level;
        int drop_x;
        char ahead;
        int gallery_y;
    } cases[] = {{1, 300, 'd', UPPER_GALLERY},
                 {1, 240, 'd', LOWER_GALLERY},
                 {0, 1280 - 300, 'a', UPPER_GALLERY},
                 {0, 1280 - 240, 'a', LOWER_GALLERY}};
    playthrough::Session& run = session();
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " from x " + std::to_string(c.drop_x));
        ASSERT_TRUE(run.start(c.level));
        run.place_player(c.drop_x, SECOND_STOREY + 30);
        EXPECT_EQ(land(&run), c.gallery_y);
        run.hold(c.ahead, true);
        EXPECT_TRUE(run.run_until(
            [](const playthrough::Snapshot& s) { return s.y == BOTTOM_STOREY && standing(s); },
            WALK_LIMIT));
    }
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
        {"level 1 chimney out of the pocket", 1, 376, POCKET_STEP, 'd', PASSAGE, 1},
        {"level 1 block's lip", 1, 970, PASSAGE, 'd', BLOCK, 1},
        {"level 1 plateau's lip", 1, 934, SECOND_STOREY, 'a', PLATEAU, 1},
        {"level 1 upper plateau's lip", 1, 821, PLATEAU, 'a', UPPER_PLATEAU, 1},
        {"level 1 exit shaft, first ledge", 1, 96, BOTTOM_STOREY, 'a', SHAFT_LEDGES[0], 1},
        {"level 1 exit shaft, second ledge", 1, 40, SHAFT_LEDGES[0], 'd', SHAFT_LEDGES[1], 1},
        {"level 1 exit shaft, third ledge", 1, 150, SHAFT_LEDGES[1], 'a', SHAFT_LEDGES[2], 1},
        {"level 1 exit shaft, fourth ledge", 1, 40, SHAFT_LEDGES[2], 'd', SHAFT_LEDGES[3], 1},
        {"level 1 exit shaft, fifth ledge", 1, 150, SHAFT_LEDGES[3], 'a', SHAFT_LEDGES[4], 1},
        {"level 1 exit shelf", 1, 66, SHAFT_LEDGES[4], 'a', 0, 0},
        {"level 0 chimney out of the pocket", 0, 1280 - 376, POCKET_STEP, 'a', PASSAGE, 0},
        {"level 0 block's lip", 0, 1280 - 970, PASSAGE, 'a', BLOCK, 0},
        {"level 0 plateau's lip", 0, 1280 - 934, SECOND_STOREY, 'd', PLATEAU, 0},
        {"level 0 upper plateau's lip", 0, 1280 - 821, PLATEAU, 'd', UPPER_PLATEAU, 0},
        {"level 0 exit shaft, first ledge", 0, 1184, BOTTOM_STOREY, 'd', SHAFT_LEDGES[0], 0},
        {"level 0 exit shaft, second ledge", 0, 1240, SHAFT_LEDGES[0], 'a', SHAFT_LEDGES[1], 0},
        {"level 0 exit shaft, third ledge", 0, 1130, SHAFT_LEDGES[1], 'd', SHAFT_LEDGES[2], 0},
        {"level 0 exit shaft, fourth ledge", 0, 1240, SHAFT_LEDGES[2], 'a', SHAFT_LEDGES[3], 0},
        {"level 0 exit shelf", 0, 1130, SHAFT_LEDGES[3], 'd', 0, 1},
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

// A missed low jump drops into the pocket under the passage; its step and
// chimney lead back up to the passage, from where the low jump can be tried
// again.
TEST(Playthrough, ThePocketUnderTheGapCanBeClimbedOutOf) {
    playthrough::Session& run = session();
    ASSERT_TRUE(run.start(1));
    EXPECT_EQ(jump_the_gap(&run, 1, 420, 34, true), POCKET_FLOOR);
    ASSERT_TRUE(run.walk_to(470, 3, WALK_LIMIT));
    run.run({1, "aw", "w"});
    run.run({20, "a", ""});
    EXPECT_EQ(land(&run), POCKET_STEP) << "up the step";
    ASSERT_TRUE(run.walk_to(376, 2, WALK_LIMIT));
    ASSERT_TRUE(run.jump_to_ledge('d', JUMP_LIMIT));
    ASSERT_TRUE(run.pull_up('d', PULL_UP_LIMIT));
    ASSERT_EQ(run.snapshot().y, PASSAGE);
    EXPECT_EQ(jump_the_gap(&run, 1, 420, 34, false), PASSAGE);
    EXPECT_GT(run.snapshot().x, 640) << "over the gap";
}

// Walking off the upper plateau's west end, the top-left corner meets the
// raised ceiling's west wall: the player falls to the floor beside it instead
// of hanging on it, and walks on west.
TEST(Playthrough, WalkingOffThePlateauFallsToTheFloorWithoutHanging) {
    playthrough::Session& run = session();
    ASSERT_TRUE(run.start(1));
    run.place_player(740, UPPER_PLATEAU);
    ASSERT_EQ(land(&run), UPPER_PLATEAU);
    run.hold('a', true);
    bool hung = false;
    bool stopped_in_the_air = false;
    run.run_until(
        [&](const playthrough::Snapshot& s) {
            hung = hung || s.hanging_left || s.hanging_right;
            stopped_in_the_air =
                stopped_in_the_air || (s.y > UPPER_PLATEAU && s.y < SECOND_STOREY && s.vspeed == 0);
            return s.x < 704 - 12 - 120;
        },
        240);
    EXPECT_FALSE(hung) << "hanging at (" << run.snapshot().x << ", " << run.snapshot().y << ")";
    EXPECT_FALSE(stopped_in_the_air) << "the fall stopped in mid-air";
    EXPECT_EQ(run.snapshot().y, SECOND_STOREY) << "on the floor";
    EXPECT_LT(run.snapshot().x, 704 - 12 - 120) << "walking on west";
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
        {"level 1, 8 pixels up on the bottom storey", 1, 960, BOTTOM_STOREY, 'a', 880 + 12},
        {"level 1, 32 pixels up out of the pocket", 1, 600, POCKET_FLOOR, 'a', 448 + 12},
        {"level 0, 32 pixels up out of the pocket", 0, 680, POCKET_FLOOR, 'd', 832 - 12},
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
    // Level 1: the player comes along the bottom storey, west of the dog.
    ASSERT_TRUE(run.start(1));
    const int west_dog_x = run.snapshot().dog_x;
    run.place_player(300, BOTTOM_STOREY);
    run.run_until([](const playthrough::Snapshot&) { return false; }, 120);
    EXPECT_LT(run.snapshot().dog_x, west_dog_x - 100) << "the dog runs west after the player";
    EXPECT_LE(run.snapshot().dog_x - run.snapshot().x, 46 + 8) << "and stops close by";

    // Up on the exit shaft's first ledge the player is out of its reach: the
    // dog runs to the foot of the shaft and stays on the floor.
    run.place_player(30, SHAFT_LEDGES[0]);
    run.run_until([](const playthrough::Snapshot&) { return false; }, 120);
    EXPECT_LT(run.snapshot().dog_x, 176);
    EXPECT_EQ(run.snapshot().dog_y, 940 - 13);

    // Level 0: the dog runs east after a player east of it.
    ASSERT_TRUE(run.start(0));
    const int east_dog_x = run.snapshot().dog_x;
    run.place_player(1000, BOTTOM_STOREY);
    run.run_until([](const playthrough::Snapshot&) { return false; }, 120);
    EXPECT_GT(run.snapshot().dog_x, east_dog_x + 100);
    EXPECT_LE(run.snapshot().x - run.snapshot().dog_x, 46 + 8);
}

std::vector<playthrough::Step> script_from(const char* path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    std::vector<playthrough::Step> steps;
    std::string error;
    EXPECT_TRUE(file && playthrough::parse_script(text.str(), &steps, &error)) << path << error;
    return steps;
}

// The routes committed beside the rooms: each leaves its room by the exit in
// the script's last frame, not before.
TEST(Playthrough, TheCommittedRoutesLeaveEachRoomByItsExit) {
    const struct {
        const char* script;
        uint32_t level;
        uint32_t next_level;
    } cases[] = {{"tools/rooms/level0_exit.play", 0, 1}, {"tools/rooms/level1_exit.play", 1, 0}};
    playthrough::Session& run = session();
    for (const auto& c : cases) {
        const std::vector<playthrough::Step> steps = script_from(c.script);
        ASSERT_FALSE(steps.empty()) << c.script;
        ASSERT_TRUE(run.start(c.level)) << c.script;
        uint32_t frames = 0;
        for (const playthrough::Step& step : steps) {
            for (uint32_t i = 0; i < step.frames; ++i) {
                EXPECT_EQ(run.snapshot().level, c.level)
                    << c.script << ": left at frame " << frames;
                run.run({1, step.held, i == 0 ? step.pressed : ""});
                ++frames;
            }
        }
        EXPECT_EQ(run.snapshot().level, c.next_level) << c.script;
    }
}

} // namespace
