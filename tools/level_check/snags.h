// Where the collision walk disagrees with the exact geometry in a room, on
// the paths the player's box really asks about: every one-pixel move of a
// box corner in the eight directions, and the four-pixel probe below each
// corner that the ledge and ground tests make, from every position of the
// player's box whose four corners lie in the open space, and from every row
// that holds the corner (the corner's cached row may be any of them).
#pragma once

#include "room.h"
#include "terrain_functions.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace level_check {

// The walk under test; the game's own unless told otherwise.
struct WalkVariants {
    // The moving walk that a one-pixel move of a corner takes.
    bool (*moving)(const Triangle*, uint32_t, uint32_t, uint32_t, uint32_t, int32_t*, int8_t,
                   WalkSteps&);
    // The side-effect-free walk that a probe takes.
    bool (*probe)(const Triangle*, uint32_t, uint32_t, uint32_t, uint32_t, int32_t, WalkSteps&);
};
WalkVariants game_walk();

enum class PathKind { Move, Probe };

// One sampled path: from the corner point (x, y) by (dx, dy), the walk
// started in start_row. (box_x, box_y) is one position of the player's box
// that has this corner there; `open` is the exact answer.
struct SampledPath {
    PathKind kind;
    int32_t x, y;
    int32_t dx, dy;
    uint32_t start_row;
    int32_t box_x, box_y;
    int corner;
    bool open;
};

// Calls `visit` once for each distinct path (corner point, direction, start
// row). Paths to a target with x of 3 or less are skipped: the walk's left
// margin refuses them by design. Returns the number of box positions.
uint64_t sample_player_paths(const Triangle* terrain, uint32_t triangle_count, uint32_t room_width,
                             uint32_t room_height,
                             const std::function<void(const SampledPath&)>& visit);

enum class SnagKind {
    RefusedOpen,         // the walk says not free, the path lies in the open space
    AllowedThroughSolid, // the walk says free, the path touches solid rock
};

struct Snag {
    SampledPath path;
    SnagKind kind;
};

struct SnagCounts {
    uint64_t positions = 0;
    uint64_t moves = 0;
    uint64_t probes = 0;
    uint64_t refused_open = 0;
    uint64_t allowed_through_solid = 0;
    // Work done: walk steps (walk_steps_taken, at least one a walk) and rows
    // the exact test looked at where no row holds both ends of a path.
    uint64_t work = 0;
    // False when a limit stopped the sampling; what is above counts the
    // corner points of lines y = 0 .. lines_sampled - 1 and those of line
    // lines_sampled left of x = stopped_at_x.
    bool complete = true;
    int32_t lines_sampled = 0;
    int32_t stopped_at_x = 0;
};

struct SnagReport {
    SnagCounts counts;
    std::vector<Snag> snags;
};

// The work find_snags may do on one room, in walk steps and rows the exact
// test looks at, each walk counting one at least. The largest room all open
// with every row copied 599 times over needs a third of it, 599 slivers
// fanned over that room most of it; rows that overlap in hundreds of
// distinct ways everywhere stop at it.
constexpr uint64_t SNAG_WORK_LIMIT = 32000000;
// Snags kept with their paths at most; the sampling stops beyond it.
constexpr uint64_t SNAG_RECORD_LIMIT = 1000000;

struct SnagLimits {
    uint64_t work = SNAG_WORK_LIMIT;
    uint64_t records = SNAG_RECORD_LIMIT;
};

// Every sampled path on which `walk` and the exact answer differ, in the
// order sample_player_paths visits them. Rows of the same nine words are
// walked once for all of them, so `walk` must answer from the rows' words,
// never from their numbers, as the game's walk does. Stops, incomplete, at
// the first corner point reached with a limit spent.
SnagReport find_snags(const Triangle* terrain, uint32_t triangle_count, uint32_t room_width,
                      uint32_t room_height, const WalkVariants& walk = game_walk(),
                      const SnagLimits& limits = SnagLimits());

// The same from sample_player_paths, every path walked, without limits: the
// reference find_snags is measured against.
SnagReport find_snags_on_every_path(const Triangle* terrain, uint32_t triangle_count,
                                    uint32_t room_width, uint32_t room_height,
                                    const WalkVariants& walk = game_walk());

} // namespace level_check
