/*
 * Produces rooms in two ways that meet in commit_body: load_room_file parses a level file into
 * scratch_body, while make_cave_room builds a terrain from a seed and has recompute_neighbours
 * encode it and read it back. The cave's steps pass their results through the static grids:
 * place_lattice fixes the vertices, carve_cells marks the open cells, and emit_triangles turns
 * both into terrain rows. They share one random stream, so their order is part of what a seed
 * means. The static scratch also means that two rooms cannot be built at once.
 */
#include "bench_rooms.h"

#include "level_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace bench {

namespace {

// The smallest cell gives the largest grid, so these limits size the static arrays below, and
// make_cave_room raises smaller cells to this value.
constexpr uint32_t MIN_CELL = TILE_SIZE;
constexpr uint32_t MAX_GRID_COLUMNS = MAX_ROOM_WIDTH / MIN_CELL;
constexpr uint32_t MAX_GRID_ROWS = MAX_ROOM_HEIGHT / MIN_CELL;

// Scratch kept static: a level body alone is about 27 KB.
LevelBody scratch_body;
uint8_t scratch_bytes[MAX_ENCODED_LEVEL];
bool open_cell[MAX_GRID_COLUMNS][MAX_GRID_ROWS];
// One more than the cells each way, because n cells in a row have n + 1 vertex lines.
uint32_t lattice_x[MAX_GRID_COLUMNS + 1][MAX_GRID_ROWS + 1];
uint32_t lattice_y[MAX_GRID_COLUMNS + 1][MAX_GRID_ROWS + 1];

void commit_body(Room* room) {
    commit_level_body(scratch_body, room->terrain, &room->triangle_count, &room->room_width,
                      &room->room_height, room->tiles, &room->tileset);
}

// Border vertices stay on the room's edge; inner ones move by up to `jitter`.
void place_lattice(const CaveShape& shape, uint32_t columns, uint32_t rows, Lcg* random) {
    for (uint32_t i = 0; i <= columns; ++i) {
        for (uint32_t j = 0; j <= rows; ++j) {
            uint32_t x = i * shape.cell;
            uint32_t y = j * shape.cell;
            const bool inner = i > 0 && i < columns && j > 0 && j < rows;
            if (inner && shape.jitter > 0) {
                // Subtracting first and adding 0..2 * jitter gives a shift either way: with jitter
                // 6, x = 64 becomes 58..70. The values are unsigned, so jitter must not exceed the
                // cell side.
                x = x - shape.jitter + random->below(2 * shape.jitter + 1);
                y = y - shape.jitter + random->below(2 * shape.jitter + 1);
            }
            lattice_x[i][j] = x;
            lattice_y[i][j] = y;
        }
    }
}

// A random walk from the middle opens cells until `wanted` are open.
void carve_cells(uint32_t columns, uint32_t rows, uint32_t wanted, Lcg* random) {
    std::memset(open_cell, 0, sizeof open_cell);
    uint32_t column = columns / 2;
    uint32_t row = rows / 2;
    uint32_t opened = 0;
    // Ends only if `wanted` is at most columns * rows, which make_cave_room ensures. Revisited
    // cells are not counted, and a step against the border stays put, so each new cell shares a
    // side with one already open.
    while (opened < wanted) {
        if (!open_cell[column][row]) {
            open_cell[column][row] = true;
            ++opened;
        }
        switch (random->below(4)) {
        case 0:
            column = column + 1 < columns ? column + 1 : column;
            break;
        case 1:
            column = column > 0 ? column - 1 : column;
            break;
        case 2:
            row = row + 1 < rows ? row + 1 : row;
            break;
        default:
            row = row > 0 ? row - 1 : row;
            break;
        }
    }
}

struct Vertex {
    uint32_t x;
    uint32_t y;
};

void put_triangle(Room* room, Vertex a, Vertex b, Vertex c) {
    // The first six words of a row are its corners; the words after them stay zero until
    // recompute_neighbours fills them. The count is also the index of the next free row.
    const uint32_t words[6] = {a.x, a.y, b.x, b.y, c.x, c.y};
    std::memcpy(room->terrain[room->triangle_count], words, sizeof words);
    ++room->triangle_count;
}

Vertex lattice_vertex(uint32_t i, uint32_t j) {
    return {lattice_x[i][j], lattice_y[i][j]};
}

// Two triangles per open cell, column by column, until `triangles` exist.
void emit_triangles(uint32_t columns, uint32_t rows, uint32_t triangles, Lcg* random, Room* room) {
    for (uint32_t i = 0; i < columns; ++i) {
        for (uint32_t j = 0; j < rows; ++j) {
            if (!open_cell[i][j]) {
                continue;
            }
            const Vertex top_left = lattice_vertex(i, j);
            const Vertex top_right = lattice_vertex(i + 1, j);
            const Vertex bottom_right = lattice_vertex(i + 1, j + 1);
            const Vertex bottom_left = lattice_vertex(i, j + 1);
            // True cuts the cell from top right to bottom left, false from top left to bottom
            // right. Either way both halves list their corners in the same turning direction.
            const bool falling_diagonal = random->below(2) == 0;
            const Vertex halves[2][3] = {
                {top_left, top_right, falling_diagonal ? bottom_left : bottom_right},
                {falling_diagonal ? top_right : top_left, bottom_right, bottom_left}};
            for (const auto& half : halves) {
                if (room->triangle_count - 1 >= triangles) {
                    return;
                }
                put_triangle(room, half[0], half[1], half[2]);
            }
        }
    }
}

} // namespace

uint32_t Lcg::next() {
    // Numerical Recipes' constants; the high bits are the better ones.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// Scaled from the top bits: the low bits of a power-of-two LCG repeat soon,
// and a random walk driven by them can circle for ever.
uint32_t Lcg::below(uint32_t limit) {
    // next() yields 24 bits, so the product shifted by 24 stays below the limit: 0x800000 with
    // limit 4 gives 2.
    return static_cast<uint32_t>((static_cast<uint64_t>(next()) * limit) >> 24);
}

bool load_room_file(const char* path, Room* room) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    ByteSource source;
    source.file = file;
    const bool read = read_level_body(&source, &scratch_body);
    std::fclose(file);
    if (!read) {
        return false;
    }
    *room = Room();
    // Reached only after a complete read, so a refused file leaves the caller's room as it was.
    commit_body(room);
    return true;
}

bool recompute_neighbours(Room* room) {
    const size_t length = encode_level(
        room->terrain, room->triangle_count, room->room_width, room->room_height, room->tiles,
        static_cast<int8_t>(room->tileset), room->objects, 0, scratch_bytes, sizeof scratch_bytes);
    if (length == 0) {
        return false;
    }
    ByteSource source;
    source.data = scratch_bytes;
    source.size = length;
    if (!read_level_body(&source, &scratch_body)) {
        return false;
    }
    commit_body(room);
    return true;
}

void make_cave_room(const CaveShape& shape, uint32_t seed, Room* room) {
    *room = Room();
    room->room_width = shape.room_width;
    room->room_height = shape.room_height;
    const uint32_t cell = shape.cell < MIN_CELL ? MIN_CELL : shape.cell;
    const uint32_t columns = std::min(shape.room_width / cell, MAX_GRID_COLUMNS);
    const uint32_t rows = std::min(shape.room_height / cell, MAX_GRID_ROWS);
    const uint32_t triangles = shape.triangles < TERRAIN_ROWS ? shape.triangles : TERRAIN_ROWS - 1;
    // Rounded up so that an odd count gets its last half cell: 599 triangles need 300 cells, and
    // emit_triangles stops before the 600th.
    uint32_t cells = (triangles + 1) / 2;
    if (cells > columns * rows) {
        cells = columns * rows;
    }
    Lcg random = {seed};
    CaveShape fitted = shape;
    fitted.cell = cell;
    place_lattice(fitted, columns, rows, &random);
    carve_cells(columns, rows, cells, &random);
    emit_triangles(columns, rows, triangles, &random, room);
    recompute_neighbours(room);
}

} // namespace bench
