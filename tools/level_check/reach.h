// Proves a room playable: searches every state the player can get into from
// the level's start, with the game's own frame code on every input a player
// can give each frame, and the same for the dog while it chases. Used by
// level_check --reach and by the tests.
#pragma once

#include "PlayerClass.h"
#include "playthrough.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace level_check {

// Where a group of states (or pixels) lies: one position in it, the box
// around all of them and how many there are.
struct Region {
    int32_t x = 0;
    int32_t y = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    size_t size = 0;
    // How the example state stands: "standing", "in the air", "hanging".
    std::string how;
    // The first hanging state among them, if any: a ledge that leads nowhere.
    bool hangs = false;
    int32_t hanging_x = 0;
    int32_t hanging_y = 0;
    // Which of the grouped things the example is.
    size_t example = 0;
};

// One flag per room pixel, row by row.
struct Mask {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> cells;
    bool at(int64_t x, int64_t y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               cells[static_cast<size_t>(y) * width + static_cast<size_t>(x)] != 0;
    }
};

struct ReachResult {
    // False when the game refuses the file: nothing else is filled in.
    bool loaded = false;
    // False when the search stopped at a limit: which one, and the frame
    // whose states it no longer followed.
    bool complete = true;
    std::string limit;
    uint32_t stopped_at_frame = 0;
    size_t states = 0;
    // Sums up the whole graph the search found: every state's key, how it was
    // first reached and where it stands, and every move between states.
    uint64_t graph_digest = 0;
    // Kept steps worked out (zero when every frame was run whole), and the
    // steps run in the frame all the same, since with the frame's earlier
    // steps they took more walk steps than one frame may.
    size_t halves = 0;
    size_t whole_for_budget = 0;

    bool exit_reachable = false;
    // The frame, counted from the first, in which the exit fires.
    uint32_t exit_frames = 0;
    uint32_t exit_level = 0;
    // The inputs of those frames, for the playthrough tool.
    std::vector<playthrough::Step> route;
    // The player's position after each frame of the route, the start first.
    std::vector<std::pair<int32_t, int32_t>> route_positions;

    // Reachable states from which the exit can never fire, grouped by place;
    // the example of each is the first such state the search met.
    std::vector<Region> soft_locks;
    // Open-space pixels no reachable state's box ever covers.
    double unreached_percent = 0;
    size_t open_pixels = 0;
    std::vector<Region> unreached;
    Mask reached;
    Mask soft_locked;

    bool has_dog = false;
    double dog_reached_percent = 0;
    // Dog states from which its centre can never again be where the
    // player's box can be.
    std::vector<Region> dog_strandings;
    Mask dog_reached;
};

// Called now and then while the search runs: the frame it has got to and
// the states found so far.
using ReachProgress = std::function<void(uint32_t frame, size_t states)>;

// The state limit of the search; beyond it the search stops incomplete.
constexpr size_t REACH_STATE_LIMIT = 400000000;
// Speeds are merged on this grid by default: states whose speeds round to
// the same multiple of it count as one.
constexpr double REACH_SPEED_GRID = 0.2;
// Every movement constant is a multiple of this.
constexpr double REACH_SPEED_LATTICE = 0.05;

// How the search tries the held keys: every combination, or (the default,
// which finds exactly the same) only those that give a new speed, since the
// held keys change nothing but the speed, and each frame once in a run of
// neighbouring states, since players alike once steered have the same frame.
enum class HeldKeys { EveryCombination, NewSpeedsOnly };
// How each frame is worked out: the game's whole frame every time, or (the
// default, which finds exactly the same) the game's frame with a free
// player's steps (each pixel across, the vertical half, the ground and
// headroom tests) kept and shared between the states that agree on what each
// reads.
enum class Frames { Whole, InHalves };
// Which speeds count as one: those on the same multiple of REACH_SPEED_GRID
// (the default), of REACH_SPEED_LATTICE, or only equal ones, bit for bit.
enum class SpeedKey { Grid, Lattice, Exact };

// How the soft-locks are found: by sweeping the graph until it settles (the
// default), or from its strongly connected components.
enum class GoalReach { InSweeps, ByComponents };

struct SearchWay {
    HeldKeys held_keys = HeldKeys::NewSpeedsOnly;
    Frames frames = Frames::InHalves;
    // States more frames than this from the start are found but not followed,
    // and the search is then incomplete.
    uint32_t frame_limit = UINT32_MAX;
    // Threads; 0 for one on each of the machine's cores. The findings are
    // the same on any number.
    int jobs = 0;
    SpeedKey key = SpeedKey::Grid;
    // The search stops, incomplete, once it holds more states than this or
    // more resident memory (in bytes; 0 for no limit).
    size_t state_limit = REACH_STATE_LIMIT;
    uint64_t memory_limit = 0;
    GoalReach goal_reach = GoalReach::InSweeps;
    // Sum up the graph in graph_digest, for comparing ways; a check that
    // prints no digest may skip it.
    bool digest = true;
};

// level_index 0 or 1 (the start position). Uses the game's globals (the
// player, the dog, the exit) and leaves them as the search last set them.
ReachResult search_reach(const uint8_t* data, size_t size, uint32_t level_index,
                         const ReachProgress& progress = ReachProgress(),
                         const SearchWay& way = SearchWay());

// The same from arrivals: players as another room's exit left them (placed
// at this room's start when the search begins), and the start too when
// `from_start`. `leaving`, when given, receives every player in the frame
// before an exit fires, with the level the exit leads to.
ReachResult search_arrivals(const uint8_t* data, size_t size, uint32_t level_index, bool from_start,
                            const std::vector<Player>& arrivals, const ReachProgress& progress,
                            const SearchWay& way,
                            std::vector<std::pair<uint32_t, Player>>* leaving);

// Where the collision walk refuses a path that lies in the open space (the
// player would snag on nothing or hang in mid-air) and where it lets one
// through rock, on every one-pixel move and four-pixel probe of the player's
// box corners across the room, grouped by place. Each region's example is
// its first sampled path, told in `how`.
struct SnagPlaces {
    bool loaded = false;
    uint64_t positions = 0;
    uint64_t moves = 0;
    uint64_t probes = 0;
    uint64_t refused_open = 0;
    uint64_t through_solid = 0;
    // False when the sampling stopped at a limit (snags.h) after
    // lines_sampled lines of corner points.
    bool complete = true;
    int32_t lines_sampled = 0;
    std::vector<Region> refused;
    std::vector<Region> through;
    // Every snag's corner point, for the preview.
    std::vector<std::pair<int32_t, int32_t>> refused_points;
    std::vector<std::pair<int32_t, int32_t>> through_points;
};
SnagPlaces find_snag_places(const uint8_t* data, size_t size);

} // namespace level_check
