#include "fixtures/common/temp_dir.h"
#include "game_loop.h"
#include "level_fixture.h"
#include "level_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace {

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
    EXPECT_EQ(room.triangle_count, 5u);
    EXPECT_EQ(room.tileset, 1);
    EXPECT_EQ(room.terrain[2][7], 4u);
    EXPECT_EQ(room.tiles[40][29], 63);
}

TEST(GameLevelReader, RefusesUnknownLevelsAndBrokenFiles) {
    static GameState room;
    room.triangle_count = 77;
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

TEST(GameLevelReader, ShippedLevelsLoad) {
    for (uint32_t level = 0; level < LEVEL_COUNT; ++level) {
        static GameState room;
        room = GameState();
        EXPECT_TRUE(load_terrain(room.terrain, &room.triangle_count, &room.room_width,
                                 &room.room_height, room.tiles, &room.tileset, level))
            << level;
        EXPECT_GT(room.triangle_count, 1u);
        EXPECT_GE(room.room_width, 640u);
    }
}

} // namespace
