// The route line of level_check --reach: jumps, low jumps, pull-ups and long
// drops counted from a route's inputs and positions.
#include "level_fixture.h"
#include "reach.h"
#include "room_builder.h"
#include "room_source.h"
#include "route_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using level_check::RouteSummary;
using Positions = std::vector<std::pair<int32_t, int32_t>>;

// Positions from a start and the movement of each frame after it.
Positions walk(std::pair<int32_t, int32_t> start, const Positions& moves) {
    // The result has one entry more than the moves: entry 0 is the start and entry i is where
    // frame i ends. Starting at (100,200), a move of {2,-7} gives (102,193); y grows downwards, so
    // a negative step is a rise.
    Positions positions = {start};
    for (const auto& move : moves) {
        positions.emplace_back(positions.back().first + move.first,
                               positions.back().second + move.second);
    }
    return positions;
}

// A route step is a number of frames, the keys held and the keys pressed in it; a key that is
// pressed but not held was let go within the frame. The moves need one entry for each frame of the
// route. The expected numbers are frames, jumps, low jumps, pull-ups and long drops, in that
// order.
struct SummaryCase {
    const char* name;
    std::vector<playthrough::Step> route;
    Positions moves;
    RouteSummary expected;
};

// A high jump's first frame rises 7, a low one's 5; the climb-off moves 7 or
// more sideways and 6 up at once out of a hang.
const Positions HIGH_JUMP = {{0, 0}, {0, 0}, {0, 0}, {2, -7}, {2, -7}, {2, -6}};
// As in the high jump, the first three frames stand still: W goes down in the third, and the rise
// shows only in the fourth.
const Positions LOW_JUMP = {{0, 0}, {0, 0}, {0, 0}, {2, -5}, {2, -5}, {2, -5}};

TEST(RouteSummary, CountsJumpsPullUpsAndLongDropsFromTheRoute) {
    // The long-drop rows sit on either side of the limit: 5 + 10 + 20 + 30 + 32 = 97 counts, while
    // a last step of 31 makes 96 and does not. In the fall that ends in a jump, the 105 pixels
    // down to the frame of the key press count although the figure never rests. In the last row
    // the fall from the top is 152, but the drop is measured from the floor the jump left: 152 -
    // 72 = 80.
    const SummaryCase cases[] = {
        {"a high jump: W pressed and held",
         {{2, "", ""}, {1, "w", "w"}, {3, "", ""}},
         HIGH_JUMP,
         {6, 1, 0, 0, 0}},
        {"a low jump: W pressed and let go within the frame",
         {{2, "", ""}, {1, "", "w"}, {3, "", ""}},
         LOW_JUMP,
         {6, 1, 1, 0, 0}},
        {"W pressed while already rising starts nothing",
         {{2, "", ""}, {1, "w", "w"}, {1, "", "w"}, {2, "", ""}},
         HIGH_JUMP,
         {6, 1, 0, 0, 0}},
        {"W pressed while hanging is not a jump; the climb-off is a pull-up",
         {{1, "", "w"}, {3, "", ""}, {1, "d", ""}, {1, "d", ""}},
         {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {-7, -6}, {-1, -7}},
         {6, 0, 0, 1, 0}},
        {"a climb-off that rises only in the next frame is a pull-up all the same",
         {{1, "", "w"}, {3, "", ""}, {1, "a", "s"}, {1, "a", ""}},
         {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {7, 0}, {-1, -9}},
         {6, 0, 0, 1, 0}},
        {"running at 4 pixels a frame up a 3-pixel step is no pull-up",
         {{4, "d", ""}},
         {{0, 0}, {4, -3}, {4, 0}, {4, 0}},
         {4, 0, 0, 0, 0}},
        {"a fall of 97 pixels from rest to rest is a long drop",
         {{8, "", ""}},
         {{0, 0}, {0, 5}, {0, 10}, {0, 20}, {0, 30}, {0, 32}, {0, 0}, {0, 0}},
         {8, 0, 0, 0, 1}},
        {"one of 96 is not",
         {{8, "", ""}},
         {{0, 0}, {0, 5}, {0, 10}, {0, 20}, {0, 30}, {0, 31}, {0, 0}, {0, 0}},
         {8, 0, 0, 0, 0}},
        {"a fall that ends in a jump ends there",
         {{6, "", ""}, {1, "w", "w"}, {2, "", ""}},
         {{0, 0}, {0, 20}, {0, 30}, {0, 30}, {0, 10}, {0, 10}, {0, 5}, {0, -7}, {0, -7}},
         {9, 1, 0, 0, 1}},
        {"a jump that comes down 80 below its floor rests 80 lower, not 152",
         {{1, "w", "w"}, {9, "", ""}},
         {{0, 0}, {0, -36}, {0, -36}, {0, 36}, {0, 36}, {0, 40}, {0, 40}, {0, 0}, {0, 0}, {0, 0}},
         {10, 1, 0, 0, 0}},
    };
    for (const SummaryCase& c : cases) {
        // The start is arbitrary, since the expected counts follow from the differences between
        // positions.
        const RouteSummary s = level_check::summarise_route(c.route, walk({100, 200}, c.moves));
        EXPECT_EQ(s.frames, c.expected.frames) << c.name;
        EXPECT_EQ(s.jumps, c.expected.jumps) << c.name;
        EXPECT_EQ(s.low_jumps, c.expected.low_jumps) << c.name;
        EXPECT_EQ(s.pull_ups, c.expected.pull_ups) << c.name;
        EXPECT_EQ(s.long_drops, c.expected.long_drops) << c.name;
    }
}

TEST(RouteSummary, ReadsAsTheCheckerPrintsIt) {
    // The 3 low jumps are part of the 14 and not added to them.
    EXPECT_EQ(level_check::describe({1520, 14, 3, 6, 5}),
              "1520 frames, 14 jumps (3 low), 6 pull-ups, 5 drops of more than 96 px");
}

// The search's own route in a small room: the start drops 164 pixels into a
// chamber whose exit is on a block 96 above the floor, reached only by
// hanging from the lip at its top and pulling up.
TEST(RouteSummary, TheSearchsRouteUpABlockHasOnePullUpAndOneLongDrop) {
    // The corridor floor at y 236 ends at x 400, and the chamber floor is at 400, hence the fall
    // of 164. The block's top is at 304, 96 above that floor. Its lip reaches out to x 567 over a
    // face at 576, and the exit stands on top at x 620.
    const std::string text = "size 640 480\ntileset cave\noutline\n"
                             "  0 150   60 150   60 180   400 180   400 120   640 120"
                             "  640 304   568 304   567 314   576 314   576 400   400 400"
                             "  400 236   0 236\nend\nexit 620 281\n";
    static rooms::RoomSource source;
    static Room room;
    rooms::BuildReport report;
    std::string error;
    ASSERT_TRUE(rooms::parse_room_source(text, &source, &error)) << error;
    ASSERT_TRUE(rooms::build_room(source, &room, &report, &error)) << error;
    const std::vector<uint8_t> bytes = fixture::encoded(room);
    const level_check::ReachResult reach = level_check::search_reach(bytes.data(), bytes.size(), 1);
    // Without a way to the exit there would be no route to summarise, so the test stops here.
    ASSERT_TRUE(reach.exit_reachable);
    const RouteSummary s = level_check::summarise_route(reach.route, reach.route_positions);
    // The steps' frame counts must add up to the time the search itself reports.
    EXPECT_EQ(s.frames, reach.exit_frames);
    EXPECT_EQ(s.pull_ups, 1u);
    // A lower bound only: the search may jump elsewhere on its way, whereas the geometry fixes the
    // single pull-up and the single long drop.
    EXPECT_GE(s.jumps, 1u) << "the jump that catches the lip";
    EXPECT_EQ(s.long_drops, 1u) << "from the corridor down into the chamber";
}

} // namespace
