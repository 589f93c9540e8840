// Which states can still leave the room: sweeping the graph until it settles
// marks exactly the states its strongly connected components say reach a
// goal, whatever the graph's shape, and falls back to the components where
// the sweeps would take too long.
#include "goal_reach.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using level_check::PlayerGraph;

struct GraphShape {
    // Each state's moves, in list order.
    std::vector<std::vector<uint32_t>> moves;
    std::vector<uint32_t> goals;
    // States from here on were listed but never followed.
    size_t expanded;
    // Where each frame's states begin after the first's; none: one frame.
    std::vector<size_t> frames = {};
};

PlayerGraph graph_of(const GraphShape& shape) {
    PlayerGraph graph;
    graph.frame_start = {0};
    graph.frame_start.insert(graph.frame_start.end(), shape.frames.begin(), shape.frames.end());
    graph.frame_start.push_back(shape.moves.size());
    for (size_t state = 0; state < shape.moves.size(); ++state) {
        graph.id.push_back(static_cast<level_check::StateId>(state));
        graph.how_goal.push_back(0);
        graph.moves.push_back(shape.moves[state]);
    }
    for (uint32_t goal : shape.goals) {
        graph.how_goal[goal] = 1 << 2;
    }
    graph.expanded = shape.expanded;
    return graph;
}

TEST(GoalReach, SmallGraphsAreMarkedAsTheirMovesSay) {
    struct Case {
        const char* what;
        GraphShape shape;
        std::vector<uint8_t> good;
    };
    const Case cases[] = {
        {"a chain to the goal", {{{1}, {2}, {}}, {2}, 3}, {1, 1, 1}},
        {"a loop beside the goal", {{{1, 3}, {2}, {1}, {}}, {3}, 4}, {1, 0, 0, 1}},
        {"a loop that leaves", {{{1}, {2}, {0, 3}, {}}, {3}, 4}, {1, 1, 1, 1}},
        {"a dead end", {{{1, 2}, {}, {}}, {2}, 3}, {1, 0, 1}},
        {"a state never followed", {{{1}, {}}, {}, 1}, {1, 1}},
        {"moves back through the list", {{{}, {0}, {1}, {2}, {3}}, {0}, 5}, {1, 1, 1, 1, 1}},
        {"no goal at all", {{{1}, {0}}, {}, 2}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlayerGraph graph = graph_of(c.shape);
        for (int threads : {1, 3}) {
            EXPECT_EQ(level_check::reaching_goal(graph, threads), c.good) << threads << " threads";
        }
        EXPECT_EQ(level_check::reaching_goal_by_components(graph), c.good);
    }
}

// Graphs shaped like a search's: most moves lead a little way on through the
// list, some back to states met before, a few goals, the last frame never
// followed. The threads split each frame, so moves within a frame and
// across the frames' and the threads' borders are all met.
TEST(GoalReach, SweepsMarkWhatTheComponentsMarkOnRandomGraphs) {
    std::mt19937 random(20261221);
    for (int round = 0; round < 300; ++round) {
        GraphShape shape;
        const uint32_t states = 1 + random() % 400;
        shape.moves.resize(states);
        for (uint32_t state = 0; state < states; ++state) {
            const uint32_t move_count = random() % 5;
            for (uint32_t m = 0; m < move_count; ++m) {
                const bool back = random() % 3 == 0;
                const uint32_t reach = 1 + random() % 30;
                const uint32_t to = back ? (state > reach ? state - reach : random() % states)
                                         : std::min<uint32_t>(states - 1, state + reach);
                shape.moves[state].push_back(to);
            }
            if (random() % 97 == 0) {
                shape.goals.push_back(state);
            }
        }
        shape.expanded = states - random() % std::min<uint32_t>(states, 20);
        for (size_t at = random() % 60; at < states; at += 1 + random() % 60) {
            if (at > 0) {
                shape.frames.push_back(at);
            }
        }
        const PlayerGraph graph = graph_of(shape);
        const std::vector<uint8_t> want = level_check::reaching_goal_by_components(graph);
        for (int threads : {1, 2, 5}) {
            std::vector<uint8_t> swept;
            ASSERT_TRUE(level_check::reaching_goal_by_sweeps(graph, SIZE_MAX, threads, &swept));
            EXPECT_EQ(swept, want) << "round " << round << ", " << threads << " threads";
        }
    }
}

// A path that zigzags through the list, each leg against the last: every
// sweep settles one leg, so many legs take many sweeps, and the components
// finish once the sweeps have done a few passes' work.
TEST(GoalReach, AZigzagPastTheSweepsBoundIsFinishedByTheComponents) {
    constexpr uint32_t LEGS = 40;
    constexpr uint32_t LEG = 10;
    GraphShape shape;
    shape.moves.resize(LEGS * LEG + 1);
    // Leg k occupies states k*LEG .. k*LEG+LEG-1; the goal is the last state.
    // Even legs run up the list, odd ones down, and each leg's end leads to
    // the start of the next leg down the path, which runs from the last leg
    // to the first.
    const uint32_t goal = LEGS * LEG;
    shape.goals = {goal};
    shape.expanded = shape.moves.size();
    for (uint32_t leg = 0; leg < LEGS; ++leg) {
        for (uint32_t i = 0; i < LEG; ++i) {
            const uint32_t state = leg % 2 == 0 ? leg * LEG + i : leg * LEG + LEG - 1 - i;
            const bool last = i == LEG - 1;
            const uint32_t next_leg_start =
                leg == 0 ? goal : ((leg - 1) % 2 == 0 ? (leg - 1) * LEG : leg * LEG - 1);
            const uint32_t next = !last ? (leg % 2 == 0 ? state + 1 : state - 1) : next_leg_start;
            shape.moves[state].push_back(next);
        }
    }
    const PlayerGraph graph = graph_of(shape);
    const std::vector<uint8_t> all(shape.moves.size(), 1);
    std::vector<uint8_t> swept;
    EXPECT_FALSE(level_check::reaching_goal_by_sweeps(graph, 8 * shape.moves.size(), 1, &swept));
    EXPECT_TRUE(level_check::reaching_goal_by_sweeps(graph, SIZE_MAX, 1, &swept));
    EXPECT_EQ(swept, all);
    EXPECT_EQ(level_check::reaching_goal_by_components(graph), all);
    EXPECT_EQ(level_check::reaching_goal(graph, 4), all);
}

} // namespace
