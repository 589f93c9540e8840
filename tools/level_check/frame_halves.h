// The player's frames for the playability search, shared between states. A
// free player's frame is the game's own two halves (see Player::move_across
// and move_down): across reads the position, the steered horizontal speed
// and the corner rows, never the vertical speed; down reads everything but
// the horizontal speed's value. Of the states the search meets, many agree
// on what one half reads, so each half's outcome is kept under what it reads
// and worked out once.
#pragma once

#include "PlayerClass.h"
#include "room.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace level_check {

// A bounded cache from N-word keys to values: four ways per set, a new
// entry taking the place of the oldest in its set. A value once evicted is
// worked out again, so what is kept changes only the time taken. Each set's
// 16-bit tags share one line, so a lookup reads that and one entry.
template <size_t N, typename Value> class Memo {
  public:
    using Key = std::array<uint64_t, N>;
    static constexpr size_t WAYS = 4;

    // Room for at most `entries` (rounded down to a power of two, at least
    // one set). The table starts small and grows, dropping what it holds,
    // while entries keep being pushed out, so that a small room keeps little.
    void reserve(size_t entries) {
        most_sets = 1;
        while (most_sets * 2 * WAYS <= entries) {
            most_sets *= 2;
        }
        resize(std::min<size_t>(most_sets, 1024));
    }

    static uint64_t hash_of(const Key& key) {
        uint64_t h = 0x632BE59BD9B4E019ull;
        for (uint64_t word : key) {
            h = (h ^ word) * 0x9E3779B97F4A7C15ull;
            h ^= h >> 29;
        }
        h *= 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 31);
    }
    void prefetch_slot(uint64_t h) const { __builtin_prefetch(&sets[set_of(h)]); }
    // Once the tags have come: the entry they point at.
    void prefetch_entry(uint64_t h) const {
        const size_t set = set_of(h);
        const int way = way_of(set, h);
        if (way >= 0) {
            __builtin_prefetch(&table[set * WAYS + static_cast<size_t>(way)]);
        }
    }

    // The value kept for `key` (of hash `h`), or nullptr.
    const Value* find(const Key& key, uint64_t h) const {
        const size_t set = set_of(h);
        const uint16_t tag = tag_of(h);
        for (size_t way = 0; way < WAYS; ++way) {
            if (sets[set].tags[way] == tag) {
                const Entry& entry = table[set * WAYS + way];
                if (same(entry.key, key)) {
                    return &entry.value;
                }
            }
        }
        return nullptr;
    }
    // `key` (of hash `h`) must not be kept yet.
    const Value& add(const Key& key, uint64_t h, const Value& value) {
        if (evicted > table.size() && sets.size() < most_sets) {
            resize(sets.size() * 4 < most_sets ? sets.size() * 4 : most_sets);
        }
        const size_t set = set_of(h);
        const size_t way = sets[set].age;
        sets[set].age = static_cast<uint16_t>((way + 1) % WAYS);
        evicted += sets[set].tags[way] != 0 ? 1 : 0;
        sets[set].tags[way] = tag_of(h);
        Entry& entry = table[set * WAYS + way];
        entry = {key, value};
        ++added;
        return entry.value;
    }
    // Entries worked out, kept or not.
    size_t size() const { return added; }

  private:
    struct Entry {
        Key key;
        Value value;
    };
    // Tag 0 marks an empty way.
    struct Set {
        uint16_t tags[WAYS];
        uint16_t age;
    };
    size_t set_of(uint64_t h) const { return (h >> 20) & (sets.size() - 1); }
    static uint16_t tag_of(uint64_t h) { return static_cast<uint16_t>((h >> 48) | 1); }
    int way_of(size_t set, uint64_t h) const {
        const uint16_t tag = tag_of(h);
        for (size_t way = 0; way < WAYS; ++way) {
            if (sets[set].tags[way] == tag) {
                return static_cast<int>(way);
            }
        }
        return -1;
    }
    void resize(size_t count) {
        table.assign(count * WAYS, Entry{});
        sets.assign(count, Set{});
        evicted = 0;
    }
    static bool same(const Key& a, const Key& b) {
        bool equal = true;
        for (size_t i = 0; i < N; ++i) {
            equal &= a[i] == b[i];
        }
        return equal;
    }
    std::vector<Entry> table;
    std::vector<Set> sets;
    size_t most_sets = 1;
    size_t evicted = 0;
    size_t added = 0;
};

class FrameHalves {
  public:
    // Keeps at most about `bytes` of halves.
    explicit FrameHalves(size_t bytes = size_t{256} << 20);

    // The most frames worked out together.
    static constexpr int MOST_FRAMES = 32;

    // Frames of from[i], which moves freely, under keys[i], for each i below
    // `count`, worked out together so that their memory reads overlap. For
    // each, done[i] tells whether out[i] and standing[i] hold the player one
    // frame on and whether it then stands, exactly as the game's whole frame
    // (move, then animate) and on_ground would leave them, and left[i] the
    // walk steps the frame's budget then has left (give them back with
    // leave_budget before querying on); it is false for a frame whose halves
    // take too many walk steps to be run apart: run that one whole.
    void frames(const Player* const from[], const uint8_t* const keys[], int count,
                const Triangle* terrain, Player* const out[], bool standing[], uint64_t left[],
                bool done[]);

    // Halves worked out.
    size_t across_count() const { return across.size(); }
    size_t down_count() const { return down.size(); }
    // Frames that frames() left to be run whole.
    size_t too_long_count() const { return too_long; }

  private:
    struct Across {
        Player::AcrossPart part;
        uint32_t steps;
    };
    struct Down {
        // Run with a horizontal speed of 0 or 1: the speed it leaves tells
        // whether the half set it to 0.
        Player moved;
        double speed_in;
        uint32_t steps;
        // The steps of the ground test after the frame.
        uint32_t ground_steps;
        bool standing;
    };
    // The frames under way, kept here so that a call builds no players.
    Player moved[MOST_FRAMES];
    Memo<3, Across> across;
    Memo<4, Down> down;
    size_t too_long = 0;
};

} // namespace level_check
