// Each state's moves in a few bytes apiece. A state's moves are kept in
// ascending order, the first as its distance from a base the writer and the
// reader agree on (the state's own place in the list, or its number while
// the search runs), each after it as its distance from the one before: most
// moves lead to states listed near each other, a frame or so after their
// own, so most distances take one byte or two.
#pragma once

#include "chunked.h"
#include "crew.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace level_check {

class PackedMoves {
  public:
    // The most moves one state may have.
    static constexpr size_t MOST_MOVES = 64;
    // The most bytes one state's moves take.
    static constexpr size_t MOST_BYTES = MOST_MOVES * 5;

    // Where a state's moves are being read: the next byte, one past the
    // last, and the move read last (at first, the base).
    struct Cursor {
        uint32_t at;
        uint32_t end;
        uint32_t last;
    };

    // States whose moves are kept.
    size_t states() const { return starts.size() == 0 ? 0 : starts.size() - 1; }

    Cursor of(size_t state) const { return of(state, static_cast<uint32_t>(state)); }
    Cursor of(size_t state, uint32_t base) const {
        return {starts[state], starts[state + 1], base};
    }
    // The next move into `to`; false when there is none.
    bool next(Cursor* cursor, uint32_t* to) const {
        if (cursor->at == cursor->end) {
            return false;
        }
        uint32_t zigzag = 0;
        for (int shift = 0;; shift += 7) {
            const uint8_t byte = data[cursor->at++];
            zigzag |= static_cast<uint32_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) {
                break;
            }
        }
        // Distances wrap round 32 bits, so that any pair of numbers has one.
        cursor->last += (zigzag >> 1) ^ (0u - (zigzag & 1));
        *to = cursor->last;
        return true;
    }
    // Starts fetching where `state`'s moves begin.
    void prefetch(size_t state) const { starts.prefetch(state); }

    // Sorts `count` moves in place and writes them to `out` (MOST_BYTES
    // long) as seen from `base`; the bytes written.
    static size_t pack(uint32_t* moves, size_t count, uint32_t base, uint8_t* out) {
        if (count > MOST_MOVES) {
            throw std::length_error("more moves out of one state than a state may have");
        }
        // Few enough that sorting by insertion is the quickest.
        for (size_t i = 1; i < count; ++i) {
            const uint32_t move = moves[i];
            size_t j = i;
            for (; j > 0 && moves[j - 1] > move; --j) {
                moves[j] = moves[j - 1];
            }
            moves[j] = move;
        }
        size_t n = 0;
        uint32_t last = base;
        for (size_t i = 0; i < count; ++i) {
            const uint32_t distance = moves[i] - last;
            uint32_t zigzag = distance << 1 ^ (0u - (distance >> 31));
            while (zigzag >= 0x80) {
                out[n++] = static_cast<uint8_t>(zigzag | 0x80);
                zigzag >>= 7;
            }
            out[n++] = static_cast<uint8_t>(zigzag);
            last = moves[i];
        }
        return n;
    }

    // One more state's moves, seen from the state's own number.
    void push_back(std::vector<uint32_t> moves) {
        uint8_t packed[MOST_BYTES];
        const size_t state = states();
        const size_t at = data.size();
        const size_t n = pack(moves.data(), moves.size(), static_cast<uint32_t>(state), packed);
        grow(state + 1, at + n);
        put(at, packed, n);
        if (begins_block(state + 1)) {
            set_block_start(state + 1, at + n);
        }
        set_end(state, at + n);
    }

    // For writers that lay out many states at once from several threads:
    // room for states up to `state_count` and bytes up to `byte_count`,
    // then each state's bytes put in place and its end set.
    void grow(size_t state_count, size_t byte_count) {
        check_bytes(byte_count);
        if (starts.size() == 0) {
            starts.push_back(0);
        }
        starts.resize(state_count + 1);
        data.resize(byte_count);
    }
    void put(size_t at, const uint8_t* bytes, size_t n) {
        while (n > 0) {
            const size_t piece = std::min(n, BYTE_BLOCK - (at & (BYTE_BLOCK - 1)));
            std::memcpy(&data[at], bytes, piece);
            at += piece;
            bytes += piece;
            n -= piece;
        }
    }
    // For `state` at a block of starts' beginning: where the block's first
    // state begins. Set before any end in the block (see BlockStarts).
    void set_block_start(size_t state, size_t at) {
        starts.set_block(state, static_cast<uint32_t>(at));
    }
    static bool begins_block(size_t state) { return state % BlockStarts::BLOCK == 0; }
    void set_end(size_t state, size_t at) { starts.set(state + 1, static_cast<uint32_t>(at)); }

    size_t byte_count() const { return data.size(); }

    // Lets go of the memory of states before `state`, whose moves are
    // never read again.
    void release_before(size_t state) {
        data.release_before(starts[state]);
        starts.release_before(state);
    }

  private:
    static void check_bytes(size_t byte_count) {
        if (byte_count > UINT32_MAX) {
            throw std::length_error("more bytes of moves than 32 bits count");
        }
    }
    static constexpr size_t BYTE_BLOCK = Chunked<uint8_t, 20>::BLOCK;
    Chunked<uint8_t, 20> data;
    BlockStarts starts;
};

// The packed moves of consecutive states, and each state's bytes.
struct PackedPiece {
    // The first `used` bytes hold moves.
    std::vector<uint8_t> bytes;
    size_t used = 0;
    std::vector<uint16_t> sizes;

    void clear() {
        used = 0;
        sizes.clear();
    }
    // Packs one more state's moves (see PackedMoves::pack).
    void add(uint32_t* moves, size_t count, uint32_t base) {
        if (used + PackedMoves::MOST_BYTES > bytes.size()) {
            bytes.resize(std::max(bytes.size() * 2, used + PackedMoves::MOST_BYTES));
        }
        const size_t n = PackedMoves::pack(moves, count, base, &bytes[used]);
        used += n;
        sizes.push_back(static_cast<uint16_t>(n));
    }
};

// Adds the states of `count` pieces (`piece(p)` the p-th) to `moves`, each
// piece's after the one before, on every thread.
template <typename PieceOf>
inline void place_pieces(Crew& crew, size_t count, PieceOf piece, PackedMoves* moves) {
    std::vector<size_t> byte_at(count + 1, moves->byte_count());
    std::vector<size_t> state_at(count + 1, moves->states());
    for (size_t p = 0; p < count; ++p) {
        byte_at[p + 1] = byte_at[p] + piece(p).used;
        state_at[p + 1] = state_at[p] + piece(p).sizes.size();
    }
    moves->grow(state_at[count], byte_at[count]);
    // The blocks' starts first: a block's states may lie in another
    // thread's pieces.
    crew.run([&](int t) {
        const auto [from, to] = crew.share(count, t);
        for (size_t p = from; p < to; ++p) {
            size_t at = byte_at[p];
            size_t state = state_at[p];
            for (uint16_t size : piece(p).sizes) {
                at += size;
                if (PackedMoves::begins_block(++state)) {
                    moves->set_block_start(state, at);
                }
            }
        }
    });
    crew.run([&](int t) {
        const auto [from, to] = crew.share(count, t);
        for (size_t p = from; p < to; ++p) {
            moves->put(byte_at[p], piece(p).bytes.data(), piece(p).used);
            size_t at = byte_at[p];
            size_t state = state_at[p];
            for (uint16_t size : piece(p).sizes) {
                at += size;
                moves->set_end(state++, at);
            }
        }
    });
}

} // namespace level_check
