// The level checker: the shipped rooms pass, and each kind of broken file is
// caught for its own reason.
#include "fixtures/common/temp_dir.h"
#include "level_check.h"
#include "level_file.h"
#include "level_fixture.h"
#include "room.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>
#include <vector>

namespace {

using level_check::Report;
using level_check::Rule;
using level_check::Severity;

// Copies only the six coordinate words, so the row's neighbour words stay as they were in the
// Room; the encoded file gets its neighbour words from the vertices. Row 0 holds no triangle, so
// callers count from 1.
void set_triangle_row(Room* room, uint32_t row, uint32_t x1, uint32_t y1, uint32_t x2, uint32_t y2,
                      uint32_t x3, uint32_t y3) {
    const uint32_t words[6] = {x1, y1, x2, y2, x3, y3};
    std::memcpy(room->terrain[row], words, sizeof words);
    // The count is one more than the highest row in use: with rows 1 and 2 set it is 3. Taking the
    // maximum lets a case rewrite row 1 later without dropping row 2 from the file.
    room->triangle_count = std::max(room->triangle_count, row + 1);
}

// Replaces whatever the slot held. The cases rely on this: slot 0 is the exit and slot 1 the dog
// in open_room, so writing to those moves or removes them, while slot 2 adds a further object.
void set_object(Room* room, uint32_t slot, uint32_t kind, uint32_t x, uint32_t y) {
    room->objects[slot][0] = kind;
    room->objects[slot][1] = x;
    room->objects[slot][2] = y;
}

// A 640 x 480 level 1 that is all open space: two triangles, the exit at the
// bottom-left corner, the dog on the floor.
void open_room(Room* room) {
    *room = Room();
    // Both rows have the diagonal from (640, 0) to (0, 480) as an edge, so each is the other's one
    // neighbour, and together they cover the room's full width and height.
    set_triangle_row(room, 1, 0, 0, 640, 0, 0, 480);
    set_triangle_row(room, 2, 640, 0, 640, 480, 0, 480);
    set_object(room, 0, OBJECT_GO_TO_ROOM, 40, 457);
    set_object(room, 1, OBJECT_ENEMY_DOG, 300, 467);
}

using fixture::encoded;

// Overwrites four bytes in place, low byte first, as the file stores its words. It does not
// lengthen the vector, so offset + 4 must lie within it.
void put_word(std::vector<uint8_t>* bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        (*bytes)[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Byte offsets in the file of open_room.
constexpr size_t COUNT_WORD = 8;
// Past the 12 header bytes and the six vertex words of row 1, at byte 36. In the open room this
// word is 2, the row across the diagonal.
constexpr size_t FIRST_NEIGHBOUR_WORD = 12 + 6 * 4;
// Two rows of nine words, 36 bytes each, follow the header, which puts the tileset at byte 84.
// This holds only while the room has exactly two rows, so a case that adds a row must not use it.
constexpr size_t TILESET_BYTE = 12 + 2 * 36;

// The level defaults to 1 because open_room is laid out for that level's start and exit side.
// Tests of other levels have to pass theirs.
Report check(const std::vector<uint8_t>& bytes, uint32_t level = 1) {
    return level_check::check_level(bytes.data(), bytes.size(), level);
}

// A file that cannot be opened gives an empty vector rather than an error, so callers must check
// for that before trusting a comparison.
std::vector<uint8_t> read_file(const char* path) {
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first iterator keep the compiler from reading such an
    // expression as a function declaration.
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
}

// Joins the findings' messages, one to a line, so that a failed expectation shows what the checker
// did report instead of just a count.
std::string listing(const Report& report) {
    std::string text;
    for (const auto& finding : report.findings) {
        text += finding.message + "\n";
    }
    return text;
}

// The paths are relative, so the test must run from the directory that holds resources. The level
// comes from each file's name, since the start and the proper exit side differ between the two
// levels.
TEST(LevelCheck, ShippedRoomsHaveNothingToReport) {
    for (const char* path : {"resources/level0", "resources/level1"}) {
        const std::vector<uint8_t> bytes = read_file(path);
        ASSERT_FALSE(bytes.empty()) << path;
        const Report report = check(bytes, level_check::level_from_path(path));
        EXPECT_TRUE(report.findings.empty()) << path << ":\n" << listing(report);
    }
}

// The tables below change one thing in this room and look for one rule. That proves something only
// if the unchanged room yields no findings, which is what this test pins down.
TEST(LevelCheck, TheOpenFixtureRoomIsClean) {
    static Room room;
    open_room(&room);
    const Report report = check(encoded(room));
    EXPECT_TRUE(report.findings.empty()) << listing(report);
}

// A case can step in at two points. change_room runs before encoding, so neighbour words still fit
// the altered triangles; change_bytes runs on the finished file, for states the writer refuses or
// would compute correctly by itself.
struct BrokenCase {
    const char* name;
    std::function<void(Room*)> change_room;
    std::function<void(std::vector<uint8_t>*)> change_bytes;
    Rule expected;
};

// A case may set off further rules besides its own, as moving the open space can also strand the
// exit or the dog. So the test asks that the expected rule is among the findings as an error, not
// that it is the only one.
TEST(LevelCheck, EachBrokenFileFailsForItsOwnReason) {
    const auto none_room = [](Room*) {};
    const auto none_bytes = [](std::vector<uint8_t>*) {};
    // Limits are passed by the smallest step: 601 for a count that may be 600, 1296 for a width of
    // at most 1280, 464 for a height of at least 480, tileset 2 where 0 and 1 exist.
    const BrokenCase cases[] = {
        {"no rows at all", none_room, [](auto* b) { put_word(b, COUNT_WORD, 0); },
         Rule::TriangleCountOutOfRange},
        {"more rows than a Terrain holds", none_room, [](auto* b) { put_word(b, COUNT_WORD, 601); },
         Rule::TriangleCountOutOfRange},
        {"wider than the tile map", none_room, [](auto* b) { put_word(b, 0, 1296); },
         Rule::RoomTooLarge},
        {"lower than the view", [](Room* r) { r->room_height = 464; }, none_bytes,
         Rule::RoomTooSmall},
        {"a third tileset", none_room, [](auto* b) { (*b)[TILESET_BYTE] = 2; },
         Rule::UnknownTileset},
        {"a neighbour beyond the last row", none_room,
         [](auto* b) { put_word(b, FIRST_NEIGHBOUR_WORD, 9); }, Rule::NeighbourOutOfRange},
        {"a neighbour word that forgets the shared edge", none_room,
         [](auto* b) { put_word(b, FIRST_NEIGHBOUR_WORD, 0); }, Rule::NeighbourMismatch},
        {"a triangle of three points on a line",
         [](Room* r) { set_triangle_row(r, 3, 0, 0, 10, 0, 20, 0); }, none_bytes, Rule::ZeroArea},
        {"three triangles on one edge",
         [](Room* r) { set_triangle_row(r, 3, 640, 0, 0, 480, 640, 480); }, none_bytes,
         Rule::EdgeSharedByMany},
        {"a vertex in the middle of another triangle's edge",
         [](Room* r) {
             // Rows 2 and 3 now meet at (320, 240), the middle of row 1's edge from (640, 0) to
             // (0, 480). Each covers half of that edge, so neither shares it whole with row 1.
             set_triangle_row(r, 2, 640, 0, 640, 480, 320, 240);
             set_triangle_row(r, 3, 640, 480, 0, 480, 320, 240);
         },
         none_bytes, Rule::TJunction},
        {"a tile code past the strip", [](Room* r) { r->tiles[3][3] = 64; }, none_bytes,
         Rule::UnknownTileCode},
        {"cut short inside the tiles", none_room, [](auto* b) { b->resize(TILESET_BYTE + 100); },
         Rule::FileTooShort},
        {"cut short inside the header", none_room, [](auto* b) { b->resize(10); },
         Rule::FileTooShort},
        {"the start in rock",
         [](Room* r) {
             // The open space shrinks to x from 320 to 640, leaving the left half, where level 1
             // starts, as rock.
             set_triangle_row(r, 1, 320, 0, 640, 0, 320, 480);
             set_triangle_row(r, 2, 640, 0, 640, 480, 320, 480);
         },
         none_bytes, Rule::StartNotOpen},
        {"nothing under the start",
         [](Room* r) {
             // The triangles run down to y 2000 while the room's height stays 480, so the open
             // space goes on through the bottom edge and nothing stops a fall.
             set_triangle_row(r, 1, 0, 0, 640, 0, 0, 2000);
             set_triangle_row(r, 2, 640, 0, 640, 2000, 0, 2000);
         },
         none_bytes, Rule::StartFallsOutOfRoom},
        {"the start within the exit's reach",
         [](Room* r) { set_object(r, 0, OBJECT_GO_TO_ROOM, 30, 190); }, none_bytes,
         Rule::StartNearExit},
        {"the dog half in the floor", [](Room* r) { set_object(r, 1, OBJECT_ENEMY_DOG, 300, 470); },
         none_bytes, Rule::DogNotOpen},
        {"an exit in the middle of the room",
         [](Room* r) { set_object(r, 0, OBJECT_GO_TO_ROOM, 350, 457); }, none_bytes,
         Rule::ExitNeverFires},
        {"an exit whose reach is all rock",
         [](Room* r) {
             // Open space begins at y 100 here, and the exit moves up to (40, 40), well inside the
             // rock above it.
             set_triangle_row(r, 1, 0, 100, 640, 100, 0, 480);
             set_triangle_row(r, 2, 640, 100, 640, 480, 0, 480);
             set_object(r, 0, OBJECT_GO_TO_ROOM, 40, 40);
         },
         none_bytes, Rule::ExitNeverFires},
        {"an object outside the room",
         [](Room* r) { set_object(r, 2, OBJECT_ENEMY_DOG, 900, 100); }, none_bytes,
         Rule::ObjectOutsideRoom},
        {"a row of one point", none_room,
         [](auto* b) {
             // Sets all three corners of row 1 to (50, 50). This is done on the bytes because the
             // writer gives no file for a room with such a row.
             for (size_t word = 0; word < 6; ++word) {
                 put_word(b, HEADER_BYTES + 4 * word, 50);
             }
         },
         Rule::PointRow},
        {"longer than the editor writes", none_room,
         [](auto* b) { b->resize(MAX_LEVEL_FILE_BYTES + 1, 0); }, Rule::FileTooLong},
    };
    static Room room;
    for (const BrokenCase& c : cases) {
        open_room(&room);
        c.change_room(&room);
        std::vector<uint8_t> bytes = encoded(room);
        // Encoding gives an empty vector for a room the writer refuses. Stopping here keeps
        // change_bytes from indexing into nothing.
        ASSERT_FALSE(bytes.empty()) << c.name;
        c.change_bytes(&bytes);
        const Report report = check(bytes);
        EXPECT_GT(report.errors(), 0u) << c.name;
        // Both the rule and its severity must match within one finding; a warning of the expected
        // rule beside an error of another does not count.
        const bool found = std::any_of(
            report.findings.begin(), report.findings.end(), [&](const level_check::Finding& f) {
                return f.rule == c.expected && f.severity == Severity::Error;
            });
        EXPECT_TRUE(found) << c.name << ":\n" << listing(report);
    }
}

// Like BrokenCase, with the level added, because which side an exit should be on and whether the
// level is known depend on it.
struct WarningCase {
    const char* name;
    std::function<void(Room*)> change_room;
    std::function<void(std::vector<uint8_t>*)> change_bytes;
    uint32_t level;
    Rule expected;
};

// Things an author should know about that still make a playable file.
TEST(LevelCheck, DoubtfulFilesOnlyWarn) {
    const auto none_room = [](Room*) {};
    const auto none_bytes = [](std::vector<uint8_t>*) {};
    const WarningCase cases[] = {
        {"two dogs", [](Room* r) { set_object(r, 2, OBJECT_ENEMY_DOG, 500, 467); }, none_bytes, 1,
         Rule::SeveralDogs},
        {"two exits", [](Room* r) { set_object(r, 2, OBJECT_GO_TO_ROOM, 30, 420); }, none_bytes, 1,
         Rule::SeveralExits},
        {"no exit", [](Room* r) { set_object(r, 0, OBJECT_FREE, 0, 0); }, none_bytes, 1,
         Rule::NoExit},
        {"an object of no known kind", [](Room* r) { set_object(r, 2, 7, 100, 100); }, none_bytes,
         1, Rule::UnknownObjectKind},
        {"a record cut short", none_room,
         [](auto* b) {
             // Six bytes are half of a 12-byte record: the whole kind word and the first two bytes
             // of x.
             b->insert(b->end(), {1, 0, 0, 0, 5, 0});
         },
         1, Rule::PartialObjectRecord},
        {"level 1's exit only on the right side",
         [](Room* r) { set_object(r, 0, OBJECT_GO_TO_ROOM, 620, 457); }, none_bytes, 1,
         Rule::ExitLeadsBack},
        {"level 0's exit only on the left side",
         [](Room* r) {
             // Widened to 1280 so that level 0's start at x 1004 lies inside, with both triangles
             // stretched to match. The exit stays at x 40, now on the wrong side for this level.
             r->room_width = 1280;
             set_triangle_row(r, 1, 0, 0, 1280, 0, 0, 480);
             set_triangle_row(r, 2, 1280, 0, 1280, 480, 0, 480);
         },
         none_bytes, 0, Rule::ExitLeadsBack},
        {"overlapping triangles",
         [](Room* r) { set_triangle_row(r, 3, 100, 100, 200, 100, 100, 200); }, none_bytes, 1,
         Rule::OverlappingTriangles},
        {"a file of no known level", none_room, none_bytes, level_check::LEVEL_UNKNOWN,
         Rule::LevelNotKnown},
    };
    static Room room;
    for (const WarningCase& c : cases) {
        open_room(&room);
        c.change_room(&room);
        std::vector<uint8_t> bytes = encoded(room);
        c.change_bytes(&bytes);
        const Report report = check(bytes, c.level);
        // Having no errors at all is what makes the expected finding a warning, since has looks
        // only for the rule.
        EXPECT_EQ(report.errors(), 0u) << c.name << ":\n" << listing(report);
        EXPECT_TRUE(report.has(c.expected)) << c.name << ":\n" << listing(report);
    }
}

// The severity of one finding depends on how sure the level is. The same bytes give a warning when
// either start might apply, and an error once level 0 is named.
TEST(LevelCheck, UnknownLevelChecksBothStartsAsWarnings) {
    static Room room;
    open_room(&room);
    // Level 0's start (1004, 180) lies outside this 640-wide room.
    const Report report = check(encoded(room), level_check::LEVEL_UNKNOWN);
    EXPECT_EQ(report.errors(), 0u);
    EXPECT_TRUE(report.has(Rule::StartNotOpen));
    const Report as_level_zero = check(encoded(room), 0);
    EXPECT_TRUE(as_level_zero.has(Rule::StartNotOpen));
    EXPECT_GT(as_level_zero.errors(), 0u);
}

// Only the last part of the path counts, and it must match whole: level10 is not level 1, and a
// directory called level0 says nothing about the file in it.
TEST(LevelCheck, LevelIsTakenFromTheFileName) {
    const struct {
        const char* path;
        uint32_t level;
    } cases[] = {
        {"resources/level0", 0},
        {"level1", 1},
        {"/tmp/x/level1", 1},
        {"output", level_check::LEVEL_UNKNOWN},
        {"resources/level10", level_check::LEVEL_UNKNOWN},
        {"level0/output", level_check::LEVEL_UNKNOWN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(level_check::level_from_path(c.path), c.level) << c.path;
    }
}

// expected is the room given to the output. Data that would inflate to more makes uncompress fail,
// and data that inflates to less comes back shorter, so the caller's comparison catches both.
std::vector<uint8_t> inflate_all(const uint8_t* data, size_t size, size_t expected) {
    std::vector<uint8_t> out(expected);
    // uncompress reads the buffer's capacity from length and writes the real size back into it,
    // which the resize afterwards depends on.
    uLongf length = static_cast<uLongf>(expected);
    EXPECT_EQ(uncompress(out.data(), &length, data, static_cast<uLong>(size)), Z_OK);
    out.resize(length);
    return out;
}

// PNG stores its numbers high byte first, unlike the level file. Each byte is widened before the
// shift, as a byte of 128 or more moved up by 24 would not fit a signed int.
uint32_t be32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The checker opens its file as the programs open theirs: nothing but a
// regular file, and none longer than the editor writes is read at all.
TEST(LevelFile, OnlyRegularFilesWithinTheLimitAreRead) {
    const TempDir directory;
    // A plain open of a FIFO for reading waits until someone opens it for writing. Nobody does
    // here, so a reader that opened it that way would hang the test.
    const std::string fifo = directory.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Both start with leftover values, so the empty vector checked after the failed reads shows
    // that a refusal clears the caller's bytes.
    std::vector<uint8_t> bytes = {1, 2, 3};
    uint64_t size = 99;
    EXPECT_EQ(level_check::read_level_file(fifo, &bytes, &size), FILE_NOT_REGULAR);
    EXPECT_EQ(level_check::read_level_file(directory.path(), &bytes, &size), FILE_NOT_REGULAR);
    EXPECT_EQ(level_check::read_level_file("/dev/zero", &bytes, &size), FILE_NOT_REGULAR);
    EXPECT_EQ(level_check::read_level_file(directory.file("none"), &bytes, &size), FILE_MISSING);
    EXPECT_TRUE(bytes.empty());

    // The limit is inclusive: a file of exactly MAX_LEVEL_FILE_BYTES is read in full.
    const std::vector<uint8_t> longest(MAX_LEVEL_FILE_BYTES, 7);
    EXPECT_EQ(level_check::read_level_file(directory.write("longest", longest), &bytes, &size),
              FILE_DONE);
    EXPECT_EQ(bytes, longest);
    EXPECT_EQ(size, MAX_LEVEL_FILE_BYTES);
    // One byte more still gives FILE_DONE, but with no bytes and the true size. A caller must
    // therefore compare the size with the limit before it treats empty bytes as an empty file.
    const std::vector<uint8_t> longer(MAX_LEVEL_FILE_BYTES + 1, 7);
    EXPECT_EQ(level_check::read_level_file(directory.write("longer", longer), &bytes, &size),
              FILE_DONE);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(size, MAX_LEVEL_FILE_BYTES + 1);
    // The report is made from the size alone, since there are no bytes to check, and holds one
    // error.
    const Report report = level_check::check_oversized_level(size);
    EXPECT_TRUE(report.has(Rule::FileTooLong));
    EXPECT_EQ(report.errors(), 1u);
}

TEST(LevelPreview, ShowsOpenSpaceRockAndTilesAtRoomScale) {
    static Room room;
    open_room(&room);
    // Only the left half is open; one cell is painted.
    set_triangle_row(&room, 1, 0, 0, 320, 0, 0, 480);
    set_triangle_row(&room, 2, 320, 0, 320, 480, 0, 480);
    // tiles is indexed by column, then row, so this cell covers x 480 to 495 and y 160 to 175, in
    // the rock half. Its pixel can then be compared with bare rock.
    room.tiles[30][10] = 13;
    const Report report = check(encoded(room));
    const level_check::Picture picture =
        level_check::draw_preview(report.level, 1, level_check::Tileset());
    ASSERT_EQ(picture.width, 640u);
    ASSERT_EQ(picture.height, 480u);
    auto pixel = [&](uint32_t x, uint32_t y) {
        // Pixels lie row by row, three bytes each, with no padding: (100, 300) begins at byte (300
        // * 640 + 100) * 3.
        const uint8_t* p = &picture.rgb[(y * picture.width + x) * 3];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(100, 300), (std::vector<int>{0, 0, 51})) << "open space: the game's blue";
    EXPECT_EQ(pixel(500, 300), (std::vector<int>{58, 46, 40})) << "rock";
    EXPECT_NE(pixel(30 * 16 + 8, 10 * 16 + 8), pixel(500, 300)) << "a painted cell shows";
}

// Takes the written file apart by the fixed offsets of a PNG, so it also requires that IDAT comes
// straight after IHDR and holds all the picture's data.
TEST(LevelPreview, PngHoldsThePictureExactly) {
    level_check::Picture picture;
    picture.width = 3;
    picture.height = 2;
    picture.rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    const std::string path = testing::TempDir() + "preview_test.png";
    ASSERT_EQ(level_check::write_png(path, picture), FILE_DONE);
    const std::vector<uint8_t> file = read_file(path.c_str());
    // Removed as soon as it is read, so that a later failed assertion leaves no file behind.
    std::remove(path.c_str());
    // The signature takes 8 bytes, the IHDR chunk 25, and an IDAT chunk at least 12 for its
    // length, type and CRC. Anything shorter would make the reads below run past the end.
    ASSERT_GT(file.size(), 8u + 25 + 12);
    EXPECT_EQ(std::memcmp(file.data(), "\x89PNG\r\n\x1a\n", 8), 0);
    EXPECT_EQ(std::memcmp(file.data() + 12, "IHDR", 4), 0);
    EXPECT_EQ(be32(&file[16]), 3u);
    EXPECT_EQ(be32(&file[20]), 2u);
    EXPECT_EQ(file[24], 8) << "bit depth";
    EXPECT_EQ(file[25], 2) << "RGB";
    // A chunk is a length, a type, its data and a CRC; with IHDR's 13 data bytes that makes 4 + 4
    // + 13 + 4 = 25.
    const size_t idat = 8 + 25;
    ASSERT_EQ(std::memcmp(&file[idat + 4], "IDAT", 4), 0);
    const uint32_t length = be32(&file[idat]);
    // Each row is one filter byte and 3 pixels of 3 bytes, so two rows inflate to 20 bytes. The
    // filter byte 0 means the pixels are stored unchanged.
    const std::vector<uint8_t> rows = inflate_all(&file[idat + 8], length, 2 * (1 + 9));
    const std::vector<uint8_t> expected = {0, 1,  2,  3,  4,  5,  6,  7,  8,  9,
                                           0, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    EXPECT_EQ(rows, expected);
    // Each chunk's CRC covers its type and data.
    const uLong crc = crc32(0L, &file[idat + 4], 4 + length);
    // The CRC follows the data, 8 + length bytes into the chunk. The chunk's own length word is
    // not part of the sum.
    EXPECT_EQ(be32(&file[idat + 8 + length]), static_cast<uint32_t>(crc));
}

} // namespace
