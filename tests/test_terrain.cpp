/*
 * Checks the geometry behind movement and sight in a room of open triangles, from single-point
 * tests up to walks that go from triangle to triangle through neighbour words. The early tests
 * fill small tables by hand with set_row and compare against known answers. The two-triangle
 * fixture and the random grids then send one path through the walk's variants: from a start row,
 * from a row slot the walk updates, and as a line of sight. Calls to set_row leave row 0 zeroed,
 * and in_triangle finds every point inside such a row, so real triangles begin at row 1. The last
 * tests hand the walks a WalkSteps context and check its count and limit.
 */
#include "fixtures/game/grid_room.h"
#include "fixtures/game/hostile_rooms.h"
#include "level_file.h"
#include "room.h"
#include "terrain_functions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// The three vertices come first in the row, then the three neighbour rows. Neighbours left out are
// written as 0, which the walks take as solid beyond that edge.
void set_row(Triangle* terrain, uint32_t row, uint32_t x1, uint32_t y1, uint32_t x2, uint32_t y2,
             uint32_t x3, uint32_t y3, uint32_t n1 = 0, uint32_t n2 = 0, uint32_t n3 = 0) {
    const uint32_t words[TRIANGLE_WORDS] = {x1, y1, x2, y2, x3, y3, n1, n2, n3};
    std::memcpy(terrain[row], words, sizeof words);
}

struct PointCase {
    uint32_t x, y;
    bool inside;
};

TEST(InTriangle, BoundaryCountsAsInside) {
    static Triangle terrain[TERRAIN_ROWS] = {};
    set_row(terrain, 1, 0, 0, 10, 0, 0, 10);
    // The slanted edge is the line x + y = 10, so (5, 5) lies on it and counts as inside, while
    // (6, 5) sums to 11 and is outside.
    const PointCase cases[] = {
        {5, 5, true},  {6, 5, false}, {3, 3, true},  {0, 0, true},   {10, 0, true},
        {0, 10, true}, {11, 0, false}, {0, 11, false}, {5, 0, true}, {4294967295u, 0, false},
    };
    for (const PointCase& c : cases) {
        EXPECT_EQ(in_triangle(terrain, 1, c.x, c.y), c.inside) << c.x << "," << c.y;
    }
}

// A point is outside only when it lies on different sides of the edges. In a row of zeros every
// side test gives 0, so any point is inside. The flat row 1 behaves the same way along its whole
// line: (100, 0) is inside although the vertices end at x 10, while (100, 1) gives both signs and
// is outside.
TEST(InTriangle, ZeroRowsAndDegenerateTriangles) {
    static Triangle terrain[TERRAIN_ROWS] = {};
    set_row(terrain, 1, 0, 0, 5, 0, 10, 0);
    EXPECT_TRUE(in_triangle(terrain, 0, 0, 0));
    EXPECT_TRUE(in_triangle(terrain, 0, 640, 480));
    EXPECT_TRUE(in_triangle(terrain, 0, 4000000000u, 7));
    EXPECT_TRUE(in_triangle(terrain, 1, 100, 0));
    EXPECT_FALSE(in_triangle(terrain, 1, 100, 1));
}

// The products here reach 4000000000 * 4000000000 = 1.6e19, more than a signed 64-bit integer
// holds, so plain int64_t arithmetic would overflow. The middle two points differ by one in y: the
// first sums to exactly 4000000000 and is on the edge, the second is just past it.
TEST(InTriangle, HugeCoordinatesAreExactAndDefined) {
    static Triangle terrain[TERRAIN_ROWS] = {};
    set_row(terrain, 1, 0, 0, 4000000000u, 0, 0, 4000000000u);
    EXPECT_TRUE(in_triangle(terrain, 1, 1000000000u, 1000000000u));
    EXPECT_TRUE(in_triangle(terrain, 1, 2000000000u, 2000000000u));
    EXPECT_FALSE(in_triangle(terrain, 1, 2000000000u, 2000000001u));
    EXPECT_FALSE(in_triangle(terrain, 1, 4294967295u, 4294967295u));
}

// Lying on an edge is not enough: (50, 50) is on the slanted edge but is no vertex, so it fails.
// The order of the points does not matter, and one vertex given twice passes.
TEST(SideOfTriangle, BothPointsMustBeVertices) {
    static Triangle terrain[TERRAIN_ROWS] = {};
    set_row(terrain, 1, 0, 0, 100, 0, 0, 100);
    EXPECT_TRUE(is_side_of_triangle(terrain, 1, 100, 0, 0, 100));
    EXPECT_TRUE(is_side_of_triangle(terrain, 1, 0, 100, 0, 0));
    EXPECT_TRUE(is_side_of_triangle(terrain, 1, 0, 0, 0, 0));
    EXPECT_FALSE(is_side_of_triangle(terrain, 1, 100, 0, 50, 50));
    EXPECT_FALSE(is_side_of_triangle(terrain, 1, 1, 0, 100, 0));
}

// The first four coordinates are one segment and the last four the other. The meeting point x, y
// is compared only where meet is true.
struct SegmentCase {
    uint32_t x1, y1, x2, y2, x3, y3, x4, y4;
    bool meet;
    double x, y;
};

TEST(SegmentCollision, MeetingPointsAndMisses) {
    // Parallel segments are a miss even where they overlap: the two horizontal ones share x 5 to
    // 10. The last case would meet at (5, 5), but its first segment ends at (4, 4). The second and
    // third cases swap the segments, so the vertical one is tried in both places.
    const SegmentCase cases[] = {
        {0, 0, 10, 10, 0, 10, 10, 0, true, 5, 5},
        {5, 0, 5, 10, 0, 4, 10, 4, true, 5, 4},
        {0, 4, 10, 4, 5, 0, 5, 10, true, 5, 4},
        {0, 0, 10, 0, 5, 0, 20, 0, false, 0, 0},   // same line, horizontal
        {0, 0, 0, 10, 0, 5, 0, 20, false, 0, 0},   // both vertical
        {0, 0, 10, 10, 20, 0, 30, 5, false, 0, 0},    // meet only on extensions
        {0, 0, 4, 4, 10, 0, 0, 10, false, 0, 0},   // first segment too short
    };
    for (const SegmentCase& c : cases) {
        double x = -1;
        double y = -1;
        EXPECT_EQ(segment_collision(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, &x, &y), c.meet)
            << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
        if (c.meet) {
            EXPECT_DOUBLE_EQ(x, c.x);
            EXPECT_DOUBLE_EQ(y, c.y);
        }
    }
}

// The meeting x is about 835.8, inside 832 to 896. The y is compared with EXPECT_EQ because it
// must be exactly 128; EXPECT_DOUBLE_EQ would also accept a value a few rounding steps below.
TEST(SegmentCollision, CrossingAHorizontalEdgeMeetsItOnTheEdge) {
    double x = 0;
    double y = 0;
    // Through the slope the meeting y comes out a hair below 128.
    EXPECT_TRUE(segment_collision(838, 129, 721, 76, 832, 128, 896, 128, &x, &y));
    EXPECT_EQ(y, 128.0);
}

// The range check uses the whole-number part of the meeting point. At the low end 99.7 becomes 99
// and misses 100, while at the high end 200.9 becomes 200 and still hits. The untruncated point is
// stored in both cases, even when the answer is false.
TEST(SegmentCollision, TruncationMakesTheEndsAsymmetric) {
    double x = 0;
    double y = 0;
    // Both cross the line y = 10; segment two spans x 100..200 on it.
    EXPECT_FALSE(segment_collision(0, 0, 997, 100, 100, 10, 200, 10, &x, &y)); // x 99.7
    EXPECT_NEAR(x, 99.7, 1e-9);
    EXPECT_TRUE(segment_collision(0, 0, 2009, 100, 100, 10, 200, 10, &x, &y)); // x 200.9
    EXPECT_NEAR(x, 200.9, 1e-9);
}

TEST(CornerLookup, HighestContainingRowOrZero) {
    static Triangle terrain[TERRAIN_ROWS] = {};
    // Rows 3 and 7 share the vertical edge x = 50; rows 1, 2, 4, 5, 6 lie far away.
    for (uint32_t row = 1; row < 8; ++row) {
        set_row(terrain, row, 1000, 1000, 1010, 1000, 1000, 1010);
    }
    set_row(terrain, 3, 0, 0, 50, 0, 50, 100);
    set_row(terrain, 7, 50, 0, 100, 100, 50, 100);
    // Starting from -1 shows that a lookup with no match really writes 0, as for the last corner,
    // rather than leaving the old value.
    int32_t corners[4] = {-1, -1, -1, -1};
    // Box 20 x 20 around (40, 60): corners (30, 50), (50, 50), (50, 70), (30, 70);
    // row 3's slanted edge passes x 25 at y 50 and x 35 at y 70.
    set_triangles(terrain, corners, 40, 60, 20, 20, 8);
    EXPECT_EQ(corners[0], 3);
    EXPECT_EQ(corners[1], 7);
    EXPECT_EQ(corners[2], 7);
    EXPECT_EQ(corners[3], 0);
    int32_t point = -1;
    set_triangle(terrain, &point, 45, 20, 8);
    EXPECT_EQ(point, 3);
    // The last argument is the row count, one past the highest row searched, so a count of 3 stops
    // at row 2.
    set_triangle(terrain, &point, 45, 20, 3); // row 3 not counted
    EXPECT_EQ(point, 0);
}

// Rows 1 = (0, 0), (100, 0), (0, 100) and 2 = (100, 0), (100, 100), (0, 100),
// sharing the edge (100, 0)-(0, 100).
class TwoTriangles : public ::testing::Test {
  protected:
    void SetUp() override {
        std::memset(terrain, 0, sizeof terrain);
        // The slot of a neighbour word does not tell which edge it belongs to. Here the first word
        // stands for the edge between vertices 2 and 3, in the next row for the edge between
        // vertices 1 and 3.
        set_row(terrain, 1, 0, 0, 100, 0, 0, 100, 2);
        set_row(terrain, 2, 100, 0, 100, 100, 0, 100, 1);
    }
    struct Answers {
        bool probe, moving, sight;
        int32_t moving_row;
    };
    // Runs one path through all three variants. The moving walk gets slot 1 of an array whose
    // other slots hold -1, so a write to the slot before or after it would show.
    Answers ask(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, int32_t row) {
        int32_t rows[4] = {-1, row, -1, -1};
        Answers a;
        a.probe = place_free(terrain, x0, y0, x1, y1, row);
        a.moving = place_free(terrain, x0, y0, x1, y1, rows, 1);
        a.sight = line_free(terrain, x0, y0, x1, y1, static_cast<uint32_t>(row));
        a.moving_row = rows[1];
        EXPECT_EQ(rows[0], -1);
        EXPECT_EQ(rows[2], -1);
        return a;
    }
    Triangle terrain[TERRAIN_ROWS];
};

// moving_row is what the slot holds after the moving walk, also when the path is blocked: going
// down from (10, 10) to (10, 150) enters row 2 at (10, 90), stops at its bottom edge and leaves 2
// there.
struct WalkCase {
    const char* name;
    uint32_t x0, y0, x1, y1;
    int32_t row;
    bool probe, moving, sight;
    int32_t moving_row;
};

TEST_F(TwoTriangles, WalkAnswersForEachVariant) {
    // In the truncated case the path meets the line x + y = 100 near (60.4, 39.6). Cut to whole
    // numbers this is (60, 39), which sums to 99 and is still on row 1's side, so the walk has to
    // correct it before going on in row 2. The margin cases show that place_free refuses x below 4
    // even in row 0, while line_free has no such margin. The path up to y 0 is free because a
    // target on an edge counts as inside.
    const WalkCase cases[] = {
        {"crossing at (50, 50)", 10, 10, 90, 90, 1, true, true, true, 2},
        {"blocked at row 2's bottom edge", 10, 10, 10, 150, 1, false, false, false, 2},
        {"start on a vertex leaves through the far edge", 0, 0, 90, 90, 1, true, true, true, 2},
        {"truncated crossing nudged back inside", 10, 10, 95, 60, 1, true, true, true, 2},
        {"target in the start row", 20, 20, 30, 5, 1, true, true, true, 1},
        {"target equal to the start", 20, 20, 20, 20, 1, true, true, true, 1},
        {"left margin x 3", 20, 20, 3, 20, 1, false, false, true, 1},
        {"left margin x 4 is open", 20, 20, 4, 20, 1, true, true, true, 1},
        {"row 0 is free everywhere", 500, 500, 900, 20, 0, true, true, true, 0},
        {"row 0 keeps the margin", 500, 500, 2, 20, 0, false, false, true, 0},
        {"solid beyond the top edge", 50, 10, 50, 0, 1, true, true, true, 1},
        {"far below the room", 50, 10, 60, 4000000000u, 1, false, false, false, 2},
    };
    for (const WalkCase& c : cases) {
        const Answers a = ask(c.x0, c.y0, c.x1, c.y1, c.row);
        EXPECT_EQ(a.probe, c.probe) << c.name;
        EXPECT_EQ(a.moving, c.moving) << c.name;
        EXPECT_EQ(a.sight, c.sight) << c.name;
        EXPECT_EQ(a.moving_row, c.moving_row) << c.name;
    }
}

// Both points lie inside row 1, so a valid start would be free and only the row number can cause
// the refusal. The slot form must check the value it reads from the slot just as the direct form
// checks its argument.
TEST_F(TwoTriangles, InvalidStartRowsAreNotFree) {
    int32_t rows[4] = {-1, -1, 600, 7};
    EXPECT_FALSE(place_free(terrain, 10, 10, 20, 20, -1));
    EXPECT_FALSE(place_free(terrain, 10, 10, 20, 20, rows, 0));
    EXPECT_FALSE(place_free(terrain, 10, 10, 20, 20, rows, 2));
    EXPECT_FALSE(line_free(terrain, 10, 10, 20, 20, 600));
}

// The target (300, 300) lies in neither copy, so no step can reach it and the walk must give up by
// its own bound and answer false.
TEST(CollisionWalk, EndsOnMeshesThatLoopForever) {
    static Triangle terrain[TERRAIN_ROWS] = {};
    // Two copies of one triangle that list each other across every edge: an
    // unbounded walk would bounce across the same edge for ever.
    set_row(terrain, 1, 0, 0, 100, 0, 0, 100, 2, 2, 2);
    set_row(terrain, 2, 0, 0, 100, 0, 0, 100, 1, 1, 1);
    int32_t rows[1] = {1};
    EXPECT_FALSE(place_free(terrain, 10, 10, 300, 300, 1));
    EXPECT_FALSE(place_free(terrain, 10, 10, 300, 300, rows, 0));
    EXPECT_FALSE(line_free(terrain, 10, 10, 300, 300, 1));
}

// A grid of 32-pixel cells, each open cell split into two triangles, with
// the neighbour words the level writer computes.
void build_grid_mesh(std::mt19937* generator, Room* room, int columns, int rows) {
    // Counting starts at 1 to keep row 0 free, since a set start row of 0 means that no triangle
    // was found.
    room->triangle_count = 1;
    std::bernoulli_distribution open(0.7);
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            if (!open(*generator) || room->triangle_count + 2 > TERRAIN_ROWS) {
                continue;
            }
            const uint32_t x0 = 32 * c + 8, y0 = 32 * r + 8, x1 = x0 + 32, y1 = y0 + 32;
            // The flip picks which diagonal splits the cell. Diagonals stay inside their cell, so
            // adjacent open cells always share a whole edge and the neighbour search can match
            // both of its vertices.
            const bool flip = ((*generator)() & 1) != 0;
            if (flip) {
                set_row(room->terrain, room->triangle_count++, x0, y0, x1, y0, x0, y1);
                set_row(room->terrain, room->triangle_count++, x1, y0, x1, y1, x0, y1);
            } else {
                set_row(room->terrain, room->triangle_count++, x0, y0, x1, y1, x0, y1);
                set_row(room->terrain, room->triangle_count++, x0, y0, x1, y0, x1, y1);
            }
        }
    }
    static uint8_t bytes[MAX_ENCODED_LEVEL];
    // The rows above have no neighbours yet. Encoding the room and reading it back yields the same
    // triangles with their neighbour words filled in, and that table replaces the room's. Without
    // this trip every walk would stop at the first edge.
    const size_t length = encode_level(room->terrain, room->triangle_count, 640, 480, room->tiles, 0,
                                       room->objects, OBJECT_SLOTS, bytes, sizeof bytes);
    // A failed ASSERT returns from this helper only; the calling test carries on with the room as
    // it stands.
    ASSERT_GT(length, 0u);
    ByteSource source;
    source.data = bytes;
    source.size = length;
    static LevelBody body;
    ASSERT_TRUE(read_level_body(&source, &body));
    std::memcpy(room->terrain, body.terrain, sizeof room->terrain);
}

// Tries every used row without following neighbours, so it gives an answer independent of the
// walks. Row 0 must be skipped, as it would contain every point.
bool inside_some_triangle(const Room& room, uint32_t x, uint32_t y) {
    for (uint32_t row = 1; row < room.triangle_count; ++row) {
        if (in_triangle(room.terrain, row, x, y)) {
            return true;
        }
    }
    return false;
}

// The check goes one way: a target in solid must be refused by all three variants, but a refusal
// of an open target is accepted, since walls may lie between.
TEST(CollisionWalk, NeverFreeIntoSolidOnRandomMeshes) {
    // The fixed seed repeats the same meshes and queries on each run with a given standard
    // library. Adding or moving a draw changes everything generated after it.
    std::mt19937 generator(12345);
    static Room room;
    // Guards against an empty success: a walk that refused every path would pass all the checks on
    // solid targets.
    int free_answers = 0;
    for (int mesh = 0; mesh < 20; ++mesh) {
        room = Room();
        build_grid_mesh(&generator, &room, 18, 13);
        std::uniform_int_distribution<uint32_t> coordinate(0, 620);
        for (int query = 0; query < 2000; ++query) {
            const uint32_t x0 = coordinate(generator), y0 = coordinate(generator) % 440;
            int32_t start_row = 0;
            set_triangle(room.terrain, &start_row, static_cast<int32_t>(x0),
                         static_cast<int32_t>(y0), room.triangle_count);
            // A start in solid has no row to walk from, so the query is dropped.
            if (start_row == 0) {
                continue;
            }
            const uint32_t x1 = coordinate(generator), y1 = coordinate(generator) % 440;
            int32_t rows[1] = {start_row};
            const bool probe = place_free(room.terrain, x0, y0, x1, y1, start_row);
            const bool moving = place_free(room.terrain, x0, y0, x1, y1, rows, 0);
            const bool sight = line_free(room.terrain, x0, y0, x1, y1, start_row);
            const bool target_open = inside_some_triangle(room, x1, y1);
            if (!target_open) {
                EXPECT_FALSE(probe) << x0 << "," << y0 << " -> " << x1 << "," << y1;
                EXPECT_FALSE(moving) << x0 << "," << y0 << " -> " << x1 << "," << y1;
                EXPECT_FALSE(sight) << x0 << "," << y0 << " -> " << x1 << "," << y1;
            }
            // A free move must leave the slot on a row that holds the target, or the next walk
            // from there would start in the wrong triangle.
            if (moving) {
                EXPECT_TRUE(in_triangle(room.terrain, static_cast<uint32_t>(rows[0]), x1, y1));
            }
            free_answers += probe ? 1 : 0;
        }
    }
    // The meshes are mostly open, so plenty of the queries must get through.
    EXPECT_GT(free_answers, 1000);
}

// One query of each kind that goes round a ring of three copies to the walk's
// bound and is then settled exactly.
enum class Kind { Probe, Moving, Sight };
// The step tests loop over this list, so a new Kind has to be added here as well as to both
// switches below.
constexpr Kind KINDS[] = {Kind::Probe, Kind::Moving, Kind::Sight};

// The start row is set afresh on each call because the moving walk overwrites its slot, and a
// repeated query must start from the same state to give the same count.
bool ring_query(const Room& ring, Kind kind, WalkSteps& steps) {
    int32_t rows[1] = {4};
    switch (kind) {
    case Kind::Probe:
        return place_free(ring.terrain, 500, 158, 500, 162, 4, steps);
    case Kind::Moving:
        return place_free(ring.terrain, 500, 158, 501, 162, rows, 0, steps);
    case Kind::Sight:
        return line_free(ring.terrain, 500, 150, 700, 190, 4, steps);
    }
    return false;
}

// Uses the overloads without a context. The coordinates and start row must match ring_query,
// because the answers of the two are compared.
bool uncounted_ring_query(const Room& ring, Kind kind) {
    int32_t rows[1] = {4};
    switch (kind) {
    case Kind::Probe:
        return place_free(ring.terrain, 500, 158, 500, 162, 4);
    case Kind::Moving:
        return place_free(ring.terrain, 500, 158, 501, 162, rows, 0);
    case Kind::Sight:
        return line_free(ring.terrain, 500, 150, 700, 190, 4);
    }
    return false;
}

const Room& ring_room() {
    return grid_room::built_once(fixture::copies_in_a_ring_room);
}

TEST(WalkSteps, EachQueryCountsInTheContextItIsGivenAndNowhereElse) {
    const Room& ring = ring_room();
    for (const Kind kind : KINDS) {
        const int name = static_cast<int>(kind);
        WalkSteps first;
        const bool answer = ring_query(ring, kind, first);
        // More steps than MAX_WALK_STEPS shows that the query went past the bound on crossings
        // into the exact settling, which is the part these tests need to reach.
        EXPECT_GT(first.taken, static_cast<uint64_t>(MAX_WALK_STEPS)) << name;
        EXPECT_LE(first.taken, static_cast<uint64_t>(MAX_QUERY_STEPS)) << name;
        // A context that has counted before goes on from its own count.
        WalkSteps counted_before{1000, UINT64_MAX};
        EXPECT_EQ(ring_query(ring, kind, counted_before), answer) << name;
        EXPECT_EQ(counted_before.taken, 1000 + first.taken) << name;
        EXPECT_EQ(uncounted_ring_query(ring, kind), answer) << name;
        // Nothing of the queries above is left behind for the next one.
        WalkSteps again;
        EXPECT_EQ(ring_query(ring, kind, again), answer) << name;
        EXPECT_EQ(again.taken, first.taken) << name;
    }
}

TEST(WalkSteps, AQueryStopsOnceItsContextReachesTheLimitAndPassesItByTwoAtMost) {
    const Room& ring = ring_room();
    for (const Kind kind : KINDS) {
        const int name = static_cast<int>(kind);
        WalkSteps unlimited;
        ring_query(ring, kind, unlimited);
        // The limit applies to the context's total, not to the steps of one query. With a limit of
        // 599 the context starts at 700 and may count up to 1299.
        const uint64_t start = 700;
        // Before, at and after the crossings' bound, in the exact settling.
        for (const uint64_t limit : {uint64_t{0}, uint64_t{1}, uint64_t{599}, uint64_t{600},
                                     uint64_t{601}, uint64_t{602}, unlimited.taken - 1}) {
            WalkSteps steps{start, start + limit};
            EXPECT_FALSE(ring_query(ring, kind, steps)) << name << " " << limit;
            // Reaching the limit shows that the limit caused the stop and not an earlier answer.
            // The exact settling adds EXACT_ROW_STEPS at a time, so a count one below the limit
            // can end EXACT_ROW_STEPS - 1 above it.
            EXPECT_GE(steps.taken, start + limit) << name << " " << limit;
            EXPECT_LE(steps.taken, start + limit + EXACT_ROW_STEPS - 1) << name << " " << limit;
        }
    }
    // A free path over one edge takes two steps: the limit alone refuses it.
    static Triangle terrain[TERRAIN_ROWS] = {};
    set_row(terrain, 1, 0, 0, 100, 0, 0, 100, 2);
    set_row(terrain, 2, 100, 0, 100, 100, 0, 100, 1);
    // A limit equal to the steps needed is enough: 2 gives a free path with 2 taken. With 1 the
    // walk has crossed into row 2 but may not go on, so the slot already holds 2 although the
    // answer is false. With 0 it never leaves row 1.
    struct LimitCase {
        uint64_t limit;
        bool free;
        uint64_t taken;
        // The moving walk's last row entered, kept where the limit stops it.
        int32_t row;
    };
    for (const LimitCase& c : {LimitCase{0, false, 0, 1}, LimitCase{1, false, 1, 2},
                               LimitCase{2, true, 2, 2}, LimitCase{UINT64_MAX, true, 2, 2}}) {
        WalkSteps steps{0, c.limit};
        EXPECT_EQ(place_free(terrain, 20, 20, 80, 80, 1, steps), c.free) << c.limit;
        EXPECT_EQ(steps.taken, c.taken) << c.limit;
        // Each variant gets its own context, since a shared one would carry the earlier count over
        // and reach the limit sooner.
        WalkSteps moving{0, c.limit};
        int32_t rows[1] = {1};
        EXPECT_EQ(place_free(terrain, 20, 20, 80, 80, rows, 0, moving), c.free) << c.limit;
        EXPECT_EQ(moving.taken, c.taken) << c.limit;
        EXPECT_EQ(rows[0], c.row) << c.limit;
        WalkSteps sight{0, c.limit};
        EXPECT_EQ(line_free(terrain, 20, 20, 80, 80, 1, sight), c.free) << c.limit;
        EXPECT_EQ(sight.taken, c.taken) << c.limit;
    }
}

} // namespace
