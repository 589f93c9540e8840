#include "fill_tiles.h"

#include "gmath.h"
#include "triangle_editing.h"

#include <cmath>

namespace {

constexpr int PROBES = 6;

// Probe k is inside when bit k is set: P0 left edge 2 below the top, P1 top
// right, P2 right middle, P3 bottom right, P4 bottom left, P5 left middle.
constexpr uint8_t pattern(int p0, int p1, int p2, int p3, int p4, int p5) {
    return static_cast<uint8_t>(p0 | p1 << 1 | p2 << 2 | p3 << 3 | p4 << 4 | p5 << 5);
}

struct FillRule {
    uint8_t inside;
    uint8_t first_code;
    // Number of codes above first_code the random draw may add; 0 draws none.
    uint8_t random_range;
};

constexpr FillRule FILL_RULES[] = {
    {pattern(0, 0, 0, 0, 0, 0), 12, 7}, // solid
    {pattern(1, 1, 1, 0, 0, 1), 1, 4},  // floor through the lower half
    {pattern(1, 1, 0, 0, 0, 0), 6, 5},  // floor through the upper half
    {pattern(0, 0, 1, 1, 1, 1), 24, 4}, // ceiling through the upper half
    {pattern(0, 1, 1, 0, 0, 0), 39, 0}, {pattern(0, 1, 0, 0, 0, 0), 40, 3},
    {pattern(1, 1, 1, 0, 0, 0), 44, 2}, {pattern(1, 0, 0, 0, 0, 1), 47, 0},
    {pattern(1, 0, 0, 0, 0, 0), 48, 3}, {pattern(1, 1, 0, 0, 0, 1), 52, 3},
};

struct Probe {
    uint32_t dx;
    uint32_t dy;
};

constexpr Probe PROBE_OFFSETS[PROBES] = {{0, 2}, {16, 0}, {16, 8}, {16, 16}, {0, 16}, {0, 8}};

} // namespace

static uint8_t probe_pattern(const Triangle* terrain, uint32_t triangle_count, uint32_t column,
                             uint32_t row) {
    uint8_t inside = 0;
    for (int probe = 0; probe < PROBES; ++probe) {
        const uint32_t x = column * TILE_SIZE + PROBE_OFFSETS[probe].dx;
        const uint32_t y = row * TILE_SIZE + PROBE_OFFSETS[probe].dy;
        if (triangle_under(terrain, triangle_count, x, y) != 0) {
            inside = static_cast<uint8_t>(inside | 1 << probe);
        }
    }
    return inside;
}

// The code for a probe pattern, or 0 when no rule matches.
static uint8_t code_for_pattern(uint8_t inside) {
    for (const FillRule& rule : FILL_RULES) {
        if (rule.inside != inside) {
            continue;
        }
        if (rule.random_range == 0) {
            return rule.first_code;
        }
        const double offset = std::trunc(gmath::random(rule.random_range));
        return static_cast<uint8_t>(rule.first_code + static_cast<uint8_t>(offset));
    }
    return 0;
}

void fill_tiles(TileColumn* tiles, uint32_t room_width, uint32_t room_height,
                const Triangle* terrain, uint32_t triangle_count) {
    const uint32_t columns =
        static_cast<uint32_t>(gmath::min(2, room_width / TILE_SIZE, TILE_COLUMNS));
    const uint32_t rows = static_cast<uint32_t>(gmath::min(2, room_height / TILE_SIZE, TILE_ROWS));
    for (uint32_t column = 0; column < columns; ++column) {
        for (uint32_t row = 0; row < rows; ++row) {
            if (tiles[column][row] == 0) {
                tiles[column][row] = code_for_pattern(probe_pattern(terrain, triangle_count, column, row));
            }
        }
    }
}
