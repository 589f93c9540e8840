// Which states of the player's graph can still leave the room: a state that
// cannot is a soft-lock.
#pragma once

#include "player_search.h"

#include <cstdint>
#include <vector>

namespace level_check {

// Marks every listed state from which a state with a goal can be reached;
// states never followed count as able to. Sweeps the graph until nothing
// changes, on `threads` threads, and finds the components (below) if the
// sweeps have not settled it after a few passes' work; the marks are the
// same either way.
std::vector<uint8_t> reaching_goal(const PlayerGraph& graph, int threads);

// The same marks from the graph's strongly connected components, on one
// thread: the reference the sweeps are held to.
std::vector<uint8_t> reaching_goal_by_components(const PlayerGraph& graph);

// The sweeps alone, while they have looked at no more than `most_visits`
// states in all; false if they had not settled by then.
bool reaching_goal_by_sweeps(const PlayerGraph& graph, size_t most_visits, int threads,
                             std::vector<uint8_t>* good);

} // namespace level_check
