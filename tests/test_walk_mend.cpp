// The collision walk against the exact geometry: paths that pieces in
// triangles linked from the start row cover are free (along an edge, through
// a vertex, from a start row that holds the start only on its boundary), and
// the rock beside and between such pieces stays solid.
#include "exact_geometry.h"
#include "fixtures/common/random_mesh.h"
#include "fixtures/game/grid_room.h"
#include "level_file.h"
#include "snags.h"
#include "terrain_functions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

const char* const ROOM_FILES[] = {"resources/level0", "resources/level1",
                                  "tests/fixtures/game/audited_level1"};

const LevelBody& read_room(uint32_t index) {
    static LevelBody bodies[3];
    static bool loaded[3] = {false, false, false};
    if (!loaded[index]) {
        std::ifstream in(ROOM_FILES[index], std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        ByteSource source;
        source.data = bytes.data();
        source.size = bytes.size();
        EXPECT_TRUE(read_level_body(&source, &bodies[index]));
        loaded[index] = true;
    }
    return bodies[index];
}

const LevelBody& shipped(uint32_t level) {
    return read_room(level);
}

// The level 1 the audit was run on, before the rooms grew to full size: the
// paths below are tied to its triangles and rows.
const LevelBody& audited() {
    return read_room(2);
}

// The walk's three ways of asking: a probe, a corner's move (which records
// the row it reaches) and the line of sight.
enum class Variant { Probe, Moving, Sight };

bool ask(Variant variant, const Triangle* terrain, uint32_t x0, uint32_t y0, uint32_t x1,
         uint32_t y1, uint32_t start_row) {
    const int32_t row = static_cast<int32_t>(start_row);
    int32_t rows[1] = {row};
    switch (variant) {
    case Variant::Probe:
        return place_free(terrain, x0, y0, x1, y1, row);
    case Variant::Moving:
        return place_free(terrain, x0, y0, x1, y1, rows, 0);
    case Variant::Sight:
        return line_free(terrain, x0, y0, x1, y1, start_row);
    }
    return false;
}

struct OpenCase {
    const char* what;
    uint32_t x0, y0, x1, y1;
    uint32_t start_row;
    Variant variant;
};

// Paths in the level 1 the audit was run on that following the crossings
// alone misses.
const OpenCase OPEN_CASES[] = {
    {"level 1, ledge probe down the pit's west wall and past its bottom corner", 528, 370, 528, 374,
     15, Variant::Probe},
    {"level 1, along the tunnel floor from the step's bottom corner", 880, 460, 881, 460, 27,
     Variant::Moving},
    {"level 1, from a shared edge that the start row holds only on its boundary", 920, 438, 921,
     438, 27, Variant::Moving},
    {"level 1, diagonally off a shared edge into the other row", 676, 432, 677, 433, 22,
     Variant::Moving},
    {"level 1, from a vertex four rows share into the last of them", 640, 460, 641, 459, 11,
     Variant::Moving},
    {"level 1, across a sliver the truncated crossing misses", 1276, 432, 1275, 433, 42,
     Variant::Moving},
    {"level 1, a ground probe down the face of the tunnel's step", 880, 449, 880, 453, 25,
     Variant::Probe},
};

TEST(WalkMend, PathsTheLinkedRowsCoverAreFree) {
    for (const OpenCase& c : OPEN_CASES) {
        const LevelBody& room = audited();
        ASSERT_TRUE(in_triangle(room.terrain, c.start_row, c.x0, c.y0)) << c.what;
        ASSERT_TRUE(segment_in_linked_space(room.terrain, room.triangle_count, c.x0, c.y0, c.x1,
                                            c.y1, c.start_row))
            << c.what;
        EXPECT_TRUE(ask(c.variant, room.terrain, c.x0, c.y0, c.x1, c.y1, c.start_row)) << c.what;
    }
}

TEST(WalkMend, AFreedMoveRecordsTheRowHoldingTheTarget) {
    for (const OpenCase& c : OPEN_CASES) {
        const LevelBody& room = audited();
        int32_t rows[2] = {static_cast<int32_t>(c.start_row), -7};
        ASSERT_TRUE(place_free(room.terrain, c.x0, c.y0, c.x1, c.y1, rows, 0)) << c.what;
        EXPECT_TRUE(in_triangle(room.terrain, static_cast<uint32_t>(rows[0]), c.x1, c.y1))
            << c.what;
        EXPECT_EQ(rows[1], -7) << c.what;
    }
}

// Two rows sharing an edge whose union is notched: the vertical path at
// x = 50 has a piece in each, (50, 40)-(50, 50) and (50, 70)-(50, 80), with
// the notch's rock between them.
Room notched_room() {
    Room room;
    room.room_width = 160;
    room.room_height = 120;
    grid_room::add_triangle(&room, 20, 20, 100, 60, 60, 60);
    grid_room::add_triangle(&room, 60, 60, 100, 60, 20, 100);
    grid_room::link_neighbours(&room);
    return room;
}

// Linked rows whose pieces of a path do not touch leave it solid, however
// each variant asks.
TEST(WalkMend, PiecesThatDoNotTouchLeaveThePathSolid) {
    const Room room = notched_room();
    ASSERT_EQ(room.terrain[1][NEIGHBOUR_WORD], 2u);
    ASSERT_TRUE(in_triangle(room.terrain, 2, 50, 80));
    ASSERT_FALSE(segment_in_open_space(room.terrain, room.triangle_count, 50, 40, 50, 80));
    for (const Variant variant : {Variant::Probe, Variant::Moving, Variant::Sight}) {
        EXPECT_FALSE(ask(variant, room.terrain, 50, 40, 50, 80, 1))
            << "variant " << static_cast<int>(variant) << ", down through the notch";
        EXPECT_FALSE(ask(variant, room.terrain, 50, 80, 50, 40, 2))
            << "variant " << static_cast<int>(variant) << ", up through the notch";
    }
    // Along the shared edge, by contrast, the path is open and free.
    EXPECT_TRUE(ask(Variant::Moving, room.terrain, 60, 60, 100, 60, 1));
}

// The pit's wall stays solid: the mend frees open paths, not walls.
TEST(WalkMend, WallsBesideTheFreedPathsStaySolid) {
    const LevelBody& room = audited();
    int32_t rows[1] = {15};
    EXPECT_FALSE(place_free(room.terrain, 528, 360, 527, 360, 15)) << "into the west wall";
    EXPECT_FALSE(place_free(room.terrain, 528, 360, 527, 361, rows, 0));
    EXPECT_FALSE(line_free(room.terrain, 528, 370, 520, 371, 15)) << "through the wall's foot";
    EXPECT_FALSE(place_free(room.terrain, 880, 460, 881, 461, 27)) << "into the tunnel floor";
}

// Every move and probe of the player's corners in the shipped rooms: the
// walk now agrees with the exact geometry everywhere.
TEST(WalkMend, TheShippedRoomsHaveNoSnags) {
    for (uint32_t level = 0; level < 2; ++level) {
        const LevelBody& room = shipped(level);
        const level_check::SnagReport report = level_check::find_snags(
            room.terrain, room.triangle_count, room.room_width, room.room_height);
        EXPECT_GT(report.counts.moves, 1000000u) << "level " << level;
        EXPECT_EQ(report.counts.refused_open, 0u) << "level " << level;
        EXPECT_EQ(report.counts.allowed_through_solid, 0u) << "level " << level;
        for (size_t k = 0; k < report.snags.size() && k < 5; ++k) {
            const level_check::SampledPath& p = report.snags[k].path;
            ADD_FAILURE() << "level " << level << " (" << p.x << ", " << p.y << ") by (" << p.dx
                          << ", " << p.dy << ") from row " << p.start_row;
        }
    }
}

// The sampling's quick answers (a shared triangle, a target in rock) agree
// with the plain exact test.
TEST(WalkMend, SnagSamplingAnswersAsThePlainExactTest) {
    const LevelBody& room = shipped(1);
    uint64_t seen = 0;
    uint64_t checked = 0;
    level_check::sample_player_paths(
        room.terrain, room.triangle_count, room.room_width, room.room_height,
        [&](const level_check::SampledPath& path) {
            // Every 29th path keeps the test quick and still meets every kind.
            if (seen++ % 29 != 0) {
                return;
            }
            ++checked;
            ASSERT_EQ(path.open, segment_in_open_space(room.terrain, room.triangle_count, path.x,
                                                       path.y, path.x + path.dx, path.y + path.dy))
                << path.x << "," << path.y << " by " << path.dx << "," << path.dy;
        });
    EXPECT_GT(checked, 50000u);
}

// Random conforming meshes: every path the neighbour links can reach is
// free, and a free path ends in the open space, where a move records the row
// that holds its target.
TEST(WalkMend, OnRandomMeshesEveryLinkedPathIsFree) {
    std::mt19937 random(2024);
    static random_mesh::Mesh mesh;
    uint64_t paths = 0;
    uint64_t linked_paths = 0;
    for (int m = 0; m < 40; ++m) {
        random_mesh::build(&random, &mesh);
        for (int k = 0; k < 500; ++k) {
            random_mesh::Path p;
            if (!random_mesh::random_path(&random, mesh, &p)) {
                continue;
            }
            ++paths;
            const bool linked = segment_in_linked_space(mesh.terrain, mesh.triangle_count, p.x0,
                                                        p.y0, p.x1, p.y1, p.start_row);
            linked_paths += linked;
            for (const Variant variant : {Variant::Probe, Variant::Moving, Variant::Sight}) {
                if (variant != Variant::Sight && p.x1 <= 3) {
                    continue;
                }
                const bool free = ask(variant, mesh.terrain, p.x0, p.y0, p.x1, p.y1, p.start_row);
                const auto path = [&]() {
                    return ::testing::Message()
                           << "variant " << static_cast<int>(variant) << " (" << p.x0 << ", "
                           << p.y0 << ") -> (" << p.x1 << ", " << p.y1 << ") row " << p.start_row;
                };
                if (linked) {
                    EXPECT_TRUE(free) << path();
                }
                if (free && variant != Variant::Sight) {
                    EXPECT_TRUE(point_in_open_space(mesh.terrain, mesh.triangle_count, p.x1, p.y1))
                        << path();
                }
            }
            int32_t rows[1] = {static_cast<int32_t>(p.start_row)};
            if (p.x1 > 3 && place_free(mesh.terrain, p.x0, p.y0, p.x1, p.y1, rows, 0)) {
                EXPECT_TRUE(in_triangle(mesh.terrain, static_cast<uint32_t>(rows[0]), p.x1, p.y1))
                    << "(" << p.x0 << ", " << p.y0 << ") -> (" << p.x1 << ", " << p.y1 << ")";
            }
        }
    }
    EXPECT_GT(paths, 15000u);
    EXPECT_GT(linked_paths, paths / 4);
}

} // namespace
