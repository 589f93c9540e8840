/*
 * Decodes one level file from raw bytes and collects everything wrong with it as findings in a
 * Report, without stopping at the first problem unless the file ends too early. check_level leads:
 * read_level fills the report's Level, the row checks compare the decoded triangles with one
 * another, and the triangles are then copied into a Terrain table. The start, dog and exit checks
 * put their questions to that table through Checker, so it and usable_count must be filled before
 * they run. Checker is the state all steps share, and each finding goes through its add.
 * read_level_file and check_oversized_level serve callers that begin from a path or know only a
 * size.
 */
#include "level_check.h"

#include "gmath.h"
#include "level_file.h"
#include "terrain_functions.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace level_check {
namespace {

constexpr uint32_t HIGHEST_TILE_CODE = 63;
// A box whose left edge is at or below this is refused. With the player's 24 pixel box, x = 15
// puts the edge at 3 and fails, while x = 16 puts it at 4 and may pass.
constexpr uint32_t PLAYER_LEFT_MARGIN = 3;

// A cursor over bytes it does not own. position never passes size, so size - position cannot wrap
// below zero.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t position = 0;

    bool word(uint32_t* out) {
        if (size - position < 4) {
            position = size;
            return false;
        }
        // Words are stored low byte first and put together byte by byte, so neither the host's
        // byte order nor the alignment of data matters: 80 02 00 00 in hex gives 0x280, which is
        // 640.
        const uint8_t* p = data + position;
        *out = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
        position += 4;
        return true;
    }
    bool byte(uint8_t* out) {
        if (position >= size) {
            return false;
        }
        *out = data[position++];
        return true;
    }
};

// Borrows both the report and the terrain, which must outlive it. The checks that only compare
// decoded rows work from level(), while open_at and the fall test need terrain filled.
struct Checker {
    Report* report;
    // The rows in the game's own layout, for the game's own geometry queries.
    Triangle* terrain;
    // One past the last row to ask about, counting the unused row 0. At 1 there are no triangles,
    // and open_at finds nothing open.
    uint32_t usable_count;

    void add(Severity severity, Rule rule, const std::string& message) {
        report->findings.push_back({severity, rule, message});
    }
    const Level& level() const { return report->level; }

    // Open space is the union of the triangles, so the first row that holds the point settles it.
    // The coordinates come in as signed 64-bit values so that a point left of or above the room is
    // refused here, before the cast would turn it into a huge unsigned one.
    bool open_at(int64_t x, int64_t y) const {
        if (x < 0 || y < 0 || x > UINT32_MAX || y > UINT32_MAX) {
            return false;
        }
        for (uint32_t row = 1; row < usable_count; ++row) {
            if (in_triangle(terrain, row, static_cast<uint32_t>(x), static_cast<uint32_t>(y))) {
                return true;
            }
        }
        return false;
    }

    // Every corner of the w x h box around (x, y) in open space, and, for the
    // player, clear of the room's left margin where no move is ever free.
    bool box_open(int32_t x, int32_t y, int w, int h, bool player) const {
        // The far corners are left + w and top + h. A 24 x 46 box at (100, 100) therefore has its
        // corners at x 88 and 112 and at y 77 and 123.
        const int32_t left = x - w / 2;
        const int32_t top = y - h / 2;
        if (player && left <= static_cast<int32_t>(PLAYER_LEFT_MARGIN)) {
            return false;
        }
        return open_at(left, top) && open_at(left + w, top) && open_at(left + w, top + h) &&
               open_at(left, top + h);
    }
};

std::string point_text(uint32_t x, uint32_t y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// The tests are independent, so one bad header can give several findings, and none of them stops
// the reading. The count includes the unused row 0: a count of 1 is a room without triangles.
void check_limits(Checker* checker) {
    const Level& level = checker->level();
    if (level.triangle_count == 0 || level.triangle_count > MAX_TRIANGLE_COUNT) {
        checker->add(Severity::Error, Rule::TriangleCountOutOfRange,
                     "triangle_count is " + std::to_string(level.triangle_count) +
                         "; it must be 1..600 (at most 599 triangles)");
    }
    if (level.room_width > MAX_ROOM_WIDTH || level.room_height > MAX_ROOM_HEIGHT) {
        checker->add(Severity::Error, Rule::RoomTooLarge,
                     "the room is " + std::to_string(level.room_width) + " x " +
                         std::to_string(level.room_height) + "; at most 1280 x 960 fits the tiles");
    }
    if (level.room_width < MIN_ROOM_WIDTH || level.room_height < MIN_ROOM_HEIGHT) {
        checker->add(Severity::Error, Rule::RoomTooSmall,
                     "the room is " + std::to_string(level.room_width) + " x " +
                         std::to_string(level.room_height) + "; the view needs at least 640 x 480");
    }
    // Cells are counted by whole division: a width of 650 gives 40 columns, which cover 640 pixels
    // and leave the last 10 without a cell.
    if (level.room_width % TILE_SIZE != 0 || level.room_height % TILE_SIZE != 0) {
        checker->add(Severity::Warning, Rule::SizeNotMultipleOf16,
                     "the room size is not a multiple of 16; its last cells are cut off");
    }
}

// The file holds three header words, the triangle rows from row 1 on, the tileset byte, the tile
// codes and then object records up to its end. False means that a part before the objects was cut
// short, and check_level then stops. True means only that these parts were there, as errors about
// their values may have been added.
bool read_level(const uint8_t* data, size_t size, Checker* checker) {
    Level& level = checker->report->level;
    Reader reader{data, size};
    if (!reader.word(&level.room_width) || !reader.word(&level.room_height) ||
        !reader.word(&level.triangle_count)) {
        checker->add(Severity::Error, Rule::FileTooShort, "the file ends inside its header");
        return false;
    }
    // Reported before the rows are read: a wrong count is the likely reason
    // why the rest does not fit.
    check_limits(checker);
    // Row 0 is not in the file. A row of zeros stands in for it, so that the row numbers in the
    // file, in the neighbour words and in the messages are indexes into rows. It is there even
    // when triangle_count is 0.
    level.rows.assign(1, std::vector<uint32_t>(TRIANGLE_WORDS, 0));
    for (uint32_t row = 1; row < level.triangle_count; ++row) {
        // Rows are appended as they are read and not set aside by the count, so an absurd count
        // runs into the end of the file instead of asking for memory for billions of rows.
        std::vector<uint32_t> words(TRIANGLE_WORDS, 0);
        for (uint32_t& word : words) {
            if (!reader.word(&word)) {
                checker->add(Severity::Error, Rule::FileTooShort,
                             "the file ends inside triangle row " + std::to_string(row));
                return false;
            }
        }
        level.rows.push_back(words);
    }
    uint8_t tileset = 0;
    if (!reader.byte(&tileset)) {
        checker->add(Severity::Error, Rule::FileTooShort, "the file ends before the tileset byte");
        return false;
    }
    level.tileset = tileset;
    if (level.tileset > 1) {
        checker->add(Severity::Error, Rule::UnknownTileset,
                     "tileset " + std::to_string(level.tileset) + " does not exist (0 or 1)");
    }
    const uint32_t columns = level.room_width / TILE_SIZE;
    const uint32_t rows = level.room_height / TILE_SIZE;
    // The whole grid is tested at once, so the byte reads below need no check of their own. The
    // product is taken in 64 bits because that of two large 32-bit counts could wrap and pass. A
    // 640 x 480 room needs 40 * 30 = 1200 codes.
    if (size - reader.position < static_cast<uint64_t>(columns) * rows) {
        checker->add(Severity::Error, Rule::FileTooShort, "the file ends inside the tile codes");
        return false;
    }
    level.tiles.assign(columns, std::vector<uint8_t>(rows, 0));
    // The codes run down each column before going on to the next, so tiles is indexed by column
    // first and then by row.
    for (auto& column : level.tiles) {
        for (uint8_t& code : column) {
            reader.byte(&code);
        }
    }
    // Set once everything before the objects has been read. An object record cut off later does
    // not take it back.
    level.body_complete = true;
    uint32_t record[3];
    // The file gives no count of objects: they go on until no further word can be read, so failing
    // at a record's first word is the normal end, while failing at its second or third leaves a
    // broken record.
    while (reader.word(&record[0])) {
        if (!reader.word(&record[1]) || !reader.word(&record[2])) {
            checker->add(Severity::Warning, Rule::PartialObjectRecord,
                         "the file ends inside an object record; it is ignored");
            break;
        }
        level.objects.push_back({record[0], record[1], record[2]});
    }
    if (reader.position != size) {
        checker->add(Severity::Warning, Rule::PartialObjectRecord,
                     std::to_string(size - reader.position) + " stray bytes after the last record");
    }
    return true;
}

// Counts the vertices of a that b also has, by exact coordinates. The break keeps one vertex of a
// from counting twice when b repeats a point. Two in common make a shared edge, and three mean the
// same triangle, perhaps with its vertices in another order.
int shared_vertices(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int shared = 0;
    for (int v = 0; v < 3; ++v) {
        for (int w = 0; w < 3; ++w) {
            if (a[2 * v] == b[2 * w] && a[2 * v + 1] == b[2 * w + 1]) {
                ++shared;
                break;
            }
        }
    }
    return shared;
}

// The neighbour words save_terrain writes: the first three other rows with
// exactly two vertices in common.
void check_neighbours(Checker* checker) {
    // Rows are tried in ascending order and unused places stay 0, so a row that shares edges with
    // rows 9 and 2 must store 2 9 0. The order counts: 9 2 0 is a mismatch. A copy of the same
    // triangle shares three vertices, not two, and is no neighbour.
    const auto& rows = checker->level().rows;
    const uint32_t count = static_cast<uint32_t>(rows.size());
    for (uint32_t i = 1; i < count; ++i) {
        uint32_t expected[3] = {0, 0, 0};
        int found = 0;
        for (uint32_t k = 1; k < count && found < 3; ++k) {
            if (k != i && shared_vertices(rows[i], rows[k]) == 2) {
                expected[found++] = k;
            }
        }
        bool out_of_range = false;
        bool differs = false;
        for (int n = 0; n < 3; ++n) {
            const uint32_t stored = rows[i][NEIGHBOUR_WORD + n];
            // A stored 0 means no neighbour and is in range, since row 0 is always there.
            out_of_range = out_of_range || stored >= count;
            differs = differs || stored != expected[n];
        }
        const std::string stored_text = std::to_string(rows[i][6]) + " " +
                                        std::to_string(rows[i][7]) + " " +
                                        std::to_string(rows[i][8]);
        // A row gets one finding at most. A number beyond the last row would differ from the
        // expected one as well, so it is tested first and gives the more exact message.
        if (out_of_range) {
            checker->add(Severity::Error, Rule::NeighbourOutOfRange,
                         "row " + std::to_string(i) + " names a neighbour beyond the last row (" +
                             stored_text + ")");
        } else if (differs) {
            checker->add(Severity::Error, Rule::NeighbourMismatch,
                         "row " + std::to_string(i) + " stores neighbours " + stored_text +
                             " but its shared edges give " + std::to_string(expected[0]) + " " +
                             std::to_string(expected[1]) + " " + std::to_string(expected[2]));
        }
    }
}

// Signed and wider than the file's words, so that the differences in cross can be negative. The
// order, by x and then by y, lets vertices and edges serve as keys in the set and the map.
struct Vertex {
    int64_t x;
    int64_t y;
    bool operator<(const Vertex& o) const { return x != o.x ? x < o.x : y < o.y; }
    bool operator==(const Vertex& o) const { return x == o.x && y == o.y; }
};

Vertex vertex_of(const std::vector<uint32_t>& row, int v) {
    return {row[2 * v], row[2 * v + 1]};
}

// Twice the signed area of the triangle o, a, b: zero when the three lie on one line, with the
// sign telling on which side of the line from o to a the point b lies. For (0, 0), (16, 0), (0,
// 16) it is 16 * 16 - 0 * 0 = 256.
int64_t cross(Vertex o, Vertex a, Vertex b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The point must be on the line through a and b and within their bounding box. The ends are left
// out, because a vertex at the end of an edge is an ordinary meeting of corners.
bool strictly_inside_segment(Vertex p, Vertex a, Vertex b) {
    if (cross(a, b, p) != 0 || p == a || p == b) {
        return false;
    }
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

bool zero_area(const std::vector<uint32_t>& row) {
    return cross(vertex_of(row, 0), vertex_of(row, 1), vertex_of(row, 2)) == 0;
}

// All of b lies on the outer side of (or on) one edge line of a.
bool separated_by_edge_of(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    // Rows may list their vertices in either direction. Multiplying by the winding makes the inner
    // side positive for both. A triangle without area has no inner side, so callers must leave
    // such rows out.
    const int64_t winding = cross(vertex_of(a, 0), vertex_of(a, 1), vertex_of(a, 2)) > 0 ? 1 : -1;
    for (int e = 0; e < 3; ++e) {
        const Vertex p = vertex_of(a, e), q = vertex_of(a, (e + 1) % 3);
        bool all_outside = true;
        for (int v = 0; v < 3 && all_outside; ++v) {
            // Zero counts as outside, so triangles that only touch are separated. With a = (0, 0),
            // (16, 0), (0, 16) and b = (16, 0), (16, 16), (0, 16), the edge from (16, 0) to (0,
            // 16) gives 0, -256 and 0 for b's vertices, and the two do not overlap.
            all_outside = cross(p, q, vertex_of(b, v)) * winding <= 0;
        }
        if (all_outside) {
            return true;
        }
    }
    return false;
}

// Works in three passes: over the rows, to report degenerate ones and gather the edges of the
// others, then over the edges, then over the pairs of rows. Degenerate rows are reported once and
// kept out of the later passes, where they would only cause misleading findings.
void check_shapes(Checker* checker) {
    const auto& rows = checker->level().rows;
    const uint32_t count = static_cast<uint32_t>(rows.size());
    std::map<std::pair<Vertex, Vertex>, std::vector<uint32_t>> rows_at_edge;
    std::set<Vertex> vertices;
    for (uint32_t i = 1; i < count; ++i) {
        // Must come before the area test: a row with all its vertices at one point has no area
        // either and would get the less exact message.
        if (vertices_coincide(rows[i].data())) {
            checker->add(Severity::Error, Rule::PointRow,
                         "row " + std::to_string(i) + " has all three vertices at " +
                             point_text(rows[i][0], rows[i][1]) +
                             ": the game and the editor refuse the file");
            continue;
        }
        if (zero_area(rows[i])) {
            checker->add(Severity::Error, Rule::ZeroArea,
                         "row " + std::to_string(i) + " has no area: it contains its whole line");
            continue;
        }
        for (int e = 0; e < 3; ++e) {
            Vertex a = vertex_of(rows[i], e), b = vertex_of(rows[i], (e + 1) % 3);
            // The smaller end goes first, so that an edge two triangles run along in opposite
            // directions becomes one key and both rows are listed under it.
            if (b < a) {
                std::swap(a, b);
            }
            rows_at_edge[{a, b}].push_back(i);
            vertices.insert(a);
        }
    }
    for (const auto& entry : rows_at_edge) {
        const Vertex a = entry.first.first, b = entry.first.second;
        const std::string edge =
            point_text(static_cast<uint32_t>(a.x), static_cast<uint32_t>(a.y)) + "-" +
            point_text(static_cast<uint32_t>(b.x), static_cast<uint32_t>(b.y));
        // One row at an edge makes it a border of the open space, and two make it a crossing. Each
        // entry was made by adding a row to it, so entry.second[0] below exists.
        if (entry.second.size() > 2) {
            checker->add(Severity::Error, Rule::EdgeSharedByMany,
                         "the edge " + edge + " belongs to " + std::to_string(entry.second.size()) +
                             " triangles");
        }
        for (const Vertex& v : vertices) {
            if (strictly_inside_segment(v, a, b)) {
                checker->add(
                    Severity::Error, Rule::TJunction,
                    "the vertex " +
                        point_text(static_cast<uint32_t>(v.x), static_cast<uint32_t>(v.y)) +
                        " lies inside the edge " + edge + " of row " +
                        std::to_string(entry.second[0]) + ": the walk cannot cross there");
            }
        }
    }
    // Each pair is looked at once, with k above i. For 599 triangles that is 599 * 598 / 2 =
    // 179101 pairs.
    for (uint32_t i = 1; i < count; ++i) {
        for (uint32_t k = i + 1; k < count; ++k) {
            if (zero_area(rows[i]) || zero_area(rows[k])) {
                continue;
            }
            // Two triangles are apart exactly when an edge line of one of them has the other
            // wholly on its outer side. That line may belong to either, so both directions have to
            // be tried before an overlap is reported.
            if (!separated_by_edge_of(rows[i], rows[k]) &&
                !separated_by_edge_of(rows[k], rows[i])) {
                checker->add(Severity::Warning, Rule::OverlappingTriangles,
                             "rows " + std::to_string(i) + " and " + std::to_string(k) +
                                 " overlap; the walk only crosses shared edges");
            }
        }
    }
}

// Adds up the bad cells into a single finding, so that a damaged grid does not bury the rest of
// the report.
void check_tiles(Checker* checker) {
    uint32_t unknown = 0;
    for (const auto& column : checker->level().tiles) {
        for (uint8_t code : column) {
            unknown += code > HIGHEST_TILE_CODE ? 1 : 0;
        }
    }
    if (unknown > 0) {
        checker->add(Severity::Error, Rule::UnknownTileCode,
                     std::to_string(unknown) + " cells hold tile codes above 63");
    }
}

// Lets the player's box fall from its start the way gravity would, one pixel
// at a time, until a corner meets ground.
bool lands_inside_room(const Checker& checker, int32_t x, int32_t y) {
    const Level& level = checker.level();
    // y and bottom move together, and the search gives up once the bottom edge passes the room's
    // height. From y = 100 in a room 480 high, the 46 pixel box has its bottom at 123, so y runs
    // from 100 up to 457.
    for (int32_t bottom = y + PLAYER_BOX_HEIGHT / 2;
         bottom <= static_cast<int32_t>(level.room_height); ++y, ++bottom) {
        int32_t rows[4];
        set_triangles(checker.terrain, rows, x, y, PLAYER_BOX_WIDTH, PLAYER_BOX_HEIGHT,
                      checker.usable_count);
        const int32_t left = x - PLAYER_BOX_WIDTH / 2, top = y - PLAYER_BOX_HEIGHT / 2;
        // The corners go clockwise from the top left. rows[c] is handed over together with corner
        // c, so this order has to agree with the one in which set_triangles fills rows.
        const int32_t corner_x[4] = {left, left + PLAYER_BOX_WIDTH, left + PLAYER_BOX_WIDTH, left};
        const int32_t corner_y[4] = {top, top, top + PLAYER_BOX_HEIGHT, top + PLAYER_BOX_HEIGHT};
        for (int c = 0; c < 4; ++c) {
            // Asks whether this corner can move one pixel down. A single corner that cannot is
            // enough to stop the fall, be it an upper or a lower one.
            if (!place_free(checker.terrain, static_cast<uint32_t>(corner_x[c]),
                            static_cast<uint32_t>(corner_y[c]), static_cast<uint32_t>(corner_x[c]),
                            static_cast<uint32_t>(corner_y[c] + 1), rows[c])) {
                return true;
            }
        }
    }
    return false;
}

// Returns the last match in file order, since the game keeps only that one, or null with a count
// of 0. The pointer leads into level.objects and holds only while that vector is unchanged.
const LevelObject* last_of_kind(const Level& level, uint32_t kind, size_t* count) {
    const LevelObject* last = nullptr;
    *count = 0;
    for (const LevelObject& object : level.objects) {
        if (object.kind == kind) {
            last = &object;
            ++*count;
        }
    }
    return last;
}

// index must be a valid place in START_X and START_Y. The caller picks the severity, as a start
// may be checked without knowing that the file is meant for that level.
void check_start(Checker* checker, uint32_t index, Severity severity) {
    const int32_t x = START_X[index], y = START_Y[index];
    const std::string where = "level " + std::to_string(index) + "'s start " +
                              point_text(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    if (!checker->box_open(x, y, PLAYER_BOX_WIDTH, PLAYER_BOX_HEIGHT, true)) {
        checker->add(severity, Rule::StartNotOpen,
                     where + ": the player's 24 x 46 box there is not wholly in open space");
        // A fall from a place where the box does not fit would tell nothing, so the remaining
        // tests are skipped.
        return;
    }
    if (!lands_inside_room(*checker, x, y)) {
        checker->add(severity, Rule::StartFallsOutOfRoom,
                     where + ": nothing below stops the player's fall");
    }
    size_t exits = 0;
    const LevelObject* exit = last_of_kind(checker->level(), OBJECT_GO_TO_ROOM, &exits);
    // The distance must be strictly less than the reach, as in reach_of: a start exactly
    // EXIT_REACH away is accepted.
    if (exit != nullptr && gmath::point_distance(exit->x, exit->y, x, y) < EXIT_REACH) {
        checker->add(severity, Rule::StartNearExit,
                     where +
                         " lies within the exit's reach: the player would be sent straight back");
    }
}

// Kinds the game ignores are not tested for their position. For the others, a position exactly on
// the right or bottom border still counts as inside the room. Of several dogs only the last is
// tested for space.
void check_objects(Checker* checker) {
    const Level& level = checker->level();
    if (level.objects.size() > OBJECT_SLOTS) {
        checker->add(Severity::Warning, Rule::TooManyObjects,
                     std::to_string(level.objects.size()) +
                         " object records; the editor reads only the first 100");
    }
    for (const LevelObject& object : level.objects) {
        const std::string where = point_text(object.x, object.y);
        if (object.kind != OBJECT_ENEMY_DOG && object.kind != OBJECT_GO_TO_ROOM) {
            checker->add(Severity::Warning, Rule::UnknownObjectKind,
                         "the object of kind " + std::to_string(object.kind) + " at " + where +
                             " is ignored by the game");
        } else if (object.x > level.room_width || object.y > level.room_height) {
            checker->add(Severity::Error, Rule::ObjectOutsideRoom,
                         "the object at " + where + " lies outside the room");
        }
    }
    size_t dogs = 0;
    const LevelObject* dog = last_of_kind(level, OBJECT_ENEMY_DOG, &dogs);
    if (dogs > 1) {
        checker->add(Severity::Warning, Rule::SeveralDogs,
                     std::to_string(dogs) + " dogs; the game keeps only the last");
    }
    if (dog != nullptr &&
        !checker->box_open(static_cast<int32_t>(dog->x), static_cast<int32_t>(dog->y),
                           DOG_BOX_WIDTH, DOG_BOX_HEIGHT, false)) {
        checker->add(Severity::Error, Rule::DogNotOpen,
                     "the dog at " + point_text(dog->x, dog->y) +
                         ": its 32 x 26 box is not wholly in open space");
    }
}

struct ExitReach {
    bool left = false;
    bool right = false;
};

// Where, within reach of the exit, the player's box fits: on the left side it
// sends the player to level 0, on the right to level 1.
ExitReach reach_of(const Checker& checker, const LevelObject& exit) {
    // Tries the whole-pixel positions in a 63 x 63 square around the exit, which holds every one
    // nearer than 32 pixels. Each side needs only one position that fits.
    ExitReach reach;
    const int32_t ex = static_cast<int32_t>(exit.x), ey = static_cast<int32_t>(exit.y);
    for (int32_t x = ex - 31; x <= ex + 31; ++x) {
        for (int32_t y = ey - 31; y <= ey + 31; ++y) {
            const bool left_side = x <= EXIT_LEFT_UP_TO;
            const bool right_side = x > EXIT_RIGHT_AFTER;
            // Skips positions that can add nothing: those between the two limits, which are on
            // neither side, and those on a side already found. This keeps the costly box test for
            // the positions that matter.
            if ((!left_side || reach.left) && (!right_side || reach.right)) {
                continue;
            }
            if (gmath::point_distance(ex, ey, x, y) >= EXIT_REACH ||
                !checker.box_open(x, y, PLAYER_BOX_WIDTH, PLAYER_BOX_HEIGHT, true)) {
                continue;
            }
            reach.left = reach.left || left_side;
            reach.right = reach.right || right_side;
        }
    }
    return reach;
}

// Goes from the cheapest test to the dearest and returns at the first that settles the matter, so
// an exit that cannot fire is reported once. As elsewhere, only the last exit is judged.
void check_exit(Checker* checker, uint32_t level_index) {
    size_t exits = 0;
    const LevelObject* exit = last_of_kind(checker->level(), OBJECT_GO_TO_ROOM, &exits);
    if (exit == nullptr) {
        checker->add(Severity::Warning, Rule::NoExit,
                     "no exit: the player keeps the previous room's exit position");
        return;
    }
    if (exits > 1) {
        checker->add(Severity::Warning, Rule::SeveralExits,
                     std::to_string(exits) + " exits; the game keeps only the last");
    }
    const std::string where = "the exit at " + point_text(exit->x, exit->y);
    const double x = exit->x;
    // Looks at x alone and so needs no geometry. The reach itself is excluded, so every x within
    // it is above x - EXIT_REACH and below x + EXIT_REACH. A lower bound of 100 allows no x up to
    // 100, and an upper bound of 601 allows 600 at most, which is not yet past 600: hence the + 1
    // on the right only.
    if (x - EXIT_REACH >= EXIT_LEFT_UP_TO && x + EXIT_REACH <= EXIT_RIGHT_AFTER + 1) {
        checker->add(Severity::Error, Rule::ExitNeverFires,
                     where + " can never fire: its reach lies wholly between x 100 and 600");
        return;
    }
    const ExitReach reach = reach_of(*checker, *exit);
    if (!reach.left && !reach.right) {
        checker->add(Severity::Error, Rule::ExitNeverFires,
                     where + " can never fire: the player's box fits nowhere within its reach "
                             "left of x 100 or right of x 600");
        return;
    }
    // With two levels, an exit that only leads to its own level reloads it.
    const bool leads_back = (level_index == 0 && !reach.right) || (level_index == 1 && !reach.left);
    // An exit reachable only from the left leads to level 0, and one reachable only from the right
    // to level 1. With LEVEL_UNKNOWN neither case applies, and no warning is given.
    if (leads_back) {
        checker->add(Severity::Warning, Rule::ExitLeadsBack,
                     where + " only leads back into level " + std::to_string(level_index));
    }
}

} // namespace

size_t Report::errors() const {
    return static_cast<size_t>(
        std::count_if(findings.begin(), findings.end(),
                      [](const Finding& f) { return f.severity == Severity::Error; }));
}

// Everything that is not an error counts as a warning, so a third severity would be counted here
// too.
size_t Report::warnings() const {
    return findings.size() - errors();
}

bool Report::has(Rule rule) const {
    return std::any_of(findings.begin(), findings.end(),
                       [rule](const Finding& f) { return f.rule == rule; });
}

// Only the part after the last slash counts, and it must match exactly: rooms/level1 gives 1,
// while level1.bak gives LEVEL_UNKNOWN.
uint32_t level_from_path(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name == "level0") {
        return 0;
    }
    if (name == "level1") {
        return 1;
    }
    return LEVEL_UNKNOWN;
}

// Needs only the size, so a file can be reported without having been read. The report's level
// stays as it was constructed.
Report check_oversized_level(uint64_t size) {
    Report report;
    report.findings.push_back({Severity::Error, Rule::FileTooLong,
                               "the file is " + std::to_string(size) +
                                   " bytes; the game and the editor refuse files "
                                   "longer than " +
                                   std::to_string(MAX_LEVEL_FILE_BYTES) +
                                   ", the longest the editor writes"});
    return report;
}

// A file that is too long is not a failure here: the outcome is FILE_DONE, bytes is empty and
// *size holds the file's length, so callers must compare *size with MAX_LEVEL_FILE_BYTES before
// they use the bytes. *size is set only once the file has been opened and measured.
FileOutcome read_level_file(const std::string& path, std::vector<uint8_t>* bytes, uint64_t* size) {
    bytes->clear();
    FileOutcome outcome = FILE_DONE;
    std::FILE* file = open_regular_file(path.c_str(), &outcome);
    if (file == nullptr) {
        return outcome;
    }
    struct stat info;
    // Measures the open file and not the path, so the size belongs to the very file that is read
    // below, even if the path is replaced meanwhile.
    if (fstat(fileno(file), &info) != 0 || info.st_size < 0) {
        std::fclose(file);
        return FILE_IO_ERROR;
    }
    *size = static_cast<uint64_t>(info.st_size);
    if (*size <= MAX_LEVEL_FILE_BYTES) {
        bytes->resize(static_cast<size_t>(*size));
        // What was really read counts, should the file shrink meanwhile.
        bytes->resize(std::fread(bytes->data(), 1, bytes->size(), file));
        *size = bytes->size();
        outcome = std::ferror(file) != 0 ? FILE_IO_ERROR : FILE_DONE;
    }
    std::fclose(file);
    return outcome;
}

Report check_level(const uint8_t* data, size_t size, uint32_t level_index) {
    if (size > MAX_LEVEL_FILE_BYTES) {
        return check_oversized_level(size);
    }
    Report report;
    // Static, so it is shared by all calls and keeps its contents between them: only one
    // check_level may run at a time.
    static Triangle terrain[TERRAIN_ROWS];
    // usable_count starts at 1, so that no row is asked about until the copy below has been made.
    Checker checker{&report, terrain, 1};
    if (!read_level(data, size, &checker)) {
        return report;
    }
    // A count beyond the Terrain is reported above; its rows are not worth
    // comparing pair by pair.
    if (report.level.rows.size() <= TERRAIN_ROWS) {
        check_neighbours(&checker);
        check_shapes(&checker);
    }
    check_tiles(&checker);

    // The geometry queries run on at most the rows a Terrain can hold.
    const auto& rows = report.level.rows;
    checker.usable_count = static_cast<uint32_t>(std::min<size_t>(rows.size(), TERRAIN_ROWS));
    // Goes over the whole table and not just the rows in use: the zeros wipe out triangles left by
    // an earlier call with a larger level.
    for (uint32_t row = 0; row < TERRAIN_ROWS; ++row) {
        for (int word = 0; word < TRIANGLE_WORDS; ++word) {
            terrain[row][word] = row < checker.usable_count ? rows[row][word] : 0;
        }
    }
    // The object, start and exit checks ask the terrain table, so they must come after the copy
    // above.
    check_objects(&checker);
    if (level_index == LEVEL_UNKNOWN) {
        checker.add(Severity::Warning, Rule::LevelNotKnown,
                    "the file is neither level0 nor level1: both start positions are checked, "
                    "their problems as warnings (give --level 0 or --level 1)");
        check_start(&checker, 0, Severity::Warning);
        check_start(&checker, 1, Severity::Warning);
    } else {
        // Any index other than LEVEL_UNKNOWN is used as it is to look up the start, so it must be
        // 0 or 1.
        check_start(&checker, level_index, Severity::Error);
    }
    check_exit(&checker, level_index);
    return report;
}

} // namespace level_check
