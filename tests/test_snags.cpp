// The snag sampling that walks each class of equal rows once finds exactly
// what walking every path finds, on the shipped rooms and the fixture rooms,
// and stops at its limits, saying so, on rooms that would take too long.
#include "fixtures/common/crowded_rooms.h"
#include "fixtures/game/hostile_rooms.h"
#include "level_file.h"
#include "level_fixture.h"
#include "snags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using level_check::SampledPath;
using level_check::SnagReport;

bool same_path(const SampledPath& a, const SampledPath& b) {
    return a.kind == b.kind && a.x == b.x && a.y == b.y && a.dx == b.dx && a.dy == b.dy &&
           a.start_row == b.start_row && a.box_x == b.box_x && a.box_y == b.box_y &&
           a.corner == b.corner && a.open == b.open;
}

// The first `count` snags of both, one by one.
void expect_same_snags(const SnagReport& a, const SnagReport& b, size_t count,
                       const std::string& what) {
    ASSERT_GE(a.snags.size(), count) << what;
    ASSERT_GE(b.snags.size(), count) << what;
    for (size_t k = 0; k < count; ++k) {
        ASSERT_TRUE(same_path(a.snags[k].path, b.snags[k].path) &&
                    a.snags[k].kind == b.snags[k].kind)
            << what << ": snag " << k << " at (" << a.snags[k].path.x << ", " << a.snags[k].path.y
            << ") from row " << a.snags[k].path.start_row;
    }
}

void expect_same_report(const SnagReport& quick, const SnagReport& plain, const std::string& what) {
    EXPECT_TRUE(quick.counts.complete) << what;
    EXPECT_EQ(quick.counts.positions, plain.counts.positions) << what;
    EXPECT_EQ(quick.counts.moves, plain.counts.moves) << what;
    EXPECT_EQ(quick.counts.probes, plain.counts.probes) << what;
    EXPECT_EQ(quick.counts.refused_open, plain.counts.refused_open) << what;
    EXPECT_EQ(quick.counts.allowed_through_solid, plain.counts.allowed_through_solid) << what;
    EXPECT_EQ(quick.counts.lines_sampled, plain.counts.lines_sampled) << what;
    ASSERT_EQ(quick.snags.size(), plain.snags.size()) << what;
    expect_same_snags(quick, plain, plain.snags.size(), what);
}

SnagReport quick_snags(const Room& room,
                       const level_check::SnagLimits& limits = level_check::SnagLimits()) {
    return level_check::find_snags(room.terrain, room.triangle_count, room.room_width,
                                   room.room_height, level_check::game_walk(), limits);
}

SnagReport plain_snags(const Room& room) {
    return level_check::find_snags_on_every_path(room.terrain, room.triangle_count, room.room_width,
                                                 room.room_height);
}

// A room read as the game reads it: the neighbour words as written.
Room shipped(const char* path) {
    static LevelBody body;
    const std::vector<uint8_t> bytes = fixture::read_file(path);
    ByteSource source;
    source.data = bytes.data();
    source.size = bytes.size();
    EXPECT_TRUE(read_level_body(&source, &body)) << path;
    Room room;
    room.room_width = body.room_width;
    room.room_height = body.room_height;
    room.triangle_count = body.triangle_count;
    std::copy(&body.terrain[0][0], &body.terrain[0][0] + sizeof body.terrain / sizeof(uint32_t),
              &room.terrain[0][0]);
    return room;
}

// The words as the level writer makes them, for rooms built without them.
void written_words(Room* room) {
    const std::vector<uint8_t> bytes = fixture::encoded(*room);
    ByteSource source;
    source.data = bytes.data();
    source.size = bytes.size();
    static LevelBody body;
    ASSERT_TRUE(read_level_body(&source, &body));
    std::copy(&body.terrain[0][0], &body.terrain[0][0] + sizeof body.terrain / sizeof(uint32_t),
              &room->terrain[0][0]);
}

// Two halves of a corridor meeting at x 320, the east one with a vertex in
// the middle of the shared line: the walk refuses the open seam there.
void seam_room(Room* room) {
    *room = Room();
    fixture::set_vertices(room->terrain, 1, 0, 100, 320, 100, 0, 236);
    fixture::set_vertices(room->terrain, 2, 320, 100, 320, 236, 0, 236);
    fixture::set_vertices(room->terrain, 3, 320, 100, 640, 100, 320, 168);
    fixture::set_vertices(room->terrain, 4, 320, 168, 640, 100, 640, 236);
    fixture::set_vertices(room->terrain, 5, 320, 168, 640, 236, 320, 236);
    room->triangle_count = 6;
    written_words(room);
}

// The seam room with every row placed three times over.
void copied_seam_room(Room* room) {
    seam_room(room);
    for (uint32_t row = 6; row < 16; ++row) {
        std::copy(room->terrain[row - 5], room->terrain[row - 5] + TRIANGLE_WORDS,
                  room->terrain[row]);
    }
    room->triangle_count = 16;
    written_words(room);
}

void small_copies_room(Room* room) {
    fixture::copied_pair_room(room, 320, 240, 9);
    written_words(room);
}

void small_overlapping_room(Room* room) {
    *room = Room();
    for (uint32_t row = 1; row < 12; ++row) {
        fixture::set_vertices(room->terrain, row, 0, 0, 640, 0, 50 * row, 480);
    }
    room->triangle_count = 12;
    written_words(room);
}

void small_room_as_written(Room* room) {
    fixture::small_room(room);
    written_words(room);
}

struct FixtureRoom {
    const char* name;
    void (*make)(Room*);
};

const FixtureRoom FIXTURE_ROOMS[] = {
    {"small room", small_room_as_written},
    {"small room, words as given", fixture::small_room},
    {"seam", seam_room},
    {"seam, each row three times", copied_seam_room},
    {"copied pair", small_copies_room},
    {"overlapping rows", small_overlapping_room},
    {"looped copies", fixture::looped_copies_room},
    {"copies in a ring", fixture::copies_in_a_ring_room},
    {"overlapping rows as written", fixture::overlapping_rows_room},
    {"thin floor", fixture::thin_floor_room},
};

TEST(Snags, OnTheShippedRoomsTheClassWalkFindsWhatEveryPathFinds) {
    for (const char* path : {"resources/level0", "resources/level1"}) {
        const Room room = shipped(path);
        expect_same_report(quick_snags(room), plain_snags(room), path);
    }
}

TEST(Snags, OnTheFixtureRoomsTheClassWalkFindsWhatEveryPathFinds) {
    static Room room;
    bool some_snags = false;
    for (const FixtureRoom& fixture_room : FIXTURE_ROOMS) {
        fixture_room.make(&room);
        const SnagReport plain = plain_snags(room);
        some_snags = some_snags || !plain.snags.empty();
        expect_same_report(quick_snags(room), plain, fixture_room.name);
    }
    EXPECT_TRUE(some_snags) << "the rooms show snags to compare";
}

// The copies are walked once a class, so the largest room copied over and
// the largest fan of slivers finish well within the work limit.
TEST(Snags, TheCrowdedRoomsTheEditorCanMakeAreSampledWhole) {
    static Room room;
    for (void (*make)(Room*) : {fixture::copies_room, fixture::slivers_room}) {
        make(&room);
        written_words(&room);
        const SnagReport report = quick_snags(room);
        EXPECT_TRUE(report.counts.complete);
        EXPECT_EQ(report.counts.lines_sampled, static_cast<int32_t>(MAX_ROOM_HEIGHT) + 1);
        EXPECT_LT(report.counts.work, level_check::SNAG_WORK_LIMIT);
        EXPECT_GT(report.counts.positions, 1000000u);
        EXPECT_EQ(report.counts.refused_open, 0u);
        EXPECT_EQ(report.counts.allowed_through_solid, 0u);
    }
}

// Each limit stops the sampling at a corner point, incomplete, with what it
// found so far the first of what the whole sampling finds.
TEST(Snags, ALimitStopsTheSamplingWithWhatItFoundSoFar) {
    static Room room;
    copied_seam_room(&room);
    const SnagReport plain = plain_snags(room);
    const SnagReport whole = quick_snags(room);
    ASSERT_GT(plain.snags.size(), 100u);
    struct Case {
        const char* what;
        level_check::SnagLimits limits;
    };
    const Case cases[] = {
        {"work", {whole.counts.work / 2, level_check::SNAG_RECORD_LIMIT}},
        {"records", {level_check::SNAG_WORK_LIMIT, plain.snags.size() / 2}},
    };
    for (const Case& c : cases) {
        const SnagReport cut = quick_snags(room, c.limits);
        EXPECT_FALSE(cut.counts.complete) << c.what;
        EXPECT_LT(cut.counts.lines_sampled, plain.counts.lines_sampled) << c.what;
        EXPECT_LT(cut.counts.moves, plain.counts.moves) << c.what;
        EXPECT_LT(cut.snags.size(), plain.snags.size()) << c.what;
        expect_same_snags(cut, plain, cut.snags.size(), c.what);
    }
    EXPECT_GE(quick_snags(room, cases[1].limits).snags.size(), plain.snags.size() / 2);
}

// 599 distinct rows over every pixel: the sampling stops at the work limit
// (passing it by one corner point's walks at most) and says so.
TEST(Snags, RowsOverlappingEverywhereStopAtTheWorkLimit) {
    static Room room;
    fixture::overlapping_room(&room);
    written_words(&room);
    const SnagReport report = quick_snags(room);
    EXPECT_FALSE(report.counts.complete);
    EXPECT_GE(report.counts.work, level_check::SNAG_WORK_LIMIT);
    EXPECT_LT(report.counts.work, level_check::SNAG_WORK_LIMIT + 9 * 600 * 2400);
    EXPECT_LT(report.counts.lines_sampled, static_cast<int32_t>(MAX_ROOM_HEIGHT));
}

} // namespace
