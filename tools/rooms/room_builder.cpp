/*
 * Turns a parsed room source into a Room and puts it on disk. build_room checks the limits first,
 * because later steps index fixed tables with the source's numbers; it then triangulates the open
 * space, fills the tiles from the triangles, mends cells, and lays the painted tiles over the
 * result so that they win. Row 0 of the terrain is not used for a triangle, so scans start at row
 * 1 and the reported count is one below triangle_count. write_level changes the working directory
 * of the whole process while it runs, so nothing that relies on relative paths may run alongside
 * it.
 */
#include "room_builder.h"

#include "fill_tiles.h"
#include "gmath.h"
#include "level_file.h"
#include "terrain_functions.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace rooms {
namespace {

bool code_between(uint8_t code, uint8_t first, uint8_t last) {
    return code >= first && code <= last;
}

// Floor and ceiling codes, whose runs the mending extends into their end cells.
bool is_run_code(uint8_t code) {
    return code_between(code, 1, 4) || code_between(code, 6, 10) || code_between(code, 24, 27);
}

// Tries the triangles one by one, so a pixel in rock costs a pass over the whole terrain, and
// cover_of may ask for 225 pixels in a cell.
bool open_at(const Room& room, uint32_t x, uint32_t y) {
    for (uint32_t row = 1; row < room.triangle_count; ++row) {
        if (in_triangle(room.terrain, row, x, y)) {
            return true;
        }
    }
    return false;
}

enum class CellCover { Open, Solid, Mixed };

// Judged on the pixels strictly inside the cell: its border lines belong to
// the neighbours as much as to it.
CellCover cover_of(const Room& room, uint32_t column, uint32_t row) {
    // With 16-pixel cells, column 2 and row 1 test x 33 to 47 and y 17 to 31. The scan ends as
    // soon as both kinds are seen; only a uniform cell is read in full.
    bool any_open = false;
    bool any_solid = false;
    for (uint32_t dy = 1; dy < TILE_SIZE; ++dy) {
        for (uint32_t dx = 1; dx < TILE_SIZE; ++dx) {
            if (open_at(room, column * TILE_SIZE + dx, row * TILE_SIZE + dy)) {
                any_open = true;
            } else {
                any_solid = true;
            }
            if (any_open && any_solid) {
                return CellCover::Mixed;
            }
        }
    }
    return any_open ? CellCover::Open : CellCover::Solid;
}

// The fill leaves empty, or gives a corner piece to, the rock column beside a
// vertical wall, and leaves empty the end cells of a floor or ceiling; without
// this they would show as holes or stray slopes.
uint32_t mend_bare_cells(Room* room) {
    const uint32_t columns = room->room_width / TILE_SIZE;
    const uint32_t rows = room->room_height / TILE_SIZE;
    uint32_t mended = 0;
    for (uint32_t column = 0; column < columns; ++column) {
        for (uint32_t row = 0; row < rows; ++row) {
            const uint8_t filled = room->tiles[column][row];
            // Cells that already have a solid code, 12 to 18, are skipped before the costly cover
            // scan.
            if (code_between(filled, SOLID_FIRST, SOLID_FIRST + SOLID_CHOICES - 1)) {
                continue;
            }
            const CellCover cover = cover_of(*room, column, row);
            // The probes lie on the cell's border, where the open space next
            // door also counts, so a rock cell beside a wall can get a corner
            // piece; the pixels inside decide.
            if (filled != 0 && cover != CellCover::Solid) {
                continue;
            }
            uint8_t code = 0;
            if (cover == CellCover::Solid) {
                // The random part is cut to a whole number and capped at 6, so the code stays
                // within 12 to 18 even if the draw reaches its upper end.
                code = static_cast<uint8_t>(
                    SOLID_FIRST +
                    gmath::min(2, std::trunc(gmath::random(SOLID_CHOICES)), SOLID_CHOICES - 1));
            } else if (cover == CellCover::Mixed) {
                // Columns are visited left to right, so the left neighbour may itself have just
                // been mended, and a run code can pass on through several mixed cells. The right
                // neighbour still has what the fill gave it. The left one wins when both are run
                // codes.
                const uint8_t left = column > 0 ? room->tiles[column - 1][row] : 0;
                const uint8_t right = column + 1 < columns ? room->tiles[column + 1][row] : 0;
                code = is_run_code(left) ? left : is_run_code(right) ? right : 0;
            }
            // Empty open cells, and mixed ones with no run beside them, end up here with 0 and
            // stay empty.
            if (code != 0) {
                room->tiles[column][row] = code;
                ++mended;
            }
        }
    }
    return mended;
}

bool check_limits(const RoomSource& source, std::string* error) {
    if (source.width % TILE_SIZE != 0 || source.height % TILE_SIZE != 0) {
        *error = "the room size must be a multiple of 16";
        return false;
    }
    if (source.width < MIN_ROOM_WIDTH || source.width > MAX_ROOM_WIDTH ||
        source.height < MIN_ROOM_HEIGHT || source.height > MAX_ROOM_HEIGHT) {
        *error = "the room must be 640..1280 wide and 480..960 high";
        return false;
    }
    if (source.tileset != 0 && source.tileset != 1) {
        *error = "the room has no tileset";
        return false;
    }
    // The coordinates are compared as signed 64-bit values, so a negative one is caught as such.
    // The far border counts as inside: x 1280 is accepted in a room 1280 wide.
    auto outside = [&](int64_t x, int64_t y) {
        return x < 0 || y < 0 || x > source.width || y > source.height;
    };
    std::vector<const Ring*> rings = {&source.outline};
    for (const Ring& hole : source.holes) {
        rings.push_back(&hole);
    }
    for (const Ring* ring : rings) {
        for (const Point& p : *ring) {
            if (outside(p.x, p.y)) {
                *error = "the point (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                         ") lies outside the room";
                return false;
            }
        }
    }
    for (const PlacedObject& object : source.objects) {
        if (outside(object.x, object.y)) {
            *error = "an object lies outside the room";
            return false;
        }
    }
    // build_room gives each object the slot of its index, so this check keeps those writes within
    // the table.
    if (source.objects.size() > OBJECT_SLOTS) {
        *error = "a room holds at most 100 objects";
        return false;
    }
    for (const PaintedTile& tile : source.tiles) {
        // Cells are indexes, so here the limit itself is already outside: a room 640 wide has
        // columns 0 to 39.
        if (tile.column >= source.width / TILE_SIZE || tile.row >= source.height / TILE_SIZE) {
            *error = "the painted cell " + std::to_string(tile.column) + ", " +
                     std::to_string(tile.row) + " lies outside the room";
            return false;
        }
    }
    return true;
}

} // namespace

bool build_room(const RoomSource& source, Room* room, BuildReport* report, std::string* error) {
    *room = Room();
    *report = BuildReport();
    if (!check_limits(source, error)) {
        return false;
    }
    // Any triangulation of a ring of n points with h holes has n + 2h - 2
    // triangles, so the count is known before the work is done.
    size_t points = source.outline.size();
    for (const Ring& hole : source.holes) {
        points += hole.size();
    }
    // A square outline with one square hole has 8 points and needs 8 + 2 - 2 = 8 triangles. With
    // fewer than two points and no hole the unsigned result wraps to a huge number, which is why
    // the test below asks for 3 points first.
    const size_t needed = points + 2 * source.holes.size() - 2;
    if (points >= 3 && needed > MAX_TRIANGLE_COUNT - 1) {
        *error = "the open space needs " + std::to_string(needed) +
                 " triangles; a room holds at most 599";
        return false;
    }
    std::vector<MeshTriangle> mesh;
    if (!triangulate(source.outline, source.holes, &mesh, error)) {
        return false;
    }
    room->room_width = source.width;
    room->room_height = source.height;
    room->tileset = static_cast<uint8_t>(source.tileset);
    for (const MeshTriangle& triangle : mesh) {
        uint32_t* row = room->terrain[room->triangle_count++];
        for (int v = 0; v < 3; ++v) {
            row[2 * v] = static_cast<uint32_t>(triangle.corner[v].x);
            row[2 * v + 1] = static_cast<uint32_t>(triangle.corner[v].y);
        }
    }
    report->triangles = room->triangle_count - 1;

    // mend_bare_cells draws its solid codes from this generator, so seeding it from the source
    // before the tile work makes a rebuild repeat those choices.
    gmath::seed_random(source.seed);
    fill_tiles(room->tiles, room->room_width, room->room_height, room->terrain,
               room->triangle_count);
    report->mended_cells = mend_bare_cells(room);
    for (const PaintedTile& tile : source.tiles) {
        room->tiles[tile.column][tile.row] = static_cast<uint8_t>(tile.code);
    }
    for (size_t slot = 0; slot < source.objects.size(); ++slot) {
        room->objects[slot][0] = source.objects[slot].kind;
        room->objects[slot][1] = source.objects[slot].x;
        room->objects[slot][2] = source.objects[slot].y;
    }
    return true;
}

bool write_level(const Room& room, const std::string& path, std::string* error) {
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    // The scratch folder lies beside the target, so the final rename stays within one folder tree:
    // for resources/level0 it is made inside resources. mkdtemp replaces the six X characters in
    // place.
    std::string scratch = folder + "/.rooms-XXXXXX";
    char original[4096];
    if (getcwd(original, sizeof original) == nullptr || mkdtemp(&scratch[0]) == nullptr) {
        *error = "cannot make a scratch folder in " + folder + ": " + std::strerror(errno);
        return false;
    }
    const std::string written = scratch + "/" + EDITOR_LEVEL_FILE;
    bool saved = chdir(scratch.c_str()) == 0;
    // Skipped when the change of folder failed, as the writer would then put its file in the
    // caller's own directory.
    saved = saved && save_terrain(room.terrain, room.triangle_count, room.room_width,
                                  room.room_height, room.tiles, static_cast<int8_t>(room.tileset),
                                  room.objects, static_cast<uint8_t>(OBJECT_SLOTS));
    // written and path may be relative to the starting directory, so the rename has to wait until
    // the process is back there.
    const bool returned = chdir(original) == 0;
    const bool moved = saved && returned && std::rename(written.c_str(), path.c_str()) == 0;
    // After a successful rename there is nothing left to remove; after a failed one this clears
    // the leftover, since rmdir only deletes an empty folder.
    std::remove(written.c_str());
    rmdir(scratch.c_str());
    if (!moved) {
        *error = "cannot write " + path;
    }
    return moved;
}

} // namespace rooms
