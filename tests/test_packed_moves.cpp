// The search's moves packed into bytes: every list read back as written (in
// ascending order), whatever its numbers and however its states were laid
// out, and the distances of neighbours in one byte each.
#include "packed_moves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using level_check::PackedMoves;
using level_check::PackedPiece;

std::vector<uint32_t> read_back(const PackedMoves& moves, size_t state) {
    std::vector<uint32_t> read;
    uint32_t to;
    for (PackedMoves::Cursor at = moves.of(state); moves.next(&at, &to);) {
        read.push_back(to);
    }
    return read;
}

std::vector<uint32_t> sorted(std::vector<uint32_t> list) {
    std::sort(list.begin(), list.end());
    return list;
}

// Lists that mix the states near a state with any number at all.
std::vector<std::vector<uint32_t>> random_lists(size_t states, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::vector<uint32_t>> lists(states);
    for (size_t state = 0; state < states; ++state) {
        const size_t count = random() % (PackedMoves::MOST_MOVES + 1);
        for (size_t i = 0; i < count; ++i) {
            const uint32_t near = static_cast<uint32_t>(state + random() % 70000);
            lists[state].push_back(random() % 4 == 0 ? static_cast<uint32_t>(random()) : near);
        }
    }
    return lists;
}

TEST(PackedMoves, ListsReadBackInOrderWhateverTheirNumbers) {
    struct Case {
        const char* what;
        std::vector<std::vector<uint32_t>> lists;
    };
    const Case cases[] = {
        {"no moves", {{}, {}, {}}},
        {"a move to itself", {{0}, {1}}},
        {"moves back before the state", {{}, {}, {}, {0, 1, 2}}},
        {"unsorted, with one twice", {{9, 3, 7, 3}}},
        {"the largest numbers", {{UINT32_MAX, 0, UINT32_MAX - 1}, {UINT32_MAX}}},
        {"far both ways", {{}, {0x80000000u, 0x7FFFFFFFu, 0}}},
    };
    for (const Case& c : cases) {
        PackedMoves moves;
        for (const std::vector<uint32_t>& list : c.lists) {
            moves.push_back(list);
        }
        ASSERT_EQ(moves.states(), c.lists.size()) << c.what;
        for (size_t state = 0; state < c.lists.size(); ++state) {
            EXPECT_EQ(read_back(moves, state), sorted(c.lists[state])) << c.what << ", " << state;
        }
    }
}

TEST(PackedMoves, NeighboursTakeOneByteEach) {
    PackedMoves moves;
    for (uint32_t state = 0; state < 1000; ++state) {
        moves.push_back({state + 3, state + 1, state + 40});
    }
    EXPECT_EQ(moves.byte_count(), 3000u);
}

TEST(PackedMoves, PiecesLaidOutOnThreadsReadAsStatesAddedOneByOne) {
    // Enough bytes to cross blocks of bytes and of starts many times.
    const std::vector<std::vector<uint32_t>> lists = random_lists(60000, 7);
    PackedMoves one_by_one;
    for (const std::vector<uint32_t>& list : lists) {
        one_by_one.push_back(list);
    }
    ASSERT_GT(one_by_one.byte_count(), size_t{3} << 20);
    for (int threads : {1, 3}) {
        level_check::Crew crew(threads);
        std::mt19937 random(static_cast<uint32_t>(threads));
        PackedMoves laid_out;
        for (size_t first = 0; first < lists.size();) {
            // A few pieces of any size, then their states laid out at once.
            std::vector<PackedPiece> pieces(1 + random() % 5);
            for (PackedPiece& piece : pieces) {
                const size_t count = std::min<size_t>(random() % 300, lists.size() - first);
                for (size_t i = 0; i < count; ++i, ++first) {
                    std::vector<uint32_t> list = lists[first];
                    piece.add(list.data(), list.size(), static_cast<uint32_t>(first));
                }
            }
            level_check::place_pieces(
                crew, pieces.size(), [&](size_t p) -> const PackedPiece& { return pieces[p]; },
                &laid_out);
        }
        ASSERT_EQ(laid_out.states(), lists.size()) << threads;
        ASSERT_EQ(laid_out.byte_count(), one_by_one.byte_count()) << threads;
        // What is let go of before a state leaves its moves and the rest's.
        laid_out.release_before(lists.size() / 2);
        for (size_t state = lists.size() / 2; state < lists.size(); ++state) {
            ASSERT_EQ(read_back(laid_out, state), sorted(lists[state])) << threads << ", " << state;
        }
    }
    for (size_t state = 0; state < lists.size(); ++state) {
        ASSERT_EQ(read_back(one_by_one, state), sorted(lists[state])) << state;
    }
}

TEST(PackedMoves, MoreMovesThanAStateMayHaveAreRefused) {
    PackedMoves moves;
    EXPECT_THROW(moves.push_back(std::vector<uint32_t>(PackedMoves::MOST_MOVES + 1, 5)),
                 std::length_error);
    EXPECT_EQ(moves.states(), 0u);
}

} // namespace
