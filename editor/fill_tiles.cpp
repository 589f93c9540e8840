#include "fill_tiles.h"

#include "gmath.h"
#include "terrain_functions.h"
#include "triangle_editing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// Every probe lies on a lattice: x = 16 i, y = 16 j + 0, 2 or 8. Cells share
// probes (P3 of a cell is P4 of the cell to its right and P1 of the cell
// below it), so each lattice point is decided once per fill.
constexpr uint32_t LATTICE_COLUMNS = TILE_COLUMNS + 1;
constexpr uint32_t LATTICE_ROWS = TILE_ROWS + 1;
constexpr int LATTICE_OFFSETS = 3;
constexpr uint32_t ROW_OFFSETS[LATTICE_OFFSETS] = {0, 2, 8};

struct LatticePoint {
    uint32_t column;
    uint32_t row;
    int offset;
};

// P0 .. P5 of cell (i, j) as lattice points relative to (i, j).
constexpr LatticePoint PROBE_LATTICE[PROBES] = {{0, 0, 1}, {1, 0, 0}, {1, 0, 2},
                                                {1, 1, 0}, {0, 1, 0}, {0, 0, 2}};

// Static storage: a fill allocates nothing.
bool open_probe[LATTICE_COLUMNS][LATTICE_ROWS][LATTICE_OFFSETS];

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

// A triangle of zero area holds points off its bounding box (the whole line
// through its vertices), so it cannot be bounded. Exact for any 32-bit input.
static bool has_area(const uint32_t* t) {
    const __int128 x1 = t[0], y1 = t[1], x2 = t[2], y2 = t[3], x3 = t[4], y3 = t[5];
    return (x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1) != 0;
}

// Marks the lattice points of columns 0..columns and rows 0..rows that lie in
// triangle `row`, testing only those within its bounding box.
static void mark_triangle(const Triangle* terrain, uint32_t row, uint32_t columns, uint32_t rows) {
    const uint32_t* t = terrain[row];
    uint32_t min_x = 0, max_x = UINT32_MAX, min_y = 0, max_y = UINT32_MAX;
    if (has_area(t)) {
        min_x = std::min({t[0], t[2], t[4]});
        max_x = std::max({t[0], t[2], t[4]});
        min_y = std::min({t[1], t[3], t[5]});
        max_y = std::max({t[1], t[3], t[5]});
    }
    const uint64_t first_column = (static_cast<uint64_t>(min_x) + TILE_SIZE - 1) / TILE_SIZE;
    const uint64_t last_column = std::min(max_x / TILE_SIZE, columns);
    const uint32_t first_row = min_y / TILE_SIZE;
    const uint32_t last_row = std::min(max_y / TILE_SIZE, rows);
    for (uint64_t i = first_column; i <= last_column; ++i) {
        for (uint32_t j = first_row; j <= last_row; ++j) {
            for (int k = 0; k < LATTICE_OFFSETS; ++k) {
                const uint32_t x = static_cast<uint32_t>(i) * TILE_SIZE;
                const uint32_t y = j * TILE_SIZE + ROW_OFFSETS[k];
                if (open_probe[i][j][k] || y < min_y || y > max_y) {
                    continue;
                }
                open_probe[i][j][k] = in_triangle(terrain, row, x, y);
            }
        }
    }
}

static uint8_t lattice_pattern(uint32_t column, uint32_t row) {
    uint8_t inside = 0;
    for (int probe = 0; probe < PROBES; ++probe) {
        const LatticePoint& point = PROBE_LATTICE[probe];
        if (open_probe[column + point.column][row + point.row][point.offset]) {
            inside = static_cast<uint8_t>(inside | 1 << probe);
        }
    }
    return inside;
}

void fill_tiles_scanning(TileColumn* tiles, uint32_t room_width, uint32_t room_height,
                         const Triangle* terrain, uint32_t triangle_count) {
    const uint32_t columns =
        static_cast<uint32_t>(gmath::min(2, room_width / TILE_SIZE, TILE_COLUMNS));
    const uint32_t rows = static_cast<uint32_t>(gmath::min(2, room_height / TILE_SIZE, TILE_ROWS));
    for (uint32_t column = 0; column < columns; ++column) {
        for (uint32_t row = 0; row < rows; ++row) {
            if (tiles[column][row] == 0) {
                tiles[column][row] =
                    code_for_pattern(probe_pattern(terrain, triangle_count, column, row));
            }
        }
    }
}

void fill_tiles(TileColumn* tiles, uint32_t room_width, uint32_t room_height,
                const Triangle* terrain, uint32_t triangle_count) {
    const uint32_t columns =
        static_cast<uint32_t>(gmath::min(2, room_width / TILE_SIZE, TILE_COLUMNS));
    const uint32_t rows = static_cast<uint32_t>(gmath::min(2, room_height / TILE_SIZE, TILE_ROWS));
    const uint32_t count = static_cast<uint32_t>(gmath::min(2, triangle_count, TERRAIN_ROWS));
    std::memset(open_probe, 0, sizeof open_probe);
    for (uint32_t row = 1; row < count; ++row) {
        mark_triangle(terrain, row, columns, rows);
    }
    for (uint32_t column = 0; column < columns; ++column) {
        for (uint32_t row = 0; row < rows; ++row) {
            if (tiles[column][row] == 0) {
                tiles[column][row] = code_for_pattern(lattice_pattern(column, row));
            }
        }
    }
}
