/*
 * Checks that a level either fills the room arrays completely or is refused with the room left as
 * it was. Levels go in by two routes: load_bytes parses a byte vector in memory, while
 * load_terrain opens resources/level0 or level1 relative to the working directory. Tests of
 * refusal first put a recognisable value in the room, such as a triangle count of 77, and look for
 * it afterwards. Tests that make their own files enter a temporary directory before using those
 * relative paths.
 */
#include "fixtures/common/temp_dir.h"
#include "game_loop.h"
#include "level_fixture.h"
#include "level_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace {

// The source only points into the vector, so the bytes must stay alive and unresized until the
// load returns.
bool load_bytes(GameState* room, const std::vector<uint8_t>& bytes, uint32_t level_index) {
    ByteSource source;
    source.data = bytes.data();
    source.size = bytes.size();
    return load_game_level(&source, room->terrain, &room->triangle_count, &room->room_width,
                           &room->room_height, room->tiles, &room->tileset, level_index);
}

TEST(GameLevelReader, FillsTheRoomArrays) {
    static GameState room;
    ASSERT_TRUE(load_bytes(&room, fixture::small_room_bytes(), 1));
    EXPECT_EQ(room.room_width, 656u);
    // Row 0 holds no triangle, so a count of 5 means four triangles, in rows 1 to 4.
    EXPECT_EQ(room.triangle_count, 5u);
    EXPECT_EQ(room.tileset, 1);
    EXPECT_EQ(room.terrain[2][7], 4u);
    // At 16 pixels a tile, a width of 656 gives 41 columns, so column 40 is the last one.
    EXPECT_EQ(room.tiles[40][29], 63);
}

TEST(GameLevelReader, RefusesUnknownLevelsAndBrokenFiles) {
    static GameState room;
    room.triangle_count = 77;
    // These bytes load as level 1 in the test above, so the index alone causes this refusal.
    EXPECT_FALSE(load_bytes(&room, fixture::small_room_bytes(), 2));
    std::vector<uint8_t> cut = fixture::small_room_bytes();
    cut.resize(100);
    EXPECT_FALSE(load_bytes(&room, cut, 1));
    EXPECT_EQ(room.triangle_count, 77u);
    EXPECT_FALSE(load_terrain(room.terrain, &room.triangle_count, &room.room_width,
                              &room.room_height, room.tiles, &room.tileset, 2));
    EXPECT_EQ(room.triangle_count, 77u);
}

// A FIFO would otherwise hold the game in open() for good at a room change.
TEST(GameLevelReader, LevelsThatAreNoRegularFilesAreRefusedAtOnce) {
    const TempWorkingDir directory;
    ASSERT_EQ(mkdir("resources", 0755), 0);
    ASSERT_EQ(mkfifo("resources/level0", 0600), 0);
    // A directory can be opened for reading without an error, so a successful open does not prove
    // that the level is a file.
    ASSERT_EQ(mkdir("resources/level1", 0755), 0);
    static GameState room;
    room.triangle_count = 77;
    for (uint32_t level = 0; level < LEVEL_COUNT; ++level) {
        EXPECT_FALSE(load_terrain(room.terrain, &room.triangle_count, &room.room_width,
                                  &room.room_height, room.tiles, &room.tileset, level))
            << level;
        EXPECT_EQ(room.triangle_count, 77u);
    }
}

bool same_arrays(const GameState& a, const GameState& b) {
    return a.room_width == b.room_width && a.room_height == b.room_height &&
           a.triangle_count == b.triangle_count && a.tileset == b.tileset &&
           std::memcmp(a.terrain, b.terrain, sizeof a.terrain) == 0 &&
           std::memcmp(a.tiles, b.tiles, sizeof a.tiles) == 0;
}

// The game's point test holds every point in a row of one point: the rock
// would all be open, so such a file is damaged.
TEST(GameLevelReader, ARowOfOnePointIsRefusedWithTheRoomUnchanged) {
    static GameState before;
    ASSERT_TRUE(load_bytes(&before, fixture::small_room_bytes(), 1));
    // The marked tile makes the room differ from the file it came from, so a refused load that
    // still copied tiles would show up.
    before.tiles[0][0] = 44;
    static GameState room;
    for (const fixture::RowVertices& c : fixture::ROW_3_VERTICES) {
        // An accepted case overwrites the room, so each case starts again from the marked copy.
        room = before;
        EXPECT_EQ(load_bytes(&room, fixture::small_room_bytes_with_row_3(c.vertices), 1),
                  c.accepted)
            << c.name;
        if (!c.accepted) {
            EXPECT_TRUE(same_arrays(room, before)) << c.name;
        }
    }
}

// A valid level followed by a long list of object records is refused from its
// size on the disk, before it is read: each room change would otherwise read
// every record.
TEST(GameLevelReader, ALevelLongerThanTheWriterMakesIsRefusedUnread) {
    const TempWorkingDir directory;
    ASSERT_EQ(mkdir("resources", 0755), 0);
    std::vector<uint8_t> bytes = fixture::small_room_bytes();
    static GameState room;
    // The limit is inclusive: exactly the maximum loads, zero padding included, and one byte more
    // is refused.
    for (const size_t length : {MAX_LEVEL_FILE_BYTES, MAX_LEVEL_FILE_BYTES + 1}) {
        bytes.resize(length, 0);
        directory.write("resources/level1", bytes);
        room = GameState();
        room.triangle_count = 77;
        const bool accepted = length <= MAX_LEVEL_FILE_BYTES;
        EXPECT_EQ(load_terrain(room.terrain, &room.triangle_count, &room.room_width,
                               &room.room_height, room.tiles, &room.tileset, 1),
                  accepted)
            << length;
        EXPECT_EQ(room.triangle_count, accepted ? 5u : 77u) << length;
        // This load writes to the same room, so it has to come after the count left by
        // load_terrain is checked.
        EXPECT_EQ(load_bytes(&room, bytes, 1), accepted) << length;
    }
}

TEST(GameLevelReader, ShippedLevelsLoad) {
    for (uint32_t level = 0; level < LEVEL_COUNT; ++level) {
        static GameState room;
        // A static room is built only once, so without this reset level 1 could pass the checks
        // below on values left by level 0.
        room = GameState();
        EXPECT_TRUE(load_terrain(room.terrain, &room.triangle_count, &room.room_width,
                                 &room.room_height, room.tiles, &room.tileset, level))
            << level;
        EXPECT_GT(room.triangle_count, 1u);
        EXPECT_GE(room.room_width, 640u);
    }
}

} // namespace
