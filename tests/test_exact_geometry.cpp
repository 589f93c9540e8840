// The exact yardstick for the open space: segments through shared vertices,
// along shared and outer edges, across gaps and out through solid rock.
#include "exact_geometry.h"
#include "room.h"
#include "terrain_functions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <random>

namespace {

// Unsigned like the words of a terrain row, so a mesh cannot have a corner left of or above the
// origin; only the tested segments can.
struct Corners {
    uint32_t x1, y1, x2, y2, x3, y3;
};

// Rows 1.. hold the triangles; neighbours do not matter to the exact test.
struct Mesh {
    Triangle terrain[TERRAIN_ROWS] = {};
    // Counting starts at 1 because row 0 is left unused. `count` is one past the last row in use,
    // so an empty mesh has a count of 1.
    uint32_t count = 1;
    explicit Mesh(std::initializer_list<Corners> triangles) {
        for (const Corners& c : triangles) {
            // The corners fill the first six words in the order x, y; the last three are the
            // neighbours, left at 0. Nothing checks the number of triangles, so a list must fit in
            // the rows after row 0.
            const uint32_t words[TRIANGLE_WORDS] = {c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, 0, 0, 0};
            std::memcpy(terrain[count++], words, sizeof words);
        }
    }
};

struct SegmentCase {
    const char* what;
    // Signed and 64 bits wide, so that a segment can start at -10 or end at 4000000001, where no
    // mesh corner can be.
    int64_t x0, y0, x1, y1;
    bool open;
};

// Each case runs in both directions, since the answer must not depend on which end comes first.
// `what` tells in a failure which direction it was.
void expect_cases(const Mesh& mesh, std::initializer_list<SegmentCase> cases) {
    for (const SegmentCase& c : cases) {
        EXPECT_EQ(segment_in_open_space(mesh.terrain, mesh.count, c.x0, c.y0, c.x1, c.y1), c.open)
            << c.what;
        EXPECT_EQ(segment_in_open_space(mesh.terrain, mesh.count, c.x1, c.y1, c.x0, c.y0), c.open)
            << c.what << ", reversed";
    }
}

// A 100 x 100 square cut along its diagonal from (100, 0) to (0, 100).
const Mesh& square() {
    // Built on first use and kept until the program ends, so the reference stays valid. All tests
    // share it, which works because it is const.
    static const Mesh mesh{{0, 0, 100, 0, 0, 100}, {100, 0, 100, 100, 0, 100}};
    return mesh;
}

// The same square cut along both diagonals: four triangles meet at (50, 50).
const Mesh& fan() {
    static const Mesh mesh{{0, 0, 100, 0, 50, 50},
                           {100, 0, 100, 100, 50, 50},
                           {100, 100, 0, 100, 50, 50},
                           {0, 100, 0, 0, 50, 50}};
    return mesh;
}

// Two triangles that touch only at (50, 50), the point of an hourglass.
const Mesh& hourglass() {
    static const Mesh mesh{{0, 0, 100, 0, 50, 50}, {50, 50, 0, 100, 100, 100}};
    return mesh;
}

// The shared edge is the line x + y = 100. From (10, 10) to (90, 90) the segment changes triangle
// at (50, 50) and lies wholly in neither, so the answer has to come from both together.
TEST(SegmentInOpenSpace, CrossingASharedEdge) {
    expect_cases(square(), {
                               {"across the diagonal", 10, 10, 90, 90, true},
                               {"from a corner to the far corner", 0, 0, 100, 100, true},
                               {"ending on the far edge", 10, 10, 100, 50, true},
                           });
}

// On a shared edge the segment runs along the border of both triangles and through the inside of
// neither. The last case stays on x + y = 100 but goes one pixel past the corner, so being in line
// with the edge is not enough.
TEST(SegmentInOpenSpace, AlongASharedEdge) {
    expect_cases(square(), {
                               {"the whole shared edge", 100, 0, 0, 100, true},
                               {"part of it", 90, 10, 20, 80, true},
                               {"on past its end", 100, 0, -1, 101, false},
                           });
}

// The border belongs to the open space, so a segment lying on it is open. One pixel outside, or
// one pixel past a corner, is solid.
TEST(SegmentInOpenSpace, AlongAnOuterEdge) {
    expect_cases(square(), {
                               {"the top edge", 0, 0, 100, 0, true},
                               {"the left edge", 0, 0, 0, 100, true},
                               {"the bottom edge, part", 30, 100, 70, 100, true},
                               {"one pixel above the top edge", 0, -1, 100, -1, false},
                               {"along the top edge and out", 50, 0, 101, 0, false},
                           });
}

// At x = 50 the slanting segment is at y = 50, so it goes from the left triangle to the right one
// through a single point and crosses no inner edge anywhere else.
TEST(SegmentInOpenSpace, ThroughASharedVertex) {
    expect_cases(fan(), {
                            {"slanting through the centre", 10, 40, 90, 60, true},
                            {"straight down through the centre", 50, 0, 50, 100, true},
                            {"from the centre outwards", 50, 50, 0, 37, true},
                            {"along a spoke", 0, 0, 100, 100, true},
                        });
}

// Both triangles include the waist, so passing exactly through it is open. From (45, 40) to (55,
// 60) the segment is at x = 50 when y = 50; ending at (56, 60) it is at x = 50.5 there, half a
// pixel into the gap, and rounding would hide that.
TEST(SegmentInOpenSpace, AGapBetweenTrianglesTouchingAtAVertex) {
    expect_cases(hourglass(), {
                                  {"down through the waist", 50, 10, 50, 90, true},
                                  {"slanting through the waist", 40, 10, 60, 90, true},
                                  {"short, through the waist", 45, 40, 55, 60, true},
                                  {"missing the waist by a little", 45, 40, 56, 60, false},
                                  {"across the gap at the side", 30, 20, 30, 80, false},
                                  {"from the gap into a triangle", 20, 50, 50, 50, false},
                              });
}

// In three of these cases one end or the whole segment is outside. The ones that start or end in
// the open show that a good end does not make up for a solid part.
TEST(SegmentInOpenSpace, LeavingThroughSolid) {
    expect_cases(square(), {
                               {"out through the right edge", 10, 10, 150, 10, false},
                               {"out through the bottom", 50, 50, 50, 101, false},
                               {"wholly outside", 200, 200, 300, 300, false},
                               {"left of the room", -10, 50, 10, 50, false},
                           });
}

// With both ends equal there is no direction to follow, so this must still work as a plain point
// test. At y = 49 the upper triangle reaches from x = 49 to 51, which is why (50, 49) is open.
TEST(SegmentInOpenSpace, APointSegmentIsAPointTest) {
    expect_cases(hourglass(), {
                                  {"the waist", 50, 50, 50, 50, true},
                                  {"just above the waist", 50, 49, 50, 49, true},
                                  {"in the gap", 10, 50, 10, 50, false},
                                  {"a vertex", 100, 100, 100, 100, true},
                              });
    // No rows are in use, so even the origin is solid. The zeroed row 0 must not count as a
    // triangle that covers (0, 0).
    const Mesh empty{};
    EXPECT_FALSE(segment_in_open_space(empty.terrain, empty.count, 0, 0, 0, 0));
    EXPECT_TRUE(point_in_open_space(square().terrain, square().count, 100, 100));
    EXPECT_FALSE(point_in_open_space(square().terrain, square().count, 101, 100));
}

TEST(SegmentInOpenSpace, CollinearTrianglesCoverOnlyTheirOwnSegment) {
    // The first triangle is squashed into the segment from (0, 0) to (10, 0), the second into one
    // point. With no area, each point in line gives 0 in an edge test, so (11, 0) is ruled out
    // only by comparing it with the ends.
    const Mesh flat{{0, 0, 5, 0, 10, 0}, {20, 20, 20, 20, 20, 20}};
    expect_cases(flat, {
                           {"inside the flat one", 1, 0, 9, 0, true},
                           {"past its far vertex", 1, 0, 11, 0, false},
                           {"crossing it", 5, -1, 5, 1, false},
                           {"touching it at a point", 5, 0, 5, 0, true},
                           {"the lone point", 20, 20, 20, 20, true},
                           {"beside the lone point", 20, 21, 20, 21, false},
                       });
}

TEST(SegmentInOpenSpace, ExactForHugeCoordinates) {
    // 4000000000 still fits 32 unsigned bits, but the product of two such lengths is 1.6e19, more
    // than a signed 64-bit number can hold. The second case adds up to 4000000001 against an edge
    // at 4000000000, a difference that rounding could lose.
    const Mesh big{{0, 0, 4000000000u, 0, 0, 4000000000u}};
    expect_cases(big, {
                          {"to the middle of the long edge", 0, 0, 2000000000, 2000000000, true},
                          {"one past the long edge", 0, 0, 2000000000, 2000000001, false},
                          {"along the long edge", 4000000000, 0, 0, 4000000000, true},
                          {"a hair past its end", 4000000000, 0, -1, 4000000001, false},
                      });
}

TEST(SegmentInOpenSpace, SliversSideBySide) {
    // Two long thin triangles sharing their long edge from (0, 0) to (1000, 1).
    const Mesh slivers{{0, 0, 1000, 1, 1000, 0}, {0, 0, 0, 1, 1000, 1}};
    expect_cases(slivers, {
                              {"along the shared long edge", 0, 0, 1000, 1, true},
                              {"across both", 500, 0, 500, 1, true},
                              {"the full length at the top", 0, 0, 1000, 0, true},
                              {"one below the bottom", 0, 2, 1000, 2, false},
                          });
}

// A point test must agree with the exact in_triangle over the same rows.
TEST(SegmentInOpenSpace, PointsAgreeWithInTriangle) {
    // A fixed seed repeats the same trials on each run with the same library, so a failure can be
    // looked at again. Coordinates from 0 to 60 are few enough for points to land on edges and
    // corners often.
    std::mt19937 random(7);
    std::uniform_int_distribution<uint32_t> coordinate(0, 60);
    for (int trial = 0; trial < 200; ++trial) {
        Mesh mesh{};
        for (int k = 0; k < 3; ++k) {
            const Corners c = {coordinate(random), coordinate(random), coordinate(random),
                               coordinate(random), coordinate(random), coordinate(random)};
            const uint32_t words[TRIANGLE_WORDS] = {c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, 0, 0, 0};
            // True when the three corners lie on one line, as the two products are then equal. The
            // first factor is widened before subtracting, because 3 - 5 would wrap round in
            // unsigned numbers. Flat triangles are left out here and have a test of their own.
            const bool flat = (int64_t(c.x2) - c.x1) * (int64_t(c.y3) - c.y1) ==
                              (int64_t(c.x3) - c.x1) * (int64_t(c.y2) - c.y1);
            if (!flat) {
                std::memcpy(mesh.terrain[mesh.count++], words, sizeof words);
            }
        }
        // If all three triangles were flat the mesh is empty, and both sides must answer that
        // nothing is inside.
        for (int point = 0; point < 50; ++point) {
            const uint32_t x = coordinate(random);
            const uint32_t y = coordinate(random);
            bool inside = false;
            for (uint32_t row = 1; row < mesh.count; ++row) {
                inside = inside || in_triangle(mesh.terrain, row, x, y);
            }
            EXPECT_EQ(point_in_open_space(mesh.terrain, mesh.count, x, y), inside) << x << "," << y;
        }
    }
}

// A segment is open exactly when both halves, split at a point exactly on
// it, are open.
TEST(SegmentInOpenSpace, SplittingASegmentKeepsTheAnswer) {
    std::mt19937 random(11);
    // Goes 5 pixels past the shapes on each side, which span 0 to 100, so segments that leave the
    // open space turn up too.
    std::uniform_int_distribution<int64_t> coordinate(-5, 105);
    const Mesh* meshes[] = {&square(), &fan(), &hourglass()};
    for (const Mesh* mesh : meshes) {
        for (int trial = 0; trial < 2000; ++trial) {
            const int64_t x0 = coordinate(random), y0 = coordinate(random);
            const int64_t mx = coordinate(random), my = coordinate(random);
            // The middle is drawn first and the far end worked out from it, so the split point is
            // whole and exactly on the segment: from x0 = 10 and mx = 33 comes x1 = 56. Drawing
            // both ends could put the middle at a half, and rounding it would test another line.
            const int64_t x1 = 2 * mx - x0, y1 = 2 * my - y0;
            const bool whole = segment_in_open_space(mesh->terrain, mesh->count, x0, y0, x1, y1);
            const bool halves = segment_in_open_space(mesh->terrain, mesh->count, x0, y0, mx, my) &&
                                segment_in_open_space(mesh->terrain, mesh->count, mx, my, x1, y1);
            EXPECT_EQ(whole, halves) << x0 << "," << y0 << " " << x1 << "," << y1;
        }
    }
}

} // namespace
