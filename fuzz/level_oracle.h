// An independent reading of the level file layout, used by the level-file
// fuzz targets to check what the real readers accepted and stored, and an
// exact judge of where a box may be in a room.
#pragma once

#include "exact_geometry.h"
#include "level_file.h"
#include "room.h"
#include "room_compare.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzz {

inline uint32_t word_at(const uint8_t* data, size_t offset) {
    return static_cast<uint32_t>(data[offset]) | static_cast<uint32_t>(data[offset + 1]) << 8 |
           static_cast<uint32_t>(data[offset + 2]) << 16 |
           static_cast<uint32_t>(data[offset + 3]) << 24;
}

// The neighbour words a row must hold: every other row that has exactly two
// of this row's three vertex slots among its own vertices, lowest first, at
// most three, then zeros. Read from the file's bytes directly.
inline void expected_neighbours(const uint8_t* data, uint32_t triangle_count, uint32_t row,
                                uint32_t out[3]) {
    auto vertex_word = [data](uint32_t r, uint32_t word) {
        return word_at(data, HEADER_BYTES + size_t{ROW_BYTES} * (r - 1) + 4 * size_t{word});
    };
    auto holds = [&vertex_word](uint32_t r, uint32_t x, uint32_t y) {
        for (uint32_t v = 0; v < 3; ++v) {
            if (vertex_word(r, 2 * v) == x && vertex_word(r, 2 * v + 1) == y) {
                return true;
            }
        }
        return false;
    };
    uint32_t found = 0;
    for (uint32_t other = 1; other < triangle_count && found < 3; ++other) {
        if (other == row) {
            continue;
        }
        int slots = 0;
        for (uint32_t v = 0; v < 3; ++v) {
            slots += holds(other, vertex_word(row, 2 * v), vertex_word(row, 2 * v + 1)) ? 1 : 0;
        }
        if (slots == 2) {
            out[found++] = other;
        }
    }
    while (found < 3) {
        out[found++] = 0;
    }
}

// Where the parts of a file lie, and whether the readers must accept it.
struct Layout {
    bool accepted = false;
    // Well formed in everything but the neighbour words.
    bool well_formed_vertices = false;
    uint32_t room_width = 0;
    uint32_t room_height = 0;
    uint32_t triangle_count = 0;
    size_t tileset_offset = 0;
    size_t tiles_offset = 0;
    size_t objects_offset = 0;
    size_t whole_records = 0;
};

inline Layout layout_of(const uint8_t* data, size_t size) {
    Layout layout;
    // Longer than the longest file the writer makes: refused unread.
    if (size < HEADER_BYTES || size > MAX_LEVEL_FILE_BYTES) {
        return layout;
    }
    layout.room_width = word_at(data, 0);
    layout.room_height = word_at(data, 4);
    layout.triangle_count = word_at(data, 8);
    if (layout.triangle_count < 1 || layout.triangle_count > MAX_TRIANGLE_COUNT ||
        layout.room_width > MAX_ROOM_WIDTH || layout.room_height > MAX_ROOM_HEIGHT) {
        return layout;
    }
    layout.tileset_offset = HEADER_BYTES + size_t{ROW_BYTES} * (layout.triangle_count - 1);
    layout.tiles_offset = layout.tileset_offset + 1;
    const size_t columns = layout.room_width / TILE_SIZE;
    const size_t rows = layout.room_height / TILE_SIZE;
    layout.objects_offset = layout.tiles_offset + columns * rows;
    if (size < layout.objects_offset || data[layout.tileset_offset] > 1) {
        return layout;
    }
    for (uint32_t row = 1; row < layout.triangle_count; ++row) {
        uint32_t vertices[6];
        for (uint32_t vertex = 0; vertex < 3; ++vertex) {
            const size_t at = HEADER_BYTES + size_t{ROW_BYTES} * (row - 1) + 8 * vertex;
            vertices[2 * vertex] = word_at(data, at);
            vertices[2 * vertex + 1] = word_at(data, at + 4);
            if (vertices[2 * vertex] > MAX_ROOM_WIDTH ||
                vertices[2 * vertex + 1] > MAX_ROOM_HEIGHT) {
                return layout;
            }
        }
        // A row of one point, in which the game's point test holds every point.
        if (vertices[0] == vertices[2] && vertices[2] == vertices[4] &&
            vertices[1] == vertices[3] && vertices[3] == vertices[5]) {
            return layout;
        }
    }
    layout.well_formed_vertices = true;
    layout.whole_records = (size - layout.objects_offset) / RECORD_BYTES;
    for (uint32_t row = 1; row < layout.triangle_count; ++row) {
        uint32_t expected[3];
        expected_neighbours(data, layout.triangle_count, row, expected);
        for (uint32_t k = 0; k < 3; ++k) {
            const size_t at =
                HEADER_BYTES + size_t{ROW_BYTES} * (row - 1) + 4 * (NEIGHBOUR_WORD + k);
            if (word_at(data, at) != expected[k]) {
                return layout;
            }
        }
    }
    layout.accepted = true;
    return layout;
}

// The room as the file describes it must be what the reader stored: size,
// count, all nine words of every row, the tileset and the tile cells inside
// the room. Row 0 stays all zeros.
inline bool room_matches_file(const uint8_t* data, const Layout& layout, const Triangle* terrain,
                              uint32_t triangle_count, uint32_t room_width, uint32_t room_height,
                              const TileColumn* tiles, uint32_t tileset) {
    if (room_width != layout.room_width || room_height != layout.room_height ||
        triangle_count != layout.triangle_count || tileset != data[layout.tileset_offset]) {
        return false;
    }
    for (int word = 0; word < TRIANGLE_WORDS; ++word) {
        if (terrain[0][word] != 0) {
            return false;
        }
    }
    for (uint32_t row = 1; row < triangle_count; ++row) {
        const size_t start = HEADER_BYTES + size_t{ROW_BYTES} * (row - 1);
        for (int word = 0; word < TRIANGLE_WORDS; ++word) {
            if (terrain[row][word] != word_at(data, start + 4 * static_cast<size_t>(word))) {
                return false;
            }
        }
    }
    const uint32_t columns = room_width / TILE_SIZE;
    const uint32_t rows = room_height / TILE_SIZE;
    for (uint32_t column = 0; column < columns; ++column) {
        if (std::memcmp(tiles[column], data + layout.tiles_offset + size_t{column} * rows, rows) !=
            0) {
            return false;
        }
    }
    return true;
}

[[noreturn]] inline void fail(const char* what) {
    // Reported through the fuzzer's crash handling, which keeps the input.
    __builtin_printf("invariant broken: %s\n", what);
    __builtin_trap();
}

inline void check(bool condition, const char* what) {
    if (!condition) {
        fail(what);
    }
}

// What every level reader must do with `data`, read into `room` that held
// `before` (`loaded` is what the reader said): accept exactly the well-formed
// files, leave the room as it was after a refusal, and otherwise store what
// the file says and keep what lies outside the room. Gives the file's layout.
inline Layout check_load(const uint8_t* data, size_t size, bool loaded, const Room& room,
                         const Room& before) {
    const Layout layout = layout_of(data, size);
    check(loaded == layout.accepted, "the reader accepts exactly the well-formed files");
    if (!loaded) {
        check(same_room(room, before), "a refused file leaves the room as it was");
        return layout;
    }
    check(room_matches_file(data, layout, room.terrain, room.triangle_count, room.room_width,
                            room.room_height, room.tiles, room.tileset),
          "the room holds what the file says");
    check(untouched_outside(room, before), "a load keeps what lies outside the room");
    return layout;
}

// The open space as the design has it: the union of the closed triangles,
// where a row without area holds every point of the line through its
// vertices (a row of one point, refused by the readers, only that point).
// Exact: integer cross products, and the rational tests of exact_geometry.
inline bool in_designed_open_space(const Triangle* terrain, uint32_t triangle_count, int64_t x,
                                   int64_t y) {
    if (point_in_open_space(terrain, triangle_count, x, y)) {
        return true;
    }
    // point_in_open_space gives a row without area only the segment between
    // its extreme vertices; the design gives it the line beyond them too.
    for (uint32_t row = 1; row < triangle_count && row < TERRAIN_ROWS; ++row) {
        const uint32_t* words = terrain[row];
        const int64_t ax = words[0], ay = words[1], bx = words[2], by = words[3];
        const int64_t cx = words[4], cy = words[5];
        if ((bx - ax) * (cy - ay) - (by - ay) * (cx - ax) != 0) {
            continue;
        }
        // The line through two distinct vertices of the row.
        const bool a_is_b = ax == bx && ay == by;
        const int64_t ox = a_is_b ? cx : bx, oy = a_is_b ? cy : by;
        if ((ox != ax || oy != ay) && (ox - ax) * (y - ay) - (oy - ay) * (x - ax) == 0) {
            return true;
        }
    }
    return false;
}

// Watches a box from frame to frame: once all its corners have been in the
// designed open space, none may leave it. A box that starts elsewhere (a
// start in rock) is not judged until it first lies wholly in open space;
// `restart` begins the watch anew, for a new room.
class OpenSpaceWatch {
  public:
    void restart() { entered = false; }
    // True unless a corner of the box around (x, y) lies outside the open
    // space after the box has been wholly inside it.
    bool box_stays_open(const Triangle* terrain, uint32_t triangle_count, int32_t x, int32_t y,
                        int width, int height) {
        const int64_t left = int64_t{x} - width / 2;
        const int64_t top = int64_t{y} - height / 2;
        const int64_t corner_x[4] = {left, left + width, left + width, left};
        const int64_t corner_y[4] = {top, top, top + height, top + height};
        bool all_open = true;
        for (int corner = 0; corner < 4 && all_open; ++corner) {
            all_open =
                in_designed_open_space(terrain, triangle_count, corner_x[corner], corner_y[corner]);
        }
        entered = entered || all_open;
        return all_open || !entered;
    }

  private:
    bool entered = false;
};

} // namespace fuzz
