// The room builder: room sources become level files whose triangles link the
// whole open space, and the shipped levels are exactly what their sources build.
#include "level_check.h"
#include "level_file.h"
#include "level_fixture.h"
#include "room_builder.h"
#include "room_source.h"
#include "terrain_functions.h"
#include "triangulate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using rooms::MeshTriangle;
using rooms::Point;
using rooms::Ring;

// Twice the area, taken as the cross product of the two edges that leave corner 0, so that it
// stays a whole number where half of an odd product would not. The sign depends on which way round
// the corners run and is dropped at the end, so the winding does not matter.
int64_t doubled_area_of(const MeshTriangle& t) {
    // The cast comes before the multiplication so that the products are formed in 64 bits. For
    // (0,0), (100,0), (100,100) the sum is 100 * 100 - 100 * 0 = 10000, twice the triangle's 5000.
    const int64_t area =
        static_cast<int64_t>(t.corner[1].x - t.corner[0].x) * (t.corner[2].y - t.corner[0].y) -
        static_cast<int64_t>(t.corner[2].x - t.corner[0].x) * (t.corner[1].y - t.corner[0].y);
    return area < 0 ? -area : area;
}

// A path that cannot be opened gives an empty string and no error, so a missing file shows up only
// in the caller's next assertion. The room sources are named by relative paths and need the right
// working directory.
std::string read_text(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<uint8_t> read_bytes_of(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration. An unopened file gives an empty vector, which then differs from any encoded
    // room.
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
}

using fixture::encoded;

// Runs both stages and stops at the first that fails, so the error text may come from the parser
// or from the builder. The source is static and the same object goes into each parse, so the
// parser must not let statements of an earlier text carry over. The build report is dropped.
bool build_from_text(const std::string& text, Room* room, std::string* error) {
    static rooms::RoomSource source;
    rooms::BuildReport report;
    return rooms::parse_room_source(text, &source, error) &&
           rooms::build_room(source, room, &report, error);
}

TEST(Triangulate, ASquareBecomesTwoTrianglesOnItsCorners) {
    std::vector<MeshTriangle> mesh;
    std::string error;
    ASSERT_TRUE(rooms::triangulate({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {}, &mesh, &error))
        << error;
    // A fatal check, because the next line reads both elements.
    ASSERT_EQ(mesh.size(), 2u);
    EXPECT_EQ(doubled_area_of(mesh[0]) + doubled_area_of(mesh[1]), 2 * 100 * 100);
}

// A ring with a hole: the triangles cover exactly the ring, nothing of the
// hole, and every inner edge is a whole edge of exactly two triangles.
TEST(Triangulate, HolesAreLeftOutAndInnerEdgesAreShared) {
    // Doubled areas: the outline is a 300 by 200 box with a 60 high gable, 138000; the holes are
    // 1600 and 2400. The triangles must therefore add up to 134000.
    const Ring outline = {{0, 0}, {300, 0}, {300, 200}, {150, 260}, {0, 200}};
    const std::vector<Ring> holes = {{{40, 80}, {120, 80}, {120, 90}, {40, 90}},
                                     {{200, 60}, {240, 60}, {220, 120}}};
    std::vector<MeshTriangle> mesh;
    std::string error;
    ASSERT_TRUE(rooms::triangulate(outline, holes, &mesh, &error)) << error;
    // n vertices and h holes make n + 2h - 2 triangles.
    EXPECT_EQ(mesh.size(), 12u + 2 * 2 - 2);
    int64_t covered = 0;
    // Counts how many triangles use each edge, keyed by its two end points.
    std::map<std::pair<std::pair<int, int>, std::pair<int, int>>, int> edge_use;
    for (const MeshTriangle& t : mesh) {
        covered += doubled_area_of(t);
        for (int e = 0; e < 3; ++e) {
            std::pair<int, int> a = {t.corner[e].x, t.corner[e].y};
            std::pair<int, int> b = {t.corner[(e + 1) % 3].x, t.corner[(e + 1) % 3].y};
            // Two neighbours may name a shared edge in opposite directions, so the smaller end
            // point goes first: (300,0) to (0,0) and its reverse both count under (0,0), (300,0).
            if (b < a) {
                std::swap(a, b);
            }
            ++edge_use[{a, b}];
        }
    }
    EXPECT_EQ(covered, rooms::doubled_area(outline) - rooms::doubled_area(holes[0]) -
                           rooms::doubled_area(holes[1]));
    // The 14 triangles have 42 sides. With 12 sides on the rings, the other 30 pair up into 15
    // inner edges. A vertex lying in the middle of a neighbour's edge would leave pieces used once
    // and push this count above 12.
    int boundary_edges = 0;
    for (const auto& entry : edge_use) {
        EXPECT_LE(entry.second, 2);
        boundary_edges += entry.second == 1 ? 1 : 0;
    }
    EXPECT_EQ(boundary_edges, 5 + 4 + 3) << "only the rings' own edges lie on one triangle";
}

// One set of rings to refuse; the reason is a fragment that the error text must contain, not the
// whole message.
struct BadRings {
    const char* name;
    Ring outline;
    std::vector<Ring> holes;
    const char* reason;
};

TEST(Triangulate, RefusesRingsThatCannotBeOpenSpace) {
    const Ring square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    // Each row has to get past the other checks to reach its own. The bow tie ends at (0,50)
    // because with (0,100) its two lobes would cancel to no area; as it stands the doubled area is
    // 5000 and only the crossing is wrong. The spike likewise encloses some area, while its second
    // edge runs back over the first. The touching hole has a corner at (0,40), on the outline's
    // left side.
    const BadRings cases[] = {
        {"two points", {{0, 0}, {10, 0}}, {}, "at least three"},
        {"a line", {{0, 0}, {10, 0}, {20, 0}}, {}, "no area"},
        {"a repeated point", {{0, 0}, {10, 0}, {10, 0}, {0, 10}}, {}, "repeats"},
        {"a bow tie", {{0, 0}, {100, 100}, {100, 0}, {0, 50}}, {}, "cross or touch"},
        {"a spike folding back", {{0, 0}, {100, 0}, {50, 0}, {50, 50}}, {}, "cross or touch"},
        {"a hole touching the outline", square, {{{0, 40}, {50, 40}, {50, 60}}}, "cross or touch"},
        {"a hole outside", square, {{{200, 40}, {250, 40}, {250, 60}}}, "not inside"},
        {"a hole in a hole",
         square,
         {{{10, 10}, {90, 10}, {90, 90}, {10, 90}}, {{40, 40}, {60, 40}, {50, 60}}},
         "inside another hole"},
    };
    for (const BadRings& c : cases) {
        // Fresh for each case, so that a message from the previous one cannot satisfy the check.
        std::vector<MeshTriangle> mesh;
        std::string error;
        EXPECT_FALSE(rooms::triangulate(c.outline, c.holes, &mesh, &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

// A source text that must not parse, with the part of the message that has to appear.
struct SourceError {
    const char* text;
    const char* reason;
};

TEST(RoomSource, ErrorsNameTheLineAndTheReason) {
    const SourceError cases[] = {
        {"size 640\n", "line 1: 'size' takes 2 numbers"},
        {"size 640 480\nwidth 3\n", "line 2: unknown statement 'width'"},
        {"tileset desert\n", "line 1: unknown tileset 'desert'"},
        {"outline\n0 0 10\nend\n", "line 2: points come in pairs"},
        {"outline\n0 0 10 x\nend\n", "line 2: '10 x' is not a point"},
        {"outline\n0 0 10 0 0 10\n", "a ring is missing its 'end'"},
        {"outline 0 0\n", "line 1: 'outline' stands alone"},
        {"outline\n0 0 9 0 0 9\nend\noutline\n", "line 4: a room has one outline"},
        {"tile 3 4 64\n", "line 1: '64' is not a tile code"},
        {"dog 10 -5\n", "line 1: '-5' is not a number"},
        {"size 640 480\n", "the room has no outline"},
    };
    for (const SourceError& c : cases) {
        rooms::RoomSource source;
        std::string error;
        EXPECT_FALSE(rooms::parse_room_source(c.text, &source, &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(RoomSource, ReadsEveryStatement) {
    rooms::RoomSource source;
    std::string error;
    // The text also exercises the layout: a comment after a statement, indented points, several
    // points on a line and a ring spread over two lines.
    ASSERT_TRUE(rooms::parse_room_source("size 656 496  # a comment\n"
                                         "tileset jungle\nseed 9\n"
                                         "outline\n  0 0  656 0\n  656 496  0 496\nend\n"
                                         "hole\n 10 10 20 10 20 20\nend\n"
                                         "dog 100 200\nexit 30 40\ntile 5 6 31 32\n",
                                         &source, &error))
        << error;
    EXPECT_EQ(source.width, 656u);
    EXPECT_EQ(source.height, 496u);
    EXPECT_EQ(source.tileset, 1);
    EXPECT_EQ(source.seed, 9u);
    EXPECT_EQ(source.outline.size(), 4u);
    ASSERT_EQ(source.holes.size(), 1u);
    EXPECT_EQ(source.holes[0].size(), 3u);
    // Objects keep the order of the source, the dog before the exit.
    ASSERT_EQ(source.objects.size(), 2u);
    EXPECT_EQ(source.objects[0].kind, OBJECT_ENEMY_DOG);
    EXPECT_EQ(source.objects[1].kind, OBJECT_GO_TO_ROOM);
    // One tile statement paints a run to the right: from column 5 in row 6, code 31 goes to column
    // 5 and code 32 to column 6.
    ASSERT_EQ(source.tiles.size(), 2u);
    EXPECT_EQ(source.tiles[1].column, 6u);
    EXPECT_EQ(source.tiles[1].code, 32u);
}

TEST(RoomBuilder, RefusesRoomsBeyondTheModelsLimits) {
    const std::string ring = "outline\n0 0 640 0 640 480 0 480\nend\n";
    std::string zigzag = "outline\n";
    // A saw-toothed top edge with a point at every pixel: 641 points here and two below make 643
    // vertices, and a ring without holes gives n - 2 = 641 triangles, more than the 599 allowed.
    for (int i = 0; i <= 640; ++i) {
        zigzag += std::to_string(i) + " " + std::to_string(i % 2 == 0 ? 100 : 110) + "\n";
    }
    zigzag += "640 480 0 480\nend\n";
    // The sizes sit just past one limit each: 648 is wide enough but no multiple of 16, 624 is 39
    // * 16 but under 640, and 976 is 61 * 16 but over 960. In the 624 case the ring also sticks
    // out, so the size must be judged before the points. A 640 wide room has columns 0 to 39,
    // which makes 40 the first one outside.
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {"size 648 480\ntileset cave\n" + ring, "multiple of 16"},
        {"size 624 480\ntileset cave\n" + ring, "640..1280 wide"},
        {"size 640 976\ntileset cave\n" + ring, "480..960 high"},
        {"size 640 480\n" + ring, "no tileset"},
        {"size 640 480\ntileset cave\noutline\n0 0 700 0 0 480\nend\n", "(700, 0) lies outside"},
        {"size 640 480\ntileset cave\ndog 700 10\n" + ring, "outside the room"},
        {"size 640 480\ntileset cave\ntile 40 0 5\n" + ring, "40, 0 lies outside"},
        {"size 640 480\ntileset cave\n" + zigzag, "at most 599"},
    };
    for (const auto& c : cases) {
        static Room room;
        std::string error;
        EXPECT_FALSE(build_from_text(c.text, &room, &error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.reason << " -> " << error;
    }
}

// A room open above a floor at y 236 with a wall on the grid line x 320:
// the fill gives floors and rock, the mending plugs the rock column beside the
// wall that the fill leaves bare, and painted cells win over both.
TEST(RoomBuilder, TilesFollowTheTerrainAndPaintingWins) {
    static Room room;
    std::string error;
    ASSERT_TRUE(build_from_text("size 640 480\ntileset cave\nseed 3\n"
                                "outline\n0 100 320 100 320 236 0 236\nend\n"
                                "tile 2 13 33\n",
                                &room, &error))
        << error;
    // Tiles are stored column first, so the helper keeps the arguments in x, y order. A cell is 16
    // pixels square: column 5, row 10 starts at (80,160), well inside the open space.
    const auto code = [&](int column, int row) { return room.tiles[column][row]; };
    EXPECT_EQ(code(5, 10), 0) << "open space stays empty";
    // Row 14 covers y 224 to 239 and the floor lies 12 pixels down in it. The checks accept the
    // whole range of floor codes, 1 to 4, and below it the whole range of rock codes, 12 to 18, so
    // they do not depend on which one the cell gets.
    EXPECT_GE(code(5, 14), 1);
    EXPECT_LE(code(5, 14), 4) << "the floor at 236 crosses the lower half of row 14";
    EXPECT_GE(code(5, 20), 12);
    EXPECT_LE(code(5, 20), 18) << "rock below";
    // Column 20 begins exactly at x 320, so the wall runs along the cell's left edge and not
    // through it.
    EXPECT_GE(code(20, 10), 12);
    EXPECT_LE(code(20, 10), 18) << "the rock cell right of the wall, which the fill skips";
    // This cell covers y 208 to 223, above the floor, and would be empty without the tile
    // statement.
    EXPECT_EQ(code(2, 13), 33) << "painted";
}

TEST(RoomBuilder, NeighbourWordsLinkEveryTriangleOfASourceRoom) {
    static Room room;
    std::string error;
    ASSERT_TRUE(build_from_text(read_text("tools/rooms/level1.room"), &room, &error)) << error;
    const std::vector<uint8_t> bytes = encoded(room);
    const level_check::Report report = level_check::check_level(bytes.data(), bytes.size(), 1);
    // The checker reads the encoded bytes and not the room, so the walk below follows what was
    // really written to the file format.
    EXPECT_EQ(report.findings.size(), 0u);
    // Following the written neighbour words from row 1 reaches every row: the open
    // space is one connected piece for the collision walk.
    std::vector<bool> reached(room.triangle_count, false);
    // Rows still to be visited. Row 0 holds no triangle, which lets a neighbour word of 0 mean
    // that there is nothing across that edge.
    std::vector<uint32_t> waiting = {1};
    reached[1] = true;
    while (!waiting.empty()) {
        const uint32_t row = waiting.back();
        waiting.pop_back();
        for (int k = 0; k < 3; ++k) {
            const uint32_t next = report.level.rows[row][NEIGHBOUR_WORD + k];
            if (next != 0 && !reached[next]) {
                // Marked when queued and not when taken out, so a row enters the list once and the
                // loop ends even though neighbours point back at each other.
                reached[next] = true;
                waiting.push_back(next);
            }
        }
    }
    for (uint32_t row = 1; row < room.triangle_count; ++row) {
        EXPECT_TRUE(reached[row]) << "row " << row;
    }
}

// Compares byte for byte, so a change to a source, the builder or the encoding fails here until
// the level files are rebuilt. A level file that cannot be opened reads as empty and fails too.
TEST(ShippedRooms, FilesAreExactlyWhatTheirSourcesBuild) {
    const std::pair<const char*, const char*> rooms_and_files[] = {
        {"tools/rooms/level0.room", "resources/level0"},
        {"tools/rooms/level1.room", "resources/level1"},
    };
    for (const auto& entry : rooms_and_files) {
        static Room room;
        std::string error;
        ASSERT_TRUE(build_from_text(read_text(entry.first), &room, &error)) << error;
        EXPECT_EQ(encoded(room), read_bytes_of(entry.second))
            << entry.second << " is stale: rebuild it with the rooms target";
    }
}

TEST(ShippedRooms, EachHasItsTilesetAndSize) {
    const struct {
        const char* file;
        uint8_t tileset;
    } cases[] = {{"tools/rooms/level0.room", 0}, {"tools/rooms/level1.room", 1}};
    for (const auto& c : cases) {
        static Room room;
        std::string error;
        ASSERT_TRUE(build_from_text(read_text(c.file), &room, &error)) << error;
        EXPECT_EQ(room.tileset, c.tileset) << c.file;
        EXPECT_EQ(room.room_width, MAX_ROOM_WIDTH) << c.file;
        EXPECT_EQ(room.room_height, MAX_ROOM_HEIGHT) << c.file;
        // The count includes the unused row 0, hence the subtraction.
        EXPECT_LE(room.triangle_count - 1, 599u) << c.file;
    }
}

// The editor's writer always writes "output" in the working directory; the
// builder must not clobber an author's own "output" while writing a level.
TEST(RoomBuilder, WritingALevelLeavesTheAuthorsOutputAlone) {
    static Room room;
    std::string error;
    ASSERT_TRUE(build_from_text(
        "size 640 480\ntileset cave\noutline\n0 0 640 0 640 480 0 480\nend\n", &room, &error))
        << error;
    char original[4096];
    // The folder is remembered because the test moves the whole process into another one, and
    // other tests open their files by relative paths.
    ASSERT_NE(getcwd(original, sizeof original), nullptr);
    std::string folder = testing::TempDir() + "rooms_write_XXXXXX";
    // mkdtemp writes the chosen name over the six X characters, so it needs the string's own
    // buffer.
    ASSERT_NE(mkdtemp(&folder[0]), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    {
        // The inner block closes the stream, which puts the text on disk before the level is
        // written.
        std::ofstream output("output");
        output << "the author's room";
    }
    // The results are only collected here. A failed ASSERT would leave the test at once, with the
    // process still in the temporary folder and the files in place, so the checks wait until both
    // are put right.
    const bool written = rooms::write_level(room, "built", &error);
    const std::string output_after = read_text("output");
    const std::vector<uint8_t> built = read_bytes_of("built");
    std::remove("output");
    std::remove("built");
    ASSERT_EQ(chdir(original), 0);
    // rmdir takes only an empty folder, so both files have to go first.
    rmdir(folder.c_str());
    ASSERT_TRUE(written) << error;
    EXPECT_EQ(output_after, "the author's room");
    EXPECT_EQ(built, encoded(room));
}

} // namespace
