#include "neighbour_words.h"

#include <algorithm>

namespace {

// How many vertices of row i equal some vertex of row k, each counted once.
int shared_vertices(const Triangle* terrain, uint32_t i, uint32_t k) {
    int shared = 0;
    for (int v = 0; v < 3; ++v) {
        const uint32_t x = terrain[i][2 * v];
        const uint32_t y = terrain[i][2 * v + 1];
        for (int w = 0; w < 3; ++w) {
            if (terrain[k][2 * w] == x && terrain[k][2 * w + 1] == y) {
                ++shared;
                break;
            }
        }
    }
    return shared;
}

// One bit per Terrain row.
constexpr uint32_t SET_WORDS = (TERRAIN_ROWS + 63) / 64;
struct RowSet {
    uint64_t bits[SET_WORDS];
};

constexpr uint32_t MAX_VERTICES = 3 * TERRAIN_ROWS;

struct VertexSlot {
    uint64_t point;
    uint32_t row;
    int vertex;
};

uint64_t point_of(const Triangle* terrain, uint32_t row, int v) {
    return static_cast<uint64_t>(terrain[row][2 * v]) << 32 | terrain[row][2 * v + 1];
}

// Scratch, so that nothing is allocated: the vertex slots sorted by point,
// each row's vertices as indices of distinct points, and for every distinct
// point the set of rows that have it.
VertexSlot slots[MAX_VERTICES];
uint32_t point_index[TERRAIN_ROWS][3];
RowSet rows_with_point[MAX_VERTICES];

} // namespace

void neighbour_words(const Triangle* terrain, uint32_t triangle_count, uint32_t row,
                     uint32_t out[3]) {
    int written = 0;
    for (uint32_t k = 1; k < triangle_count && written < 3; ++k) {
        if (k != row && shared_vertices(terrain, row, k) == 2) {
            out[written++] = k;
        }
    }
    for (; written < 3; ++written) {
        out[written] = 0;
    }
}

// Row k's shared count with row i is the sum, over i's distinct points that
// k has, of how many of i's vertices sit on that point. So the rows whose
// count is 2 are found per subset of i's distinct points whose multiplicities
// add up to 2: the rows having exactly the points of that subset.
void all_neighbour_words(const Triangle* terrain, uint32_t triangle_count, NeighbourWords* out) {
    if (triangle_count > TERRAIN_ROWS) {
        triangle_count = TERRAIN_ROWS;
    }
    uint32_t count = 0;
    for (uint32_t row = 1; row < triangle_count; ++row) {
        for (int v = 0; v < 3; ++v) {
            slots[count++] = {point_of(terrain, row, v), row, v};
        }
    }
    std::sort(slots, slots + count,
              [](const VertexSlot& a, const VertexSlot& b) { return a.point < b.point; });
    uint32_t points = 0;
    for (uint32_t slot = 0; slot < count; ++slot) {
        if (slot == 0 || slots[slot].point != slots[slot - 1].point) {
            rows_with_point[points++] = RowSet{};
        }
        const uint32_t row = slots[slot].row;
        rows_with_point[points - 1].bits[row / 64] |= uint64_t{1} << (row % 64);
        point_index[row][slots[slot].vertex] = points - 1;
    }
    for (uint32_t row = 1; row < triangle_count; ++row) {
        uint32_t distinct[3];
        int weight[3];
        int distinct_count = 0;
        for (int v = 0; v < 3; ++v) {
            int d = 0;
            while (d < distinct_count && distinct[d] != point_index[row][v]) {
                ++d;
            }
            if (d == distinct_count) {
                distinct[distinct_count] = point_index[row][v];
                weight[distinct_count++] = 0;
            }
            ++weight[d];
        }
        RowSet found{};
        for (uint32_t subset = 1; subset < (1u << distinct_count); ++subset) {
            int sum = 0;
            for (int d = 0; d < distinct_count; ++d) {
                sum += (subset >> d & 1) != 0 ? weight[d] : 0;
            }
            if (sum != 2) {
                continue;
            }
            for (uint32_t word = 0; word < SET_WORDS; ++word) {
                uint64_t exactly = ~uint64_t{0};
                for (int d = 0; d < distinct_count; ++d) {
                    const uint64_t has = rows_with_point[distinct[d]].bits[word];
                    exactly &= (subset >> d & 1) != 0 ? has : ~has;
                }
                found.bits[word] |= exactly;
            }
        }
        found.bits[row / 64] &= ~(uint64_t{1} << (row % 64));
        int written = 0;
        for (uint32_t word = 0; word < SET_WORDS && written < 3; ++word) {
            uint64_t bits = found.bits[word];
            while (bits != 0 && written < 3) {
                out[row][written++] = word * 64 + static_cast<uint32_t>(__builtin_ctzll(bits));
                bits &= bits - 1;
            }
        }
        for (; written < 3; ++written) {
            out[row][written] = 0;
        }
    }
}
