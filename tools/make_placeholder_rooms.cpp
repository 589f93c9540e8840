// Writes two simple rooms, "resources/level0" and "resources/level1", through
// the editor's own writer: a floor, a step and a floating block on a 64-pixel
// grid. Run from the repository root.
#include "level_file.h"
#include "room.h"

#include <cstdio>

namespace {
constexpr uint32_t CELL = 64;

// open[column][row]: whether that 64-pixel cell is open space.
template <uint32_t Columns, uint32_t Rows>
void add_open_cells(Room* room, const bool (&open)[Columns][Rows]) {
    for (uint32_t c = 0; c < Columns; ++c) {
        for (uint32_t r = 0; r < Rows; ++r) {
            if (!open[c][r]) {
                continue;
            }
            const uint32_t x0 = c * CELL, y0 = r * CELL, x1 = x0 + CELL, y1 = y0 + CELL;
            const uint32_t halves[2][6] = {{x0, y0, x1, y0, x0, y1}, {x1, y0, x1, y1, x0, y1}};
            for (const auto& half : halves) {
                for (int w = 0; w < 6; ++w) {
                    room->terrain[room->triangle_count][w] = half[w];
                }
                ++room->triangle_count;
            }
        }
    }
}

bool write_room(const Room& room, const char* path) {
    if (!save_terrain(room.terrain, room.triangle_count, room.room_width, room.room_height,
                      room.tiles, static_cast<int8_t>(room.tileset), room.objects, OBJECT_SLOTS)) {
        return false;
    }
    return std::rename(EDITOR_LEVEL_FILE, path) == 0;
}

void make_room(Room* room, uint8_t tileset, uint32_t dog_x, uint32_t exit_x) {
    constexpr uint32_t COLUMNS = 20;
    constexpr uint32_t ROWS = 7;
    static bool open[COLUMNS][ROWS];
    for (auto& column : open) {
        for (bool& cell : column) {
            cell = true;
        }
    }
    open[6][6] = false;  // a step too high to walk up
    open[11][4] = false; // a floating block
    room->room_width = COLUMNS * CELL;
    room->room_height = ROWS * CELL + CELL / 2;
    room->tileset = tileset;
    add_open_cells(room, open);
    room->objects[0][0] = OBJECT_ENEMY_DOG;
    room->objects[0][1] = dog_x;
    room->objects[0][2] = 430;
    room->objects[1][0] = OBJECT_GO_TO_ROOM;
    room->objects[1][1] = exit_x;
    room->objects[1][2] = 420;
}
} // namespace

int main() {
    static Room level0;
    static Room level1;
    make_room(&level0, 0, 300, 1240);
    make_room(&level1, 1, 900, 30);
    if (!write_room(level0, "resources/level0") || !write_room(level1, "resources/level1")) {
        std::fprintf(stderr, "could not write the rooms\n");
        return 1;
    }
    return 0;
}
