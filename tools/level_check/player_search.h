// The player's part of the playability search: every state the player can
// get into from the given starts, frame by frame, on as many threads as it
// is given. States are numbered by what they are, never by which thread met
// them first, so the graph is the same on any number of threads.
#pragma once

#include "chunked.h"
#include "packed_moves.h"
#include "reach.h"

#include "GoToRoomClass.h"
#include "PlayerClass.h"
#include "room.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace level_check {

// Everything of a state's key but its horizontal speed's lowest six bits:
// the speeds of states that agree on all the rest are one entry's bit mask.
struct EntryKey {
    std::array<uint64_t, 4> words;
    bool operator==(const EntryKey& o) const {
        return words[0] == o.words[0] && words[1] == o.words[1] && words[2] == o.words[2] &&
               words[3] == o.words[3];
    }
    bool operator<(const EntryKey& o) const {
        for (size_t i = 0; i < 4; ++i) {
            if (words[i] != o.words[i]) {
                return words[i] < o.words[i];
            }
        }
        return false;
    }
};

// A state: its entry's number times 64 plus its speed's bit.
using StateId = uint32_t;
constexpr int SPEED_BITS = 6;

constexpr uint8_t HOW_AIR = 0;
constexpr uint8_t HOW_STANDING = 1;
constexpr uint8_t HOW_HANGING = 2;

// What the search found. States are listed frame by frame (the frame in
// which each was first reached) and by place within a frame, so that states
// that share a frame's half lie side by side; moves point to positions in
// that list.
struct PlayerGraph {
    Chunked<EntryKey, 14> entry_keys;
    Chunked<uint64_t, 16> entry_masks;
    // Per state, in list order.
    Chunked<StateId> id;
    // Bits 0-1 the HOW_ value, bits 2-7 the exit's goal: 0 while the player
    // stays, else 1 + the level the exit leads to.
    Chunked<uint8_t> how_goal;
    // Each state's moves, seen from its own position.
    PackedMoves moves;
    // Where each frame's states begin in the list, and one past the end.
    std::vector<size_t> frame_start;
    // States past the limits are listed but never followed.
    size_t expanded = 0;
    // The starts, in list order (frame 0).
    std::vector<Player> starts;
    // The states with a goal, as players, in list order.
    std::vector<Player> leaving;

    size_t states() const { return id.size(); }
    int32_t x(size_t state) const;
    int32_t y(size_t state) const;
    uint8_t how(size_t state) const { return how_goal[state] & 3; }
    uint8_t goal(size_t state) const { return how_goal[state] >> 2; }
    uint32_t frame_of(size_t state) const;
};

struct PlayerSearchOutcome {
    bool complete = true;
    // Why it stopped, when it did: "the state limit of ..." and the like.
    std::string limit;
    uint32_t stopped_at_frame = 0;
    size_t halves = 0;
    size_t whole_for_budget = 0;
};

// The state key of a player under the given speed key.
EntryKey entry_key_of(const Player& player, SpeedKey key, int* bit);

// The search: `starts` in frame 0, then every frame's inputs from each state.
PlayerSearchOutcome search_player_states(const Triangle* terrain, uint32_t triangle_count,
                                         const GoToRoom& exit, const std::vector<Player>& starts,
                                         const SearchWay& way, const ReachProgress& progress,
                                         PlayerGraph* graph);

// Sums up the graph: every state's key, stance and goal, the frames'
// boundaries and every move, in list order.
uint64_t digest_of(const PlayerGraph& graph);

// The inputs from a start to `goal` (a listed state with a goal), replayed
// on the game's frames: the input codes of each frame and the position after
// it, the start's position first.
struct FoundRoute {
    std::vector<uint8_t> inputs;
    std::vector<std::pair<int32_t, int32_t>> positions;
};
FoundRoute route_to(const PlayerGraph& graph, size_t goal, const Triangle* terrain,
                    uint32_t triangle_count, const SearchWay& way);

// An input code: bits 0-1 the held run keys (bit 0 A, bit 1 D), the rest the
// index of the presses handled after the frame's move (see PRESS_TEXT).
struct PressText {
    const char* keys;
    bool w_held;
};
extern const PressText PRESS_TEXT[10];

} // namespace level_check
