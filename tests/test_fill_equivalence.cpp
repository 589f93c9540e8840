// The tile fill, cell for cell, against a plain reference written from the
// fill table alone: the editor's fill_tiles (bounding-box indexed) and the
// straightforward scan it is measured against must give the reference's codes
// on random rooms, with the generator forced to the same sequence for every run.
#include "fill_tiles.h"
#include "fixtures/common/sample_rooms.h"
#include "gmath.h"
#include "terrain_functions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

using FillFunction = void (*)(TileColumn*, uint32_t, uint32_t, const Triangle*, uint32_t);

// ---- The reference ----------------------------------------------------------

// The table as written: the six probes P0..P5 as a string of 0 (solid) and 1
// (open), the first code and how many codes R may add (0: no draw).
struct ReferenceRow {
    const char* probes;
    int base;
    int draw;
};

const ReferenceRow REFERENCE_TABLE[] = {
    {"000000", 12, 7}, {"111001", 1, 4},  {"110000", 6, 5},  {"001111", 24, 4}, {"011000", 39, 0},
    {"010000", 40, 3}, {"111000", 44, 2}, {"100001", 47, 0}, {"100000", 48, 3}, {"110001", 52, 3},
};

bool reference_open(const Room& room, uint32_t x, uint32_t y) {
    const uint32_t count = room.triangle_count < TERRAIN_ROWS ? room.triangle_count : TERRAIN_ROWS;
    for (uint32_t k = 1; k < count; ++k) {
        if (in_triangle(room.terrain, k, x, y)) {
            return true;
        }
    }
    return false;
}

int reference_code(const Room& room, uint32_t column, uint32_t row) {
    const uint32_t x = 16 * column;
    const uint32_t y = 16 * row;
    const uint32_t probes[6][2] = {{x, y + 2},       {x + 16, y}, {x + 16, y + 8},
                                   {x + 16, y + 16}, {x, y + 16}, {x, y + 8}};
    char seen[7] = {};
    for (int p = 0; p < 6; ++p) {
        seen[p] = reference_open(room, probes[p][0], probes[p][1]) ? '1' : '0';
    }
    for (const ReferenceRow& entry : REFERENCE_TABLE) {
        if (std::strcmp(entry.probes, seen) == 0) {
            if (entry.draw == 0) {
                return entry.base;
            }
            return entry.base + static_cast<int>(gmath::random(entry.draw));
        }
    }
    return 0;
}

// Columns then rows, top to bottom, inside the room and the 80 x 60 map.
void reference_fill(TileColumn* tiles, uint32_t room_width, uint32_t room_height,
                    const Triangle* terrain, uint32_t triangle_count) {
    static Room room;
    std::memcpy(room.terrain, terrain, sizeof room.terrain);
    room.triangle_count = triangle_count;
    const uint32_t columns = room_width / 16 < 80 ? room_width / 16 : 80;
    const uint32_t rows = room_height / 16 < 60 ? room_height / 16 : 60;
    for (uint32_t column = 0; column < columns; ++column) {
        for (uint32_t row = 0; row < rows; ++row) {
            if (tiles[column][row] == 0) {
                tiles[column][row] = static_cast<uint8_t>(reference_code(room, column, row));
            }
        }
    }
}

// ---- The forced generator ---------------------------------------------------

// A fixed sequence that also yields the largest value now and then, where R(n)
// gives n itself. Counts its draws.
struct Sequence {
    uint32_t state;
    int draws;
};
Sequence sequence;

int next_in_sequence() {
    ++sequence.draws;
    sequence.state = sequence.state * 1103515245u + 12345u;
    if (sequence.draws % 97 == 0) {
        return 32767;
    }
    return static_cast<int>((sequence.state >> 16) & 32767);
}

class ForcedSequence : public ::testing::Test {
  protected:
    void SetUp() override { gmath::set_random_source(next_in_sequence); }
    void TearDown() override { gmath::set_random_source(nullptr); }
};

// ---- Random rooms -----------------------------------------------------------

struct FilledRoom {
    TileColumn tiles[TILE_COLUMNS];
    int draws;
};

// Runs one fill on a copy of the room's tiles from the start of the sequence.
void run_fill(const Room& room, FillFunction fill, FilledRoom* out) {
    std::memcpy(out->tiles, room.tiles, sizeof out->tiles);
    sequence = {12345, 0};
    fill(out->tiles, room.room_width, room.room_height, room.terrain, room.triangle_count);
    out->draws = sequence.draws;
}

// Some cells painted already (they must keep their codes), some on the
// outside of the room (they must stay as they are).
void paint_some_cells(Room* room, sample_rooms::Lcg* random) {
    const int painted = static_cast<int>(random->below(200));
    for (int i = 0; i < painted; ++i) {
        room->tiles[random->below(TILE_COLUMNS)][random->below(TILE_ROWS)] =
            static_cast<uint8_t>(1 + random->below(63));
    }
}

void set_row(Room* room, uint32_t row, const uint32_t (&words)[6]) {
    std::memcpy(room->terrain[row], words, sizeof words);
}

// Triangles laid over the cave anywhere: large, overlapping, past the room's
// edge, of zero area along a line, and with all three vertices in one point.
void add_stray_triangles(Room* room, sample_rooms::Lcg* random) {
    const uint32_t wanted = random->below(12);
    for (uint32_t i = 0; i < wanted && room->triangle_count < TERRAIN_ROWS; ++i) {
        const uint32_t row = room->triangle_count++;
        const uint32_t x = random->below(1400);
        const uint32_t y = random->below(1000);
        switch (random->below(4)) {
        case 0:
            set_row(room, row, {x, y, x + random->below(600), y + random->below(60), x, y + 300});
            break;
        case 1:
            set_row(room, row, {x, y, x + 40, y + 8, x + 80, y + 16});
            break;
        case 2:
            set_row(room, row, {x, y, x, y, x, y});
            break;
        default:
            set_row(room, row, {x, y, x + 17, y + 3, x + 5, y + 29});
            break;
        }
    }
}

// Sizes from the smallest room to the largest in steps of 16, and now and
// then one past the map's capacity.
void make_random_room(uint32_t seed, Room* room) {
    sample_rooms::Lcg random = {seed};
    sample_rooms::CaveShape shape;
    shape.room_width = 640 + 16 * random.below(41);
    shape.room_height = 480 + 16 * random.below(31);
    shape.cell = 16 * (1 + random.below(4));
    shape.jitter = shape.cell / 4 - 1;
    shape.triangles = 1 + random.below(TERRAIN_ROWS / 2);
    sample_rooms::make_cave_room(shape, seed, room);
    if (random.below(8) == 0) {
        room->room_width = MAX_ROOM_WIDTH + 16;
        room->room_height = MAX_ROOM_HEIGHT + 16;
    }
    add_stray_triangles(room, &random);
    paint_some_cells(room, &random);
}

constexpr uint32_t RANDOM_ROOMS = 24;

::testing::AssertionResult same_cells(const FilledRoom& expected, const FilledRoom& actual) {
    for (uint32_t column = 0; column < TILE_COLUMNS; ++column) {
        for (uint32_t row = 0; row < TILE_ROWS; ++row) {
            if (expected.tiles[column][row] != actual.tiles[column][row]) {
                return ::testing::AssertionFailure()
                       << "cell [" << column << "][" << row << "]: reference "
                       << int{expected.tiles[column][row]} << ", fill "
                       << int{actual.tiles[column][row]};
            }
        }
    }
    if (expected.draws != actual.draws) {
        return ::testing::AssertionFailure()
               << "reference drew " << expected.draws << " random numbers, fill " << actual.draws;
    }
    return ::testing::AssertionSuccess();
}

void expect_matches_reference_on_random_rooms(FillFunction fill) {
    static Room room;
    static FilledRoom expected;
    static FilledRoom actual;
    std::set<int> codes;
    for (uint32_t seed = 1; seed <= RANDOM_ROOMS; ++seed) {
        make_random_room(seed, &room);
        run_fill(room, reference_fill, &expected);
        run_fill(room, fill, &actual);
        EXPECT_TRUE(same_cells(expected, actual))
            << "room " << seed << ": " << room.room_width << " x " << room.room_height << ", "
            << room.triangle_count - 1 << " triangles";
        for (const TileColumn& column : expected.tiles) {
            codes.insert(column, column + TILE_ROWS);
        }
    }
    // The rooms must reach most of the table, or the comparison proves little.
    EXPECT_GE(codes.size(), 30u) << codes.size() << " distinct codes";
}

void expect_matches_reference_on_full_room(FillFunction fill) {
    static Room room;
    static FilledRoom expected;
    static FilledRoom actual;
    sample_rooms::make_cave_room(sample_rooms::FULL_ROOM, 1, &room);
    ASSERT_EQ(room.triangle_count, TERRAIN_ROWS);
    run_fill(room, reference_fill, &expected);
    run_fill(room, fill, &actual);
    EXPECT_TRUE(same_cells(expected, actual));
}

TEST_F(ForcedSequence, EditorFillMatchesReferenceOnRandomRooms) {
    expect_matches_reference_on_random_rooms(fill_tiles);
}

TEST_F(ForcedSequence, EditorFillMatchesReferenceOnFullRoomOf599Triangles) {
    expect_matches_reference_on_full_room(fill_tiles);
}

TEST_F(ForcedSequence, ScanningFillMatchesReferenceOnRandomRooms) {
    expect_matches_reference_on_random_rooms(fill_tiles_scanning);
}

TEST_F(ForcedSequence, ScanningFillMatchesReferenceOnFullRoomOf599Triangles) {
    expect_matches_reference_on_full_room(fill_tiles_scanning);
}

TEST_F(ForcedSequence, EditorFillMatchesReferenceOnShippedRooms) {
    static Room room;
    static FilledRoom expected;
    static FilledRoom actual;
    for (const char* path : {"resources/level0", "resources/level1"}) {
        ASSERT_TRUE(sample_rooms::load_room_file(path, &room)) << path;
        std::memset(room.tiles, 0, sizeof room.tiles);
        run_fill(room, reference_fill, &expected);
        run_fill(room, fill_tiles, &actual);
        EXPECT_TRUE(same_cells(expected, actual)) << path;
    }
}

} // namespace
