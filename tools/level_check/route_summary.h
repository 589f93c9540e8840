// What a room's shortest route asks of the player, counted from the route's
// inputs and the positions it passes: for authors judging a route.
#pragma once

#include "playthrough.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace level_check {

// A drop counts when a fall ends this far or more below where the player
// last rested in height or ended a fall.
constexpr int32_t LONG_DROP = 97;

struct RouteSummary {
    uint32_t frames = 0;
    uint32_t jumps = 0;
    uint32_t low_jumps = 0;
    uint32_t pull_ups = 0;
    uint32_t long_drops = 0;
};

// `positions` holds the player's centre before the first frame and after
// each frame of `route`. A jump is a W press after which the player, not
// already rising, rises 5 pixels or more in the next frame and at most 4
// sideways; it is low when W was not held. A pull-up is the climb-off: from
// a frame without movement, 7 pixels or more sideways at once (and up, unless
// the box cannot rise until the next frame), which no run or jump can do. Rest in height is a frame
// without vertical movement: standing, walking on the flat, hanging; a fall ends in the frame after
// which the player no longer moves down.
RouteSummary summarise_route(const std::vector<playthrough::Step>& route,
                             const std::vector<std::pair<int32_t, int32_t>>& positions);

// "N frames, J jumps (L low), H pull-ups, D drops of more than 96 px"
std::string describe(const RouteSummary& summary);

} // namespace level_check
