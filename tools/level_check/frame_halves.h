// The player's frames for the playability search, shared between states.
// The game's frame (Player::move) hands a free player's steps to a
// Player::Halves: each pixel across reads the position, the corner rows and
// the direction, never a speed; the footing test after it the position and
// the rows; down reads everything but the horizontal speed's value. Of the
// states the search meets, many agree on what one step reads, so each
// step's outcome is kept under what it reads and worked out once.
#pragma once

#include "PlayerClass.h"
#include "room.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

namespace level_check {

// A bounded cache from N-word keys to values, shared by the search's
// threads: four ways per set, a new entry taking the place of the oldest in
// its set. A value once evicted is worked out again, so what is kept
// changes only the time taken. Each set's 16-bit tags share one line, so a
// lookup reads that and one entry. A set is locked while it is written, and
// a read is taken again if a write began or ended meanwhile (the set's
// version tells), so that a thread never takes another's half-written
// entry and readers never write the line they read.
template <size_t N, typename Value> class Memo {
  public:
    using Key = std::array<uint64_t, N>;
    static constexpr size_t WAYS = 4;

    // Room for entries in at most `bytes` (the sets rounded down to a power
    // of two, at least one). The table starts small and grows, dropping what
    // it holds, while entries keep being pushed out, so that a small room
    // keeps little. One thread's memo takes no locks.
    void reserve(size_t bytes, bool among_threads) {
        shared = among_threads;
        most_sets = 1;
        while (most_sets * 2 * (WAYS * sizeof(Entry) + sizeof(Set)) <= bytes) {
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

    // Copies the value kept for `key` (of hash `h`) to `value`; false if
    // none is kept (`value` may then hold anything).
    bool find(const Key& key, uint64_t h, Value* value) const {
        const size_t set = set_of(key, h);
        const uint16_t tag = tag_of(h);
        if (!shared) {
            return find_in(set, tag, key, value);
        }
        const std::atomic<uint32_t>& version = sets[set].version;
        for (;;) {
            const uint32_t before = version.load(std::memory_order_acquire);
            if ((before & 1) != 0) {
                std::this_thread::yield();
                continue;
            }
            // A copy a write may have torn is made again: only one made
            // while the version stood still counts.
            const bool found = find_in(set, tag, key, value);
            std::atomic_thread_fence(std::memory_order_acquire);
            if (version.load(std::memory_order_relaxed) == before) {
                return found;
            }
        }
    }
    // Keeps `value` for `key` (of hash `h`), which another thread may have
    // kept meanwhile: then the set holds it twice, both alike, until one
    // is pushed out.
    void add(const Key& key, uint64_t h, const Value& value) {
        const size_t set = set_of(key, h);
        const Lock lock(&sets[set], shared);
        const size_t way = sets[set].age;
        sets[set].age = static_cast<uint8_t>((way + 1) % WAYS);
        if (sets[set].tags[way] != 0) {
            evicted.fetch_add(1, std::memory_order_relaxed);
        }
        sets[set].tags[way] = tag_of(h);
        table[set * WAYS + way] = {key, value};
    }
    // Between frames, with no thread looking: a table that keeps pushing
    // entries out grows, if it may.
    void grow_if_crowded() {
        if (evicted.load() > table.size() && set_count < most_sets) {
            resize(set_count * 4 < most_sets ? set_count * 4 : most_sets);
        }
    }

  private:
    struct Entry {
        Key key;
        Value value;
    };
    bool find_in(size_t set, uint16_t tag, const Key& key, Value* value) const {
        for (size_t way = 0; way < WAYS; ++way) {
            if (sets[set].tags[way] == tag) {
                const Entry& entry = table[set * WAYS + way];
                if (same(entry.key, key)) {
                    *value = entry.value;
                    return true;
                }
            }
        }
        return false;
    }
    // Tag 0 marks an empty way.
    struct Set {
        uint16_t tags[WAYS];
        uint8_t age;
        std::atomic<uint32_t> version;
    };
    // The writer's hold on a set: its version is odd while held.
    class Lock {
      public:
        Lock(Set* set, bool take) : version(take ? &set->version : nullptr) {
            if (version == nullptr) {
                return;
            }
            for (;;) {
                uint32_t even = version->load(std::memory_order_relaxed) & ~1u;
                if (version->compare_exchange_weak(even, even + 1, std::memory_order_acquire)) {
                    break;
                }
                std::this_thread::yield();
            }
            std::atomic_thread_fence(std::memory_order_release);
        }
        ~Lock() {
            if (version != nullptr) {
                version->fetch_add(1, std::memory_order_release);
            }
        }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

      private:
        std::atomic<uint32_t>* version;
    };
    // Every key begins with a place, x in the first word's low half and y
    // in its high half. The sets of each block of 8 × 8 places lie side by
    // side, so that the steps of neighbouring states, which a thread takes
    // one after another, share cache lines and pages: 256 sets, room for
    // 16 steps a place, since some places have many (a fall passes one at
    // many speeds).
    size_t set_of(const Key& key, uint64_t h) const {
        const uint64_t block = ((key[0] & 0xFFFFFFFF) >> BLOCK_SHIFT) * 0x9E3779B97F4A7C15ull ^
                               (key[0] >> 32 >> BLOCK_SHIFT) * 0xBF58476D1CE4E5B9ull;
        const uint64_t region = (block ^ block >> 29) << REGION_BITS;
        return (region ^ ((h >> 20) & ((size_t{1} << REGION_BITS) - 1))) & (set_count - 1);
    }
    static constexpr int BLOCK_SHIFT = 3;
    static constexpr int REGION_BITS = 8;
    static uint16_t tag_of(uint64_t h) { return static_cast<uint16_t>((h >> 48) | 1); }
    void resize(size_t count) {
        table.assign(count * WAYS, Entry{});
        sets.reset(new Set[count]);
        for (size_t set = 0; set < count; ++set) {
            std::fill(std::begin(sets[set].tags), std::end(sets[set].tags), uint16_t{0});
            sets[set].age = 0;
            sets[set].version.store(0);
        }
        set_count = count;
        evicted.store(0);
    }
    static bool same(const Key& a, const Key& b) {
        bool equal = true;
        for (size_t i = 0; i < N; ++i) {
            equal &= a[i] == b[i];
        }
        return equal;
    }
    std::vector<Entry> table;
    std::unique_ptr<Set[]> sets;
    size_t set_count = 0;
    size_t most_sets = 1;
    std::atomic<size_t> evicted{0};
    bool shared = true;
};

// One thread's few most recent halves in front of the shared cache: the
// states of one place lie side by side in a frame, so their halves come
// again and again in a burst, and are then found here without a lock and
// without a read of the shared table. Direct-mapped.
template <size_t N, typename Value, size_t SLOTS> class NearMemo {
  public:
    using Key = std::array<uint64_t, N>;
    NearMemo() : slots(SLOTS) {}
    // The value kept for `key` (of hash `h`), or null; it stays until the
    // next add.
    const Value* find(const Key& key, uint64_t h) const {
        const Slot& slot = slots[h & (SLOTS - 1)];
        if (!slot.used) {
            return nullptr;
        }
        for (size_t i = 0; i < N; ++i) {
            if (slot.key[i] != key[i]) {
                return nullptr;
            }
        }
        return &slot.value;
    }
    // The slot `key` goes to, to be filled in place: it then holds `key`.
    Value* slot_for(const Key& key, uint64_t h) {
        Slot& slot = slots[h & (SLOTS - 1)];
        slot.key = key;
        slot.used = true;
        return &slot.value;
    }

  private:
    static_assert((SLOTS & (SLOTS - 1)) == 0, "a power of two");
    struct Slot {
        Key key;
        Value value;
        bool used;
    };
    std::vector<Slot> slots;
};

// What a step left, as it is kept.
struct PixelHalf {
    int x;
    int y;
    int rows[4];
    // Only a grab sets the facing and the animation, and always alike.
    bool hanging_l;
    bool hanging_r;
    bool facing;
    bool animated;
    Player::AcrossPixel done;
    uint32_t steps;
};
// A query's answer, and the walk steps it took.
struct QueryAnswer {
    uint32_t steps;
    bool yes;
};
struct DownHalf {
    // Run with a horizontal speed of 0 or 1: the speed it leaves tells
    // whether the half set it to 0.
    Player moved;
    double speed_in;
    uint32_t steps;
    // The steps of the ground test after the frame.
    uint32_t ground_steps;
    bool standing;
};

// The steps all of a search's threads keep together.
struct KeptHalves {
    // At most about `bytes` of steps, for one thread or for several.
    KeptHalves(size_t bytes, bool among_threads);
    // Between frames: see Memo::grow_if_crowded.
    void grow_if_crowded();
    Memo<2, PixelHalf> pixels;
    Memo<2, QueryAnswer> footings;
    Memo<3, QueryAnswer> clearances;
    Memo<4, DownHalf> down;
};

// One thread's frames from the kept steps, on cache lines of its own (see
// Worker).
class alignas(64) FrameHalves final : public Player::Halves {
  public:
    // Works from `kept`, which other threads may share.
    explicit FrameHalves(KeptHalves* kept);

    Player::AcrossPixel across_pixel(Player& player, const Triangle* terrain, int step) override;
    bool footing(Player& player, const Triangle* terrain) override;
    bool place_free_at(Player& player, const Triangle* terrain, int nx, int ny) override;
    void down(Player& player, const Triangle* terrain) override;

    // After a frame whose down half came from here: whether the player
    // stands, as on_ground would tell, with the test's walk steps counted;
    // false when that is not known here (ask on_ground).
    bool standing(Player& player, bool* stands);

    // Steps this thread worked out.
    size_t worked_count() const {
        return pixels_worked + footings_worked + clearances_worked + down_worked;
    }
    // Steps that would have taken the frame's walk budget past its end had
    // they been kept: they ran in the frame itself.
    size_t too_long_count() const { return too_long; }

    // What each step's outcome is kept under.
    static std::array<uint64_t, 2> pixel_key(const Player& player, int step);
    static std::array<uint64_t, 2> footing_key(const Player& player);
    static std::array<uint64_t, 3> clearance_key(const Player& player, int nx, int ny);
    static std::array<uint64_t, 4> down_key(const Player& player);

  private:
    KeptHalves* kept;
    NearMemo<2, PixelHalf, 1024> near_pixels;
    NearMemo<2, QueryAnswer, 256> near_footings;
    NearMemo<3, QueryAnswer, 256> near_clearances;
    NearMemo<4, DownHalf, 512> near_down;
    size_t pixels_worked = 0;
    size_t footings_worked = 0;
    size_t clearances_worked = 0;
    size_t down_worked = 0;
    size_t too_long = 0;
    // The last down half given back, for standing(): the steps the frame had
    // taken with it.
    const Player* last = nullptr;
    uint64_t last_taken = 0;
    uint32_t last_ground_steps = 0;
    bool last_standing = false;
};

} // namespace level_check
