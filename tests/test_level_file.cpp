/*
 * Checks that rooms survive the trip to the level file and back, and that a refused file or room
 * changes nothing. Rooms go out either through save to a file called output or through encoding in
 * memory, and come back through load_terrain or, for bytes in memory, load_into. Most refusal
 * tests start from the small fixture room, damage one word or the length of its bytes, and compare
 * the target with a copy taken before the load. Random rooms then test the writer against the
 * reader, and the quick neighbour computation against the row-by-row one. Rooms are static and
 * shared between loop rounds, so each round must reset them first.
 */
#include "fixtures/common/temp_dir.h"

#include "level_file.h"
#include "level_fixture.h"
#include "room.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using fixture::read_file;

// Runs each test in a fresh empty working directory, where "output" lives.
class InTemporaryDirectory : public ::testing::Test {
  protected:
    // save_terrain and load_terrain take no path and work on output in the current directory, so
    // tests that use them need this member in place to keep from meeting each other's files.
    TempWorkingDir directory;
};

// Passes all the object slots; the free ones leave no record in the file. The result is false when
// the room breaks a limit or the file cannot be put in place.
bool save(const Room& room) {
    return save_terrain(room.terrain, room.triangle_count, room.room_width, room.room_height,
                        room.tiles, static_cast<int8_t>(room.tileset), room.objects, OBJECT_SLOTS);
}

// Runs the editor's reader on bytes in memory, which must outlive the call as the source only
// points at them. The tileset passes through a signed local that starts with the room's own value,
// so copying it back after a refused load leaves the room unchanged.
bool load_into(Room* room, const std::vector<uint8_t>& bytes) {
    ByteSource source;
    source.data = bytes.data();
    source.size = bytes.size();
    int8_t tileset = static_cast<int8_t>(room->tileset);
    const bool loaded =
        load_editor_level(&source, room->terrain, &room->triangle_count, &room->room_width,
                          &room->room_height, room->tiles, &tileset, room->objects);
    room->tileset = static_cast<uint8_t>(tileset);
    return loaded;
}

// The 1411 bytes are 12 of header, 4 rows of 36, 1 for the tileset, 41 * 30 tiles for a room of
// 656 x 480, and 2 object records of 12.
TEST_F(InTemporaryDirectory, WriterProducesTheExactFileLayout) {
    static Room room;
    fixture::small_room(&room);
    ASSERT_TRUE(save(room));
    const std::vector<uint8_t> expected = fixture::small_room_bytes();
    EXPECT_EQ(expected.size(), 1411u);
    EXPECT_EQ(read_file("output"), expected);
    // Neither the writer's partial file nor any other trace is left behind.
    EXPECT_NE(access("output.partial", F_OK), 0);
}

// With no rows and no objects only the header, the tileset byte and 40 * 30 tiles remain: 12 + 1 +
// 1200.
TEST_F(InTemporaryDirectory, EmptyRoomIs1213Bytes) {
    static Room room;
    room = Room();
    ASSERT_TRUE(save(room));
    const std::vector<uint8_t> bytes = read_file("output");
    ASSERT_EQ(bytes.size(), 1213u);
    EXPECT_EQ(bytes[8], 1); // triangle_count 1: the tileset byte follows the header
    EXPECT_EQ(bytes[12], 0);
}

TEST_F(InTemporaryDirectory, EditorReaderRoundTripFillsTheFirstSlots) {
    static Room saved;
    fixture::small_room(&saved);
    ASSERT_TRUE(save(saved));
    static Room loaded;
    loaded = Room();
    loaded.objects[5][0] = 1; // a slot the file does not reach keeps its object
    loaded.objects[5][1] = 77;
    ASSERT_TRUE(load_terrain(loaded.terrain, &loaded.triangle_count, &loaded.room_width,
                             &loaded.room_height, loaded.tiles,
                             reinterpret_cast<int8_t*>(&loaded.tileset), loaded.objects));
    EXPECT_EQ(loaded.room_width, 656u);
    EXPECT_EQ(loaded.room_height, 480u);
    EXPECT_EQ(loaded.triangle_count, 5u);
    EXPECT_EQ(loaded.tileset, 1);
    // Three vertices, then the neighbour words: rows 1 and 4 share an edge with row 2, and the
    // unused third word is 0.
    const uint32_t row2[9] = {100, 0, 100, 100, 0, 100, 1, 4, 0};
    EXPECT_EQ(std::memcmp(loaded.terrain[2], row2, sizeof row2), 0);
    EXPECT_EQ(loaded.tiles[0][0], 5);
    // The last cell of the 41 x 30 map, which shows that the tiles are read back in the order they
    // were written, right to the end.
    EXPECT_EQ(loaded.tiles[40][29], 63);
    EXPECT_EQ(loaded.tiles[41][0], 0); // outside the room: never saved
    const uint32_t slot0[3] = {1, 300, 200};
    const uint32_t slot1[3] = {2, 20, 400};
    EXPECT_EQ(std::memcmp(loaded.objects[0], slot0, sizeof slot0), 0);
    EXPECT_EQ(std::memcmp(loaded.objects[1], slot1, sizeof slot1), 0);
    // The file has two records, so loading fills slots 0 and 1 and leaves the rest alone: slot 2
    // is still free and slot 5 still holds what was put there before the load.
    EXPECT_EQ(loaded.objects[2][0], 0u);
    EXPECT_EQ(loaded.objects[5][1], 77u);
}

// Row 1 shares the edge from (100, 0) to (0, 100) with each of rows 2 to 5, four candidates for
// three words. It gets 2, 3 and 4, and row 5 is dropped.
TEST(LevelWriter, RecordsAtMostThreeNeighboursTheLowestFirst) {
    static Room room;
    room = Room();
    fixture::set_vertices(room.terrain, 1, 0, 0, 100, 0, 0, 100);
    for (uint32_t row = 2; row <= 5; ++row) {
        fixture::set_vertices(room.terrain, row, 100, 0, 100, 100, 0, 100);
    }
    // One past the last row, as row 0 is not used.
    room.triangle_count = 6;
    static uint8_t bytes[MAX_ENCODED_LEVEL];
    const size_t length = encode_level(room.terrain, room.triangle_count, 640, 480, room.tiles, 0,
                                       room.objects, OBJECT_SLOTS, bytes, sizeof bytes);
    ASSERT_GT(length, 0u);
    ByteSource source;
    source.data = bytes;
    source.size = length;
    static LevelBody body;
    ASSERT_TRUE(read_level_body(&source, &body));
    EXPECT_EQ(body.terrain[1][6], 2u);
    EXPECT_EQ(body.terrain[1][7], 3u);
    EXPECT_EQ(body.terrain[1][8], 4u);
    // The copies of one triangle share all three vertices: no neighbours of each other.
    EXPECT_EQ(body.terrain[2][6], 1u);
    EXPECT_EQ(body.terrain[2][7], 0u);
}

// A record counts only once all its 12 bytes are there: 11 bytes past the body give none, 12 give
// one, and 16 still give one. The incomplete tail does not make the load fail.
TEST(LevelReader, FileEndingInsideARecordKeepsTheWholeRecords) {
    const std::vector<uint8_t> full = fixture::small_room_bytes();
    struct Case {
        size_t cut;
        uint32_t records;
    };
    const Case cases[] = {
        {fixture::SMALL_ROOM_BODY_BYTES, 0},      {fixture::SMALL_ROOM_BODY_BYTES + 4, 0},
        {fixture::SMALL_ROOM_BODY_BYTES + 11, 0}, {fixture::SMALL_ROOM_BODY_BYTES + 12, 1},
        {fixture::SMALL_ROOM_BODY_BYTES + 16, 1}, {full.size(), 2},
    };
    for (const Case& c : cases) {
        static Room room;
        room = Room();
        const std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(c.cut));
        ASSERT_TRUE(load_into(&room, cut)) << c.cut;
        // Counts the slots with a kind other than 0. The room was reset before the load, so each
        // of them came from the file.
        uint32_t used = 0;
        for (const RoomObject& object : room.objects) {
            used += object[0] != 0 ? 1 : 0;
        }
        EXPECT_EQ(used, c.records) << c.cut;
    }
}

TEST(LevelReader, EveryCutBeforeTheObjectListIsRefusedWithTheRoomUnchanged) {
    const std::vector<uint8_t> full = fixture::small_room_bytes();
    static Room before;
    fixture::small_room(&before);
    before.room_width = 1280; // differs from the file in every part it could overwrite
    before.tileset = 0;
    before.tiles[2][2] = 44;
    static Room room;
    // Stops short of the full body length, because a file that ends right there is valid and just
    // has no objects.
    for (size_t cut = 0; cut < fixture::SMALL_ROOM_BODY_BYTES; ++cut) {
        room = before;
        const std::vector<uint8_t> part(full.begin(), full.begin() + static_cast<long>(cut));
        EXPECT_FALSE(load_into(&room, part)) << cut;
        ASSERT_TRUE(fixture::same_level(room, before)) << cut;
    }
}

using fixture::set_word;

// Each case overwrites one header word: the width at byte 0, the height at 4 or the row count at
// 8. 1296 and 976 are one tile over the limit, and the largest values would overflow a careless
// size computation.
TEST(LevelReader, FilesBreakingTheLimitsAreRefusedWhole) {
    struct Case {
        const char* name;
        size_t offset;
        uint32_t value;
    };
    const Case cases[] = {
        {"no row count", 8, 0},
        {"601 rows", 8, 601},
        {"rows beyond any file", 8, 0xFFFFFFFFu},
        {"wider than 1280", 0, 1296},
        {"higher than 960", 4, 976},
        {"huge width", 0, 0x80000000u},
    };
    static Room before;
    fixture::small_room(&before);
    static Room room;
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = fixture::small_room_bytes();
        set_word(&bytes, c.offset, c.value);
        // As long as a file may be, so that only the limit can refuse it.
        bytes.resize(MAX_LEVEL_FILE_BYTES, 0);
        room = before;
        EXPECT_FALSE(load_into(&room, bytes)) << c.name;
        EXPECT_TRUE(fixture::same_level(room, before)) << c.name;
    }
    std::vector<uint8_t> bad_tileset = fixture::small_room_bytes();
    // The tileset byte follows the header and the four rows, at byte 156. Only 0 and 1 are
    // accepted.
    bad_tileset[12 + 36 * 4] = 2;
    room = before;
    EXPECT_FALSE(load_into(&room, bad_tileset));
    EXPECT_TRUE(fixture::same_level(room, before));
}

// The words of row `row` (1-based) in small_room_bytes.
size_t neighbour_offset(uint32_t row, int word) {
    // Rows count from 1 but the first lies directly after the header, hence row - 1. Word 1 of row
    // 2 is at 12 + 36 + 4 * 7 = 76.
    return HEADER_BYTES + ROW_BYTES * (row - 1) + 4 * (NEIGHBOUR_WORD + word);
}

// The reader holds the stored words to exactly what the writer would compute, so a single changed
// word is enough for a refusal. With word 0 of row 2 set to 4 the row lists 4 twice; with word 2
// of row 1 set to 2 it lists 2, 0, 2.
TEST(LevelReader, NeighbourWordsTheWriterWouldNotWriteAreRefused) {
    struct Case {
        const char* name;
        uint32_t row;
        int word;
        uint32_t value;
    };
    // small_room_bytes: row 1 lists 2; row 2 lists 1 and 4; row 4 lists 2.
    const Case cases[] = {
        {"the row count", 2, 0, 5},
        {"far beyond the rows", 2, 1, 0xFFFFFFFFu},
        {"a neighbour left out", 2, 1, 0},
        {"a row listing itself", 3, 0, 3},
        {"a copy listing its copy", 1, 1, 4},
        {"a row sharing one vertex", 3, 0, 2},
        {"a neighbour listed twice", 2, 0, 4},
        {"a neighbour after a zero", 1, 2, 2},
    };
    static Room before;
    fixture::small_room(&before);
    static Room room;
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = fixture::small_room_bytes();
        set_word(&bytes, neighbour_offset(c.row, c.word), c.value);
        room = before;
        EXPECT_FALSE(load_into(&room, bytes)) << c.name;
        EXPECT_TRUE(fixture::same_level(room, before)) << c.name;
    }
}

// A small generator of its own, so runs repeat: next(limit) is below limit.
struct Lcg {
    // Advances with each call, so the values depend on the order of calls; adding a draw to a test
    // changes all the rooms after it.
    uint32_t seed;
    // The product wraps at 32 bits. The low 8 bits are dropped because they repeat after short
    // cycles in a generator like this. From seed 12345 the first step gives 3554416254, so
    // next(41) is 13884438 % 41 = 34. A limit of 0 would divide by zero.
    uint32_t operator()(uint32_t limit) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % limit;
    }
};

// Rooms as an author might build them: vertices on a coarse grid, so that
// rows share edges, vertices, or all three (copies), and some collapse to a
// line (never to a point, which the editor cannot place); every one the
// writer saves must load back as it was.
TEST(LevelReader, EveryRoomTheWriterSavesLoadsBack) {
    static Room room;
    static Room loaded;
    Lcg next{12345};
    for (int trial = 0; trial < 200; ++trial) {
        room = Room();
        room.room_width = MIN_ROOM_WIDTH + TILE_SIZE * next(41);
        room.room_height = MIN_ROOM_HEIGHT + TILE_SIZE * next(31);
        // Every fourth trial fills the terrain to its last row; the others have from 0 to 59 rows,
        // so a room without any triangle can come up too.
        room.triangle_count = 1 + (trial % 4 == 0 ? MAX_TRIANGLE_COUNT - 1 : next(60));
        // From 2 to 7 steps each way. So few points for so many vertices make shared edges and
        // copies common.
        const uint32_t grid = 2 + next(6);
        for (uint32_t row = 1; row < room.triangle_count; ++row) {
            // Draws the row again while its three vertices are one point, as the writer would
            // refuse the room. The grid has at least four points, so another draw can succeed.
            do {
                for (int word = 0; word < NEIGHBOUR_WORD; word += 2) {
                    // The largest value is (grid - 1) * (MAX_ROOM_WIDTH / grid), which stays below
                    // the reader's limit. It may lie beyond this room's own width, which the
                    // reader allows.
                    room.terrain[row][word] = next(grid) * (MAX_ROOM_WIDTH / grid);
                    room.terrain[row][word + 1] = next(grid) * (MAX_ROOM_HEIGHT / grid);
                }
            } while (vertices_coincide(room.terrain[row]));
        }
        room.tileset = static_cast<uint8_t>(next(2));
        // The one object may sit in any slot, but loading puts it in the first.
        room.objects[next(OBJECT_SLOTS)][0] = OBJECT_ENEMY_DOG;
        const std::vector<uint8_t> bytes = fixture::encoded(room);
        ASSERT_FALSE(bytes.empty());
        loaded = Room();
        ASSERT_TRUE(load_into(&loaded, bytes)) << "trial " << trial;
        // Compares encoded bytes and not the two rooms, because the object can have changed its
        // slot on the way while the file stays the same.
        EXPECT_EQ(fixture::encoded(loaded), bytes) << "trial " << trial;
    }
}

// The fast computation against the row-by-row reference, on rooms full of
// copies, shared vertices and rows collapsed to a line or a point.
TEST(NeighbourWords, EveryRowAtOnceMatchesRowByRow) {
    static Room room;
    static NeighbourWords fast[TERRAIN_ROWS];
    Lcg next{777};
    for (int trial = 0; trial < 300; ++trial) {
        room = Room();
        room.triangle_count = 1 + (trial % 3 == 0 ? MAX_TRIANGLE_COUNT - 1 : next(40));
        // From 1 to 5 points each way. With 1 all the vertices coincide and each row is a single
        // point.
        const uint32_t grid = 1 + next(5);
        for (uint32_t row = 1; row < room.triangle_count; ++row) {
            for (int word = 0; word < NEIGHBOUR_WORD; ++word) {
                // In every fifth trial the coordinates start at 0xFFFFFFF0, near the top of the
                // 32-bit range. At most 4 is added, so they do not wrap, but code that packs or
                // shortens coordinates would mix them up.
                room.terrain[row][word] = trial % 5 == 1 ? 0xFFFFFFF0u + next(grid) : next(grid);
            }
        }
        all_neighbour_words(room.terrain, room.triangle_count, fast);
        for (uint32_t row = 1; row < room.triangle_count; ++row) {
            // neighbour_words looks up one row at a time and serves as the reference; the order of
            // the words must match too, not just the set of neighbours.
            uint32_t reference[3];
            neighbour_words(room.terrain, room.triangle_count, row, reference);
            for (int word = 0; word < 3; ++word) {
                ASSERT_EQ(fast[row][word], reference[word]) << trial << " row " << row;
            }
        }
    }
}

// The words loaded from the file are compared with words computed afresh from the loaded vertices.
// Like the other uses of these paths, this needs resources in the working directory.
TEST(LevelReader, ShippedLevelsLoadAndKeepTheirNeighbourWords) {
    for (const char* path : {"resources/level0", "resources/level1"}) {
        const std::vector<uint8_t> bytes = read_file(path);
        static Room room;
        room = Room();
        ASSERT_TRUE(load_into(&room, bytes)) << path;
        for (uint32_t row = 1; row < room.triangle_count; ++row) {
            uint32_t expected[3];
            neighbour_words(room.terrain, room.triangle_count, row, expected);
            for (int word = 0; word < 3; ++word) {
                EXPECT_EQ(room.terrain[row][NEIGHBOUR_WORD + word], expected[word]) << path;
            }
        }
    }
}

TEST(LevelReader, EditorTakesAtMostAHundredRecords) {
    std::vector<uint8_t> bytes = fixture::small_room_bytes();
    // Cuts off the fixture's own two records, so that record i of the loop is also the i-th in the
    // file.
    bytes.resize(fixture::SMALL_ROOM_BODY_BYTES);
    for (uint32_t i = 0; i < 130; ++i) {
        fixture::put_word(&bytes, 1);
        fixture::put_word(&bytes, i);
        fixture::put_word(&bytes, 2 * i);
    }
    static Room room;
    room = Room();
    ASSERT_TRUE(load_into(&room, bytes));
    // Record i is (i, 2 * i), so (99, 198) in the last slot shows that the first hundred were kept
    // in order and the 30 after them did not overwrite any.
    EXPECT_EQ(room.objects[99][1], 99u);
    EXPECT_EQ(room.objects[99][2], 198u);
}

// Even words are x, up to 1280, and odd words y, up to 960, both limits included. They belong to
// the largest possible room, not to this file's own 656 x 480.
TEST(LevelReader, VerticesBeyondTheLargestRoomAreRefused) {
    struct Case {
        size_t word;
        uint32_t value;
        bool accepted;
    };
    const Case cases[] = {
        {0, 1280, true}, {0, 1281, false},        {1, 960, true},
        {1, 961, false}, {4, 4000000000u, false}, {5, 0xFFFFFFFFu, false},
    };
    static Room before;
    fixture::small_room(&before);
    static Room room;
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = fixture::small_room_bytes();
        // Row 3 lists no neighbours, so moving one of its vertices can leave the neighbour words
        // right, and the accepted cases are not refused for those instead.
        set_word(&bytes, 12 + 36 * 2 + 4 * c.word, c.value); // row 3
        room = before;
        EXPECT_EQ(load_into(&room, bytes), c.accepted) << c.word << " = " << c.value;
        if (!c.accepted) {
            EXPECT_TRUE(fixture::same_level(room, before)) << c.word << " = " << c.value;
        }
    }
}

// A record out of range is passed over without failing the load, and it leaves no gap: the second
// and fourth records end up in slots 0 and 1. The corner (1280, 960) is still within the limits.
TEST(LevelReader, ObjectsBeyondTheLargestRoomAreSkippedWhole) {
    std::vector<uint8_t> bytes = fixture::small_room_bytes();
    bytes.resize(fixture::SMALL_ROOM_BODY_BYTES);
    const uint32_t records[][3] = {
        {1, 1281, 10},
        {2, 40, 50},
        {1, 10, 0xFFFFFFFFu},
        {1, 1280, 960},
    };
    for (const auto& record : records) {
        for (uint32_t word : record) {
            fixture::put_word(&bytes, word);
        }
    }
    static Room room;
    room = Room();
    ASSERT_TRUE(load_into(&room, bytes));
    const uint32_t slot0[3] = {2, 40, 50};
    const uint32_t slot1[3] = {1, 1280, 960};
    EXPECT_EQ(std::memcmp(room.objects[0], slot0, sizeof slot0), 0);
    EXPECT_EQ(std::memcmp(room.objects[1], slot1, sizeof slot1), 0);
    EXPECT_EQ(room.objects[2][0], 0u);
}

// A row on a line has no area but still has an edge, and is kept; only three equal vertices are
// refused. The fixture's table says which outcome each set of vertices should have.
TEST(LevelReader, RowsOfOnePointAreRefusedAndRowsOnALineKept) {
    static Room before;
    fixture::small_room(&before);
    static Room room;
    for (const fixture::RowVertices& c : fixture::ROW_3_VERTICES) {
        room = before;
        EXPECT_EQ(load_into(&room, fixture::small_room_bytes_with_row_3(c.vertices)), c.accepted)
            << c.name;
        if (!c.accepted) {
            EXPECT_TRUE(fixture::same_level(room, before)) << c.name;
        }
    }
}

TEST(LevelWriter, ARowOfOnePointIsNotWritten) {
    static Room room;
    fixture::small_room(&room);
    fixture::set_vertices(room.terrain, 3, 7, 9, 7, 9, 7, 9);
    EXPECT_TRUE(fixture::encoded(room).empty());
    // One vertex moved by 1 turns the point at (7, 9) into a line to (8, 9), and the same room can
    // be written again.
    fixture::set_vertices(room.terrain, 3, 7, 9, 7, 9, 8, 9);
    EXPECT_FALSE(fixture::encoded(room).empty());
}

// The longest room the writer makes: every row, the largest tile map and a
// record in every object slot.
void largest_room(Room* room) {
    *room = Room();
    // The size in tiles, the number of rows and the number of used slots decide the file's length;
    // the vertices only have to be acceptable to the writer.
    room->room_width = MAX_ROOM_WIDTH;
    room->room_height = MAX_ROOM_HEIGHT;
    room->triangle_count = MAX_TRIANGLE_COUNT;
    for (uint32_t row = 1; row < room->triangle_count; ++row) {
        // Each row must have at least two different points, or the writer would refuse the room.
        fixture::set_vertices(room->terrain, row, row, 0, row + 1, 0, row, 10);
    }
    for (uint32_t slot = 0; slot < OBJECT_SLOTS; ++slot) {
        // A slot left free would not be written, so each gets a kind to make its 12 bytes count.
        room->objects[slot][0] = OBJECT_ENEMY_DOG;
        room->objects[slot][1] = slot;
    }
}

// 12 of header, 599 rows of 36, 1 for the tileset, 80 * 60 tiles and 100 records of 12 make 27577.
// The full-length file must load first, so that the added bytes are the one reason for the
// refusals after it.
TEST(LevelReader, FilesLongerThanTheWriterMakesAreRefused) {
    static Room largest;
    largest_room(&largest);
    const std::vector<uint8_t> bytes = fixture::encoded(largest);
    ASSERT_EQ(bytes.size(), MAX_LEVEL_FILE_BYTES);
    EXPECT_EQ(MAX_LEVEL_FILE_BYTES, 27577u);
    static Room before;
    fixture::small_room(&before);
    static Room room;
    room = before;
    ASSERT_TRUE(load_into(&room, bytes));
    // One stray byte, one whole further record, and a length far past the limit.
    for (size_t extra : {1u, 12u, 300000u}) {
        std::vector<uint8_t> longer = bytes;
        longer.resize(bytes.size() + extra, 0);
        room = before;
        EXPECT_FALSE(load_into(&room, longer)) << extra;
        EXPECT_TRUE(fixture::same_level(room, before)) << extra;
    }
}

// An open file is judged by its size on the disk, before a byte of it is read.
TEST_F(InTemporaryDirectory, AnOutputLongerThanTheWriterMakesIsRefusedUnread) {
    std::vector<uint8_t> bytes = fixture::small_room_bytes();
    bytes.resize(MAX_LEVEL_FILE_BYTES + 1, 0);
    directory.write("output", bytes);
    std::FILE* file = std::fopen("output", "rb");
    ASSERT_NE(file, nullptr);
    ByteSource source;
    source.file = file;
    static LevelBody body;
    EXPECT_FALSE(read_level_body(&source, &body));
    // The position is still at the start, so the size was found without consuming anything from
    // the stream.
    EXPECT_EQ(std::ftell(file), 0);
    std::fclose(file);
    static Room room;
    fixture::small_room(&room);
    // Makes the room differ from the file's first tile, which is 5, so that even a partly applied
    // load would show.
    room.tiles[0][0] = 44;
    static Room before;
    before = room;
    int8_t tileset = 1;
    // Starts as success, so FILE_DAMAGED can only have come from the call.
    FileOutcome outcome = FILE_DONE;
    EXPECT_FALSE(load_terrain(room.terrain, &room.triangle_count, &room.room_width,
                              &room.room_height, room.tiles, &tileset, room.objects, &outcome));
    EXPECT_EQ(outcome, FILE_DAMAGED);
    EXPECT_TRUE(fixture::same_level(room, before));
    // One byte less is exactly the limit, and the same content then loads: it was the length alone
    // that was refused.
    bytes.resize(MAX_LEVEL_FILE_BYTES);
    directory.write("output", bytes);
    EXPECT_TRUE(load_terrain(room.terrain, &room.triangle_count, &room.room_width,
                             &room.room_height, room.tiles, &tileset, room.objects));
}

// The fresh directory has no output. The tileset is a separate variable here, so the comparison
// covers the rest of the level.
TEST_F(InTemporaryDirectory, MissingFileLeavesTheRoomAsItWas) {
    static Room room;
    fixture::small_room(&room);
    static Room before;
    before = room;
    int8_t tileset = 1;
    EXPECT_FALSE(load_terrain(room.terrain, &room.triangle_count, &room.room_width,
                              &room.room_height, room.tiles, &tileset, room.objects));
    EXPECT_TRUE(fixture::same_level(room, before));
}

TEST_F(InTemporaryDirectory, WriterThatCannotCreateOutputChangesNothing) {
    static Room room;
    fixture::small_room(&room);
    // A directory under the name output can neither be opened for writing nor be replaced by a
    // file, so saving has to fail, even when the tests run with full rights.
    ASSERT_EQ(mkdir("output", 0755), 0);
    EXPECT_FALSE(save(room));
    struct stat info;
    ASSERT_EQ(stat("output", &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The failed save must also clean up its partial file.
    EXPECT_NE(access("output.partial", F_OK), 0);
}

TEST_F(InTemporaryDirectory, RoomBeyondTheLimitsKeepsTheSavedFile) {
    static Room room;
    fixture::small_room(&room);
    ASSERT_TRUE(save(room));
    room.room_width = 1296;
    EXPECT_FALSE(save(room));
    // The width is put back before the row count is broken, so that each of the two refusals has a
    // single cause.
    room.room_width = 656;
    room.triangle_count = 601;
    EXPECT_FALSE(save(room));
    // After both refusals the file still holds the first save byte for byte, so a room over the
    // limits costs the author nothing already saved.
    EXPECT_EQ(read_file("output"), fixture::small_room_bytes());
}

} // namespace
