// A small room and the exact bytes the level writer must produce for it.
#pragma once

#include "level_file.h"
#include "room.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace fixture {

inline void set_vertices(Triangle* terrain, uint32_t row, uint32_t x1, uint32_t y1, uint32_t x2,
                         uint32_t y2, uint32_t x3, uint32_t y3) {
    const uint32_t words[6] = {x1, y1, x2, y2, x3, y3};
    std::memcpy(terrain[row], words, sizeof words);
}

// 656 x 480, jungle tiles. Rows 1 and 2 share an edge; row 3 touches row 2 at
// one vertex only; row 4 duplicates row 1, so it neighbours row 2 but not row 1.
// Objects sit in slots 3 and 7; one tile lies outside the room.
inline void small_room(Room* room) {
    *room = Room();
    room->room_width = 656;
    room->room_height = 480;
    room->tileset = 1;
    set_vertices(room->terrain, 1, 0, 0, 100, 0, 0, 100);
    set_vertices(room->terrain, 2, 100, 0, 100, 100, 0, 100);
    set_vertices(room->terrain, 3, 100, 100, 200, 100, 100, 200);
    set_vertices(room->terrain, 4, 0, 0, 100, 0, 0, 100);
    room->triangle_count = 5;
    room->tiles[0][0] = 5;
    room->tiles[1][0] = 7;
    room->tiles[40][29] = 63;
    room->tiles[41][0] = 9;
    room->tiles[0][30] = 11;
    room->objects[3][0] = 1;
    room->objects[3][1] = 300;
    room->objects[3][2] = 200;
    room->objects[7][0] = 2;
    room->objects[7][1] = 20;
    room->objects[7][2] = 400;
}

inline void put_word(std::vector<uint8_t>* bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes->push_back(static_cast<uint8_t>(value >> shift));
    }
}

// Written out by hand, word by word, from the file layout.
inline std::vector<uint8_t> small_room_bytes() {
    std::vector<uint8_t> bytes;
    for (uint32_t word : {656u, 480u, 5u}) {
        put_word(&bytes, word);
    }
    const uint32_t rows[4][9] = {
        {0, 0, 100, 0, 0, 100, 2, 0, 0},
        {100, 0, 100, 100, 0, 100, 1, 4, 0},
        {100, 100, 200, 100, 100, 200, 0, 0, 0},
        {0, 0, 100, 0, 0, 100, 2, 0, 0},
    };
    for (const auto& row : rows) {
        for (uint32_t word : row) {
            put_word(&bytes, word);
        }
    }
    bytes.push_back(1);
    for (int column = 0; column < 41; ++column) {
        for (int row = 0; row < 30; ++row) {
            uint8_t code = 0;
            if (column == 0 && row == 0) {
                code = 5;
            } else if (column == 1 && row == 0) {
                code = 7;
            } else if (column == 40 && row == 29) {
                code = 63;
            }
            bytes.push_back(code);
        }
    }
    for (uint32_t word : {1u, 300u, 200u, 2u, 20u, 400u}) {
        put_word(&bytes, word);
    }
    return bytes;
}

// Where the object list starts in small_room_bytes.
constexpr size_t SMALL_ROOM_BODY_BYTES = 13 + 36 * 4 + 41 * 30;

// Overwrites the little-endian word at `offset`.
inline void set_word(std::vector<uint8_t>* bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        (*bytes)[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Vertices for row 3 of small_room_bytes, which shares no edge with any row
// whichever of these it gets, and whether the readers take the file.
struct RowVertices {
    const char* name;
    uint32_t vertices[6];
    bool accepted;
};
constexpr RowVertices ROW_3_VERTICES[] = {
    {"three equal vertices", {100, 100, 100, 100, 100, 100}, false},
    {"three equal vertices at the origin", {0, 0, 0, 0, 0, 0}, false},
    {"three on a line", {100, 100, 150, 100, 200, 100}, true},
    {"two equal, one apart", {200, 200, 200, 200, 150, 250}, true},
    {"a triangle", {100, 100, 200, 100, 100, 200}, true},
};

inline std::vector<uint8_t> small_room_bytes_with_row_3(const uint32_t* vertices) {
    std::vector<uint8_t> bytes = small_room_bytes();
    for (size_t word = 0; word < 6; ++word) {
        set_word(&bytes, HEADER_BYTES + ROW_BYTES * 2 + 4 * word, vertices[word]);
    }
    return bytes;
}

// The whole file, or nothing when it cannot be read.
inline std::vector<uint8_t> read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Whether two rooms (a Room or the editor's state) hold the same level: size,
// row count, tileset and every row, cell and object slot.
template <typename A, typename B> bool same_level(const A& a, const B& b) {
    static_assert(sizeof a.terrain == sizeof b.terrain && sizeof a.tiles == sizeof b.tiles &&
                      sizeof a.objects == sizeof b.objects,
                  "both hold a whole room");
    return a.room_width == b.room_width && a.room_height == b.room_height &&
           a.triangle_count == b.triangle_count && a.tileset == b.tileset &&
           std::memcmp(a.terrain, b.terrain, sizeof a.terrain) == 0 &&
           std::memcmp(a.tiles, b.tiles, sizeof a.tiles) == 0 &&
           std::memcmp(a.objects, b.objects, sizeof a.objects) == 0;
}

// The bytes the level writer makes of a room (a Room or the editor's state).
template <typename R> std::vector<uint8_t> encoded(const R& room) {
    static uint8_t buffer[MAX_ENCODED_LEVEL];
    const size_t length =
        encode_level(room.terrain, room.triangle_count, room.room_width, room.room_height,
                     room.tiles, static_cast<int8_t>(room.tileset), room.objects,
                     static_cast<uint8_t>(OBJECT_SLOTS), buffer, sizeof buffer);
    return std::vector<uint8_t>(buffer, buffer + length);
}

} // namespace fixture
