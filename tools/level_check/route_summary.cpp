#include "route_summary.h"

#include <cstdio>
#include <cstdlib>

namespace level_check {
namespace {

// The input of one frame: the keys held and whether W was pressed.
struct FrameInput {
    bool w_pressed;
    bool w_held;
};

std::vector<FrameInput> frame_inputs(const std::vector<playthrough::Step>& route) {
    std::vector<FrameInput> inputs;
    for (const playthrough::Step& step : route) {
        const bool held = step.held.find('w') != std::string::npos;
        const bool pressed = step.pressed.find('w') != std::string::npos;
        for (uint32_t i = 0; i < step.frames; ++i) {
            // The press belongs to the step's first frame only.
            inputs.push_back({pressed && i == 0, held});
        }
    }
    return inputs;
}

} // namespace

RouteSummary summarise_route(const std::vector<playthrough::Step>& route,
                             const std::vector<std::pair<int32_t, int32_t>>& positions) {
    RouteSummary summary;
    const std::vector<FrameInput> inputs = frame_inputs(route);
    summary.frames = static_cast<uint32_t>(inputs.size());
    // motion(f): how frame f (0 = the first) moved the player.
    const size_t frames = positions.empty() ? 0 : positions.size() - 1;
    auto dx = [&](size_t f) { return positions[f + 1].first - positions[f].first; };
    auto dy = [&](size_t f) { return positions[f + 1].second - positions[f].second; };
    int32_t rest_y = positions.empty() ? 0 : positions[0].second;
    for (size_t f = 0; f < frames; ++f) {
        // The press at the end of frame f sets off the jump that frame f + 1 moves.
        if (f < inputs.size() && inputs[f].w_pressed && f + 1 < frames && dy(f) > -5 &&
            dy(f + 1) <= -5 && std::abs(dx(f + 1)) <= 4) {
            ++summary.jumps;
            summary.low_jumps += inputs[f].w_held ? 0 : 1;
        }
        const bool after_stillness = f > 0 && dx(f - 1) == 0 && dy(f - 1) == 0;
        if (after_stillness && std::abs(dx(f)) >= 7) {
            ++summary.pull_ups;
        }
        // A fall ends on landing, or where a jump leaves the floor it just
        // reached: a falling player counts as standing just above a floor.
        const bool fall_ends = dy(f) > 0 && (f + 1 == frames || dy(f + 1) <= 0);
        if (dy(f) == 0 || fall_ends) {
            const int32_t y = positions[f + 1].second;
            summary.long_drops += y - rest_y >= LONG_DROP ? 1 : 0;
            rest_y = y;
        }
    }
    return summary;
}

std::string describe(const RouteSummary& summary) {
    char text[160];
    std::snprintf(
        text, sizeof text, "%u frames, %u jumps (%u low), %u pull-ups, %u drops of more than 96 px",
        summary.frames, summary.jumps, summary.low_jumps, summary.pull_ups, summary.long_drops);
    return text;
}

} // namespace level_check
