// The collision walk against the exact geometry: paths that lie wholly in
// the open space are free (along an edge, through a vertex, from a start row
// that holds the start only on its boundary), and no answer that was right
// before the mend has changed.
#include "exact_geometry.h"
#include "level_file.h"
#include "snags.h"
#include "terrain_functions.h"
#include "walk_audit.h"
#include "walk_before.h"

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
// faults it found are tied to its triangles and rows.
const LevelBody& audited() {
    return read_room(2);
}

struct WrongCase {
    const char* what;
    uint32_t x0, y0, x1, y1;
    uint32_t start_row;
    walk_audit::Variant variant;
};

// Found by the audit on the rooms then shipped: each was refused before the mend.
const WrongCase WRONG_CASES[] = {
    {"level 1, ledge probe down the pit's west wall and past its bottom corner", 528, 370, 528,
     374, 15, walk_audit::Variant::Probe},
    {"level 1, along the tunnel floor from the step's bottom corner", 880, 460, 881, 460, 27,
     walk_audit::Variant::Moving},
    {"level 1, from a shared edge that the start row holds only on its boundary", 920, 438, 921,
     438, 27, walk_audit::Variant::Moving},
    {"level 1, diagonally off a shared edge into the other row", 676, 432, 677, 433, 22,
     walk_audit::Variant::Moving},
    {"level 1, from a vertex four rows share into the last of them", 640, 460, 641, 459, 11,
     walk_audit::Variant::Moving},
    {"level 1, across a sliver the truncated crossing misses", 1276, 432, 1275, 433, 42,
     walk_audit::Variant::Moving},
    {"level 1, a ground probe down the face of the tunnel's step", 880, 449, 880, 453, 25,
     walk_audit::Variant::Probe},
};

TEST(WalkMend, PathsWhollyInTheOpenSpaceAreFree) {
    for (const WrongCase& c : WRONG_CASES) {
        const LevelBody& room = audited();
        ASSERT_TRUE(in_triangle(room.terrain, c.start_row, c.x0, c.y0)) << c.what;
        EXPECT_TRUE(
            segment_in_open_space(room.terrain, room.triangle_count, c.x0, c.y0, c.x1, c.y1))
            << c.what;
        EXPECT_FALSE(
            walk_audit::ask(c.variant, true, room.terrain, c.x0, c.y0, c.x1, c.y1, c.start_row))
            << c.what << ": refused before the mend";
        EXPECT_TRUE(
            walk_audit::ask(c.variant, false, room.terrain, c.x0, c.y0, c.x1, c.y1, c.start_row))
            << c.what;
    }
}

TEST(WalkMend, AFreedMoveRecordsTheRowHoldingTheTarget) {
    for (const WrongCase& c : WRONG_CASES) {
        const LevelBody& room = audited();
        int32_t rows[2] = {static_cast<int32_t>(c.start_row), -7};
        ASSERT_TRUE(place_free(room.terrain, c.x0, c.y0, c.x1, c.y1, rows, 0)) << c.what;
        EXPECT_TRUE(in_triangle(room.terrain, static_cast<uint32_t>(rows[0]), c.x1, c.y1))
            << c.what;
        EXPECT_EQ(rows[1], -7) << c.what;
    }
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

// Random conforming meshes: an answer changed only where the old walk
// refused an open path, and every path the neighbour links can reach is free.
TEST(WalkMend, OnRandomMeshesOnlyWrongRefusalsChanged) {
    std::mt19937 random(2024);
    static walk_audit::RandomMesh mesh;
    uint64_t paths = 0;
    for (int m = 0; m < 40; ++m) {
        walk_audit::build_random_mesh(&random, &mesh);
        for (int k = 0; k < 500; ++k) {
            walk_audit::RandomPath p;
            if (!walk_audit::random_path(&random, mesh, &p)) {
                continue;
            }
            ++paths;
            const bool open =
                segment_in_open_space(mesh.terrain, mesh.triangle_count, p.x0, p.y0, p.x1, p.y1);
            const bool linked = segment_in_linked_space(mesh.terrain, mesh.triangle_count, p.x0,
                                                        p.y0, p.x1, p.y1, p.start_row);
            for (int v = 0; v < 3; ++v) {
                const auto variant = static_cast<walk_audit::Variant>(v);
                if (variant != walk_audit::Variant::Sight && p.x1 <= 3) {
                    continue;
                }
                const bool before = walk_audit::ask(variant, true, mesh.terrain, p.x0, p.y0, p.x1,
                                                    p.y1, p.start_row);
                const bool after = walk_audit::ask(variant, false, mesh.terrain, p.x0, p.y0, p.x1,
                                                   p.y1, p.start_row);
                if (before != after) {
                    EXPECT_TRUE(!before && open)
                        << "variant " << v << " (" << p.x0 << ", " << p.y0 << ") -> (" << p.x1
                        << ", " << p.y1 << ") row " << p.start_row;
                }
                if (linked) {
                    EXPECT_TRUE(after)
                        << "variant " << v << " (" << p.x0 << ", " << p.y0 << ") -> (" << p.x1
                        << ", " << p.y1 << ") row " << p.start_row;
                }
            }
        }
    }
    EXPECT_GT(paths, 15000u);
}

} // namespace
