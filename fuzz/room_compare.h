// Field-by-field comparisons of rooms for the fuzz targets (a Room has
// padding, so it is never compared as raw bytes).
#pragma once

#include "room.h"

#include <cstdint>
#include <cstring>

namespace fuzz {

// A room full of values no reader would produce, so any write shows.
inline void fill_with_marker(Room* room) {
    room->room_width = 777;
    room->room_height = 555;
    room->triangle_count = 13;
    room->tileset = 1;
    std::memset(room->terrain, 0, sizeof room->terrain);
    for (uint32_t row = 1; row < TERRAIN_ROWS; ++row) {
        for (int word = 0; word < TRIANGLE_WORDS; ++word) {
            room->terrain[row][word] = 0xA5000000u + row * 16 + static_cast<uint32_t>(word);
        }
    }
    std::memset(room->tiles, 0x5A, sizeof room->tiles);
    for (uint32_t slot = 0; slot < OBJECT_SLOTS; ++slot) {
        room->objects[slot][0] = 7;
        room->objects[slot][1] = slot;
        room->objects[slot][2] = 900 + slot % 60; // inside the largest room, as loads keep it
    }
}

inline bool same_room(const Room& a, const Room& b) {
    return a.room_width == b.room_width && a.room_height == b.room_height &&
           a.triangle_count == b.triangle_count && a.tileset == b.tileset &&
           std::memcmp(a.terrain, b.terrain, sizeof a.terrain) == 0 &&
           std::memcmp(a.tiles, b.tiles, sizeof a.tiles) == 0 &&
           std::memcmp(a.objects, b.objects, sizeof a.objects) == 0;
}

// What a save keeps: the size, the count, the vertices, the tileset and the
// cells inside the room.
inline bool same_saved_body(const Room& a, const Room& b) {
    if (a.room_width != b.room_width || a.room_height != b.room_height ||
        a.triangle_count != b.triangle_count || a.tileset != b.tileset) {
        return false;
    }
    for (uint32_t row = 1; row < a.triangle_count; ++row) {
        if (std::memcmp(a.terrain[row], b.terrain[row], NEIGHBOUR_WORD * sizeof(uint32_t)) != 0) {
            return false;
        }
    }
    const uint32_t columns = a.room_width / TILE_SIZE;
    const uint32_t rows = a.room_height / TILE_SIZE;
    for (uint32_t column = 0; column < columns; ++column) {
        if (std::memcmp(a.tiles[column], b.tiles[column], rows) != 0) {
            return false;
        }
    }
    return true;
}

// A load leaves alone the rows from the new count upward and the cells
// outside the new room size.
inline bool untouched_outside(const Room& loaded, const Room& before) {
    for (uint32_t row = loaded.triangle_count; row < TERRAIN_ROWS; ++row) {
        if (std::memcmp(loaded.terrain[row], before.terrain[row], sizeof(Triangle)) != 0) {
            return false;
        }
    }
    const uint32_t columns = loaded.room_width / TILE_SIZE;
    const uint32_t rows = loaded.room_height / TILE_SIZE;
    for (uint32_t column = 0; column < TILE_COLUMNS; ++column) {
        for (uint32_t row = 0; row < TILE_ROWS; ++row) {
            const bool inside = column < columns && row < rows;
            if (!inside && loaded.tiles[column][row] != before.tiles[column][row]) {
                return false;
            }
        }
    }
    return true;
}

} // namespace fuzz
