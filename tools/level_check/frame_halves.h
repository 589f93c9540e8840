// The player's frames for the playability search, shared between states. A
// free player's frame is the game's own two halves (see Player::move_across
// and move_down): across reads the position, the steered horizontal speed
// and the corner rows, never the vertical speed; down reads everything but
// the horizontal speed's value. Of the states the search meets, many agree
// on what one half reads, so each half's outcome is kept under what it reads
// and worked out once.
#pragma once

#include "PlayerClass.h"
#include "huge_pages.h"
#include "room.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace level_check {

// Open addressing from N-word keys to values; it only grows. A slot holds
// the entry's number and 32 bits of its key's hash, so a probe that misses
// rarely reads an entry, and an entry keeps its key and value together.
template <size_t N, typename Value> class Memo {
  public:
    using Key = std::array<uint64_t, N>;

    static uint64_t hash_of(const Key& key) {
        uint64_t h = 0x632BE59BD9B4E019ull;
        for (uint64_t word : key) {
            h = (h ^ word) * 0x9E3779B97F4A7C15ull;
            h ^= h >> 29;
        }
        h *= 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 31);
    }
    // Reading ahead for a key of hash `h`: first its slot, then, once the
    // slot has come, its entry.
    void prefetch_slot(uint64_t h) const {
        if (!slots.empty()) {
            __builtin_prefetch(&slots[h & (slots.size() - 1)]);
        }
    }
    void prefetch_entry(uint64_t h) const {
        if (!slots.empty()) {
            const uint64_t held = slots[h & (slots.size() - 1)];
            if (held != 0) {
                __builtin_prefetch(&entries[(held & 0xFFFFFFFF) - 1]);
            }
        }
    }

    // The value kept for `key` (of hash `h`), or nullptr.
    const Value* find(const Key& key, uint64_t h) const {
        if (slots.empty()) {
            return nullptr;
        }
        const uint64_t mark = h >> 32;
        for (size_t slot = h & (slots.size() - 1);; slot = (slot + 1) & (slots.size() - 1)) {
            const uint64_t held = slots[slot];
            if (held == 0) {
                return nullptr;
            }
            if (held >> 32 == mark && same(entries[(held & 0xFFFFFFFF) - 1].key, key)) {
                return &entries[(held & 0xFFFFFFFF) - 1].value;
            }
        }
    }
    // `key` (of hash `h`) must not be kept yet.
    const Value& add(const Key& key, uint64_t h, const Value& value) {
        if ((entries.size() + 1) * 2 > slots.size()) {
            grow();
        }
        entries.push_back({key, value});
        place(h, entries.size());
        return entries.back().value;
    }
    size_t size() const { return entries.size(); }

  private:
    struct Entry {
        Key key;
        Value value;
    };
    static bool same(const Key& a, const Key& b) {
        bool equal = true;
        for (size_t i = 0; i < N; ++i) {
            equal &= a[i] == b[i];
        }
        return equal;
    }
    void place(uint64_t h, size_t entry) {
        size_t slot = h & (slots.size() - 1);
        while (slots[slot] != 0) {
            slot = (slot + 1) & (slots.size() - 1);
        }
        slots[slot] = (h >> 32) << 32 | entry;
    }
    void grow() {
        slots.assign(slots.empty() ? 1 << 16 : slots.size() * 2, 0);
        for (size_t entry = 1; entry <= entries.size(); ++entry) {
            place(hash_of(entries[entry - 1].key), entry);
        }
    }
    HugeVector<Entry> entries;
    HugeVector<uint64_t> slots;
};

class FrameHalves {
  public:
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
