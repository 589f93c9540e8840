// Small random meshes and queries for the collision walk. Every query must
// end (the fuzzer's timeout catches a walk that does not), must keep the rows
// it records inside the Terrain, and must agree with the plain point test
// where the answer is certain: a path that pieces in closed triangles,
// linked from the start row through the neighbour words, cover is free (the
// exact answer; the walk must never refuse it, whatever its crossings do).
//
// Input layout, each missing byte read as 0:
//   point count (3 + b % 14), then x and y bytes per point (x * 5, y * 4);
//   triangle count (1 + b % 40), then three point indices per triangle;
//   neighbour mode: even = as the level writer computes them and the reader
//   checks them, odd = three raw words per row, each below the row count;
//   then queries of eight bytes until the input ends (see run_query).
#include "exact_geometry.h"
#include "level_file.h"
#include "room.h"
#include "terrain_functions.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr uint32_t MAX_POINTS = 16;
constexpr uint32_t MAX_TRIANGLES = 40;
constexpr uint32_t QUERY_BYTES = 8;

struct Input {
    const uint8_t* data;
    size_t size;
    size_t position;
    bool empty() const { return position >= size; }
    uint8_t next() { return position < size ? data[position++] : 0; }
};

struct Point {
    uint32_t x;
    uint32_t y;
};

Room room;
LevelBody body;
uint8_t encoded[MAX_ENCODED_LEVEL];
Point points[MAX_POINTS];
uint32_t point_count = 0;

[[noreturn]] void fail(const char* what) {
    __builtin_printf("invariant broken: %s\n", what);
    __builtin_trap();
}

void check(bool condition, const char* what) {
    if (!condition) {
        fail(what);
    }
}

bool has_point_row() {
    for (uint32_t row = 1; row < room.triangle_count; ++row) {
        if (vertices_coincide(room.terrain[row])) {
            return true;
        }
    }
    return false;
}

// The neighbour words the game would read for this mesh: saved by the
// editor's writer, then read back through the level reader's checks. A row of
// one point is in no file the game reads, but the walk must bear it in memory
// all the same: such a mesh gets the words the writer computes.
void computed_neighbours(Triangle* terrain) {
    const size_t length =
        encode_level(room.terrain, room.triangle_count, room.room_width, room.room_height,
                     room.tiles, 0, room.objects, 0, encoded, sizeof encoded);
    if (length == 0) {
        check(has_point_row(), "a small mesh without a row of one point can be encoded");
        static NeighbourWords words[TERRAIN_ROWS];
        all_neighbour_words(room.terrain, room.triangle_count, words);
        for (uint32_t row = 1; row < room.triangle_count; ++row) {
            std::memcpy(terrain[row] + NEIGHBOUR_WORD, words[row], sizeof words[row]);
        }
        return;
    }
    ByteSource source;
    source.data = encoded;
    source.size = length;
    check(read_level_body(&source, &body), "an encoded mesh reads back");
    for (uint32_t row = 1; row < room.triangle_count; ++row) {
        std::memcpy(terrain[row], body.terrain[row], sizeof(Triangle));
    }
}

void build_mesh(Input* input) {
    room = Room();
    point_count = 3 + input->next() % (MAX_POINTS - 2);
    for (uint32_t p = 0; p < point_count; ++p) {
        points[p].x = input->next() * 5u;
        points[p].y = input->next() * 3u; // within the largest room: 765 < 960
    }
    const uint32_t triangles = 1 + input->next() % MAX_TRIANGLES;
    room.triangle_count = triangles + 1;
    for (uint32_t row = 1; row <= triangles; ++row) {
        for (int v = 0; v < 3; ++v) {
            const Point& p = points[input->next() % point_count];
            room.terrain[row][2 * v] = p.x;
            room.terrain[row][2 * v + 1] = p.y;
        }
    }
    if (input->next() % 2 == 0) {
        computed_neighbours(room.terrain);
        return;
    }
    for (uint32_t row = 1; row <= triangles; ++row) {
        for (int k = 0; k < 3; ++k) {
            room.terrain[row][NEIGHBOUR_WORD + k] = input->next() % room.triangle_count;
        }
    }
}

// Two bytes: below 128, a point near mesh point b % count, the second byte
// giving the offset, which may wrap below 0 as a corrupt position would;
// from 128 on, anywhere in the room: x = (b - 128) * 10, y = second * 4.
Point query_point(Input* input) {
    const uint8_t choice = input->next();
    const uint8_t second = input->next();
    if (choice >= 128) {
        return {(choice - 128u) * 10u, second * 4u};
    }
    const Point& base = points[choice % point_count];
    return {base.x + static_cast<uint32_t>(second % 17) - 8u,
            base.y + static_cast<uint32_t>(second / 17 % 15) - 7u};
}

bool valid_row(int32_t row) {
    return row >= 0 && static_cast<uint32_t>(row) < room.triangle_count;
}

void check_corner_lookup(Point centre, int8_t w, int8_t h) {
    int32_t rows[4] = {-5, -5, -5, -5};
    set_triangles(room.terrain, rows, static_cast<int32_t>(centre.x),
                  static_cast<int32_t>(centre.y), w, h, room.triangle_count);
    for (int corner = 0; corner < 4; ++corner) {
        check(valid_row(rows[corner]), "a corner lookup yields a row of the Terrain");
    }
    int32_t single = -5;
    set_triangle(room.terrain, &single, static_cast<int32_t>(centre.x),
                 static_cast<int32_t>(centre.y), room.triangle_count);
    check(valid_row(single), "a point lookup yields a row of the Terrain");
    check(in_triangle(room.terrain, static_cast<uint32_t>(single), centre.x, centre.y),
          "the row found holds the point");
    for (uint32_t row = static_cast<uint32_t>(single) + 1; row < room.triangle_count; ++row) {
        check(!in_triangle(room.terrain, row, centre.x, centre.y),
              "the lookup finds the highest row holding the point");
    }
}

// Query bytes: start point (2), target point (2), start row choice (1),
// corner (1), box width and height for the corner lookup (2).
void run_query(Input* input) {
    const Point start = query_point(input);
    const Point target = query_point(input);
    const uint8_t row_choice = input->next();
    int32_t row = 0;
    if (row_choice % 2 == 0) {
        set_triangle(room.terrain, &row, static_cast<int32_t>(start.x),
                     static_cast<int32_t>(start.y), room.triangle_count);
    } else {
        row = static_cast<int32_t>(row_choice / 2 % room.triangle_count);
    }
    const int8_t corner = static_cast<int8_t>(input->next() % 4);
    const int8_t w = static_cast<int8_t>(input->next());
    const int8_t h = static_cast<int8_t>(input->next());

    const bool probe = place_free(room.terrain, start.x, start.y, target.x, target.y, row);
    check(probe == place_free(room.terrain, start.x, start.y, target.x, target.y, row),
          "a probe has no side effects");
    int32_t corner_rows[4] = {row, row, row, row};
    const bool moving =
        place_free(room.terrain, start.x, start.y, target.x, target.y, corner_rows, corner);
    const bool sight =
        line_free(room.terrain, start.x, start.y, target.x, target.y, static_cast<uint32_t>(row));
    for (int other = 0; other < 4; ++other) {
        check(other == corner || corner_rows[other] == row, "only the given corner is recorded");
    }
    const int32_t recorded = corner_rows[corner];
    check(valid_row(recorded), "the moving walk records rows of the Terrain");
    if (moving) {
        check(in_triangle(room.terrain, static_cast<uint32_t>(recorded), target.x, target.y),
              "a free move records the row that holds the target");
    }
    if (target.x <= 3) {
        check(!probe && !moving, "the left margin is never free");
    } else if (in_triangle(room.terrain, static_cast<uint32_t>(row), target.x, target.y)) {
        check(probe && moving && sight, "a target in the start row is free");
    }
    if (row != 0 && segment_in_linked_space(room.terrain, room.triangle_count, start.x, start.y,
                                            target.x, target.y, static_cast<uint32_t>(row))) {
        check(sight, "a path the linked triangles cover is in sight");
        check(target.x <= 3 || (probe && moving), "a path the linked triangles cover is free");
    }
    check_corner_lookup(start, w, h);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input input = {data, size, 0};
    build_mesh(&input);
    do {
        run_query(&input);
    } while (!input.empty() && input.size - input.position >= QUERY_BYTES);
    return 0;
}
