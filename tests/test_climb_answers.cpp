// Every climbing answer of the player's and the dog's boxes over the shipped
// rooms, against the diagonal-only climb the game used before vertical steps
// could be climbed: whatever a diagonal climbed is climbed to the same height
// with the same corner rows, and the answers that changed are printed.
#include "EnemyDogClass.h"
#include "PlayerClass.h"
#include "box_motion.h"
#include "game_loop.h"
#include "terrain_functions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

struct Box {
    const char* name;
    int width;
    int height;
    int heights;
};

constexpr Box BOXES[] = {
    {"player", PLAYER_WIDTH, PLAYER_HEIGHT, PLAYER_CLIMB_HEIGHTS},
    {"dog", DOG_WIDTH, DOG_HEIGHT, DOG_CLIMB_HEIGHTS},
};

// The climb as it was: the diagonal to each height, lowest first.
int diagonal_climb(const Triangle* terrain, int32_t* rows, int x, int y, const Box& box, int dx) {
    for (int rise = 0; rise < box.heights; ++rise) {
        if (box_can_move(terrain, rows, x, y, box.width, box.height, x + dx, y - rise)) {
            return rise;
        }
    }
    return -1;
}

struct Counts {
    long positions = 0;
    long climbed_before = 0;
    long kept = 0;
    long changed = 0;
    long newly_climbed = 0;
};

// Every position whose four corners lie in the open space, both directions.
Counts sweep(const GameState& room, const Box& box) {
    Counts counts;
    for (int y = 0; y < static_cast<int>(room.room_height); ++y) {
        for (int x = 0; x < static_cast<int>(room.room_width); ++x) {
            int32_t rows[BOX_CORNERS];
            set_triangles(room.terrain, rows, x, y, static_cast<int8_t>(box.width),
                          static_cast<int8_t>(box.height), room.triangle_count);
            if (rows[0] == 0 || rows[1] == 0 || rows[2] == 0 || rows[3] == 0) {
                continue;
            }
            for (const int dx : {-1, 1}) {
                int32_t before_rows[BOX_CORNERS];
                int32_t after_rows[BOX_CORNERS];
                std::memcpy(before_rows, rows, sizeof rows);
                std::memcpy(after_rows, rows, sizeof rows);
                const int before = diagonal_climb(room.terrain, before_rows, x, y, box, dx);
                const int after = box_climb(room.terrain, after_rows, x, y, box.width, box.height,
                                            dx, box.heights);
                ++counts.positions;
                if (before >= 0) {
                    ++counts.climbed_before;
                    const bool same =
                        after == before && std::memcmp(before_rows, after_rows, sizeof rows) == 0;
                    counts.kept += same ? 1 : 0;
                    EXPECT_TRUE(same) << box.name << " at " << x << ", " << y << " dx " << dx
                                      << ": " << before << " became " << after;
                } else if (after >= 0) {
                    ++counts.newly_climbed;
                }
                counts.changed += after != before ? 1 : 0;
            }
        }
    }
    return counts;
}

TEST(ClimbAnswers, WhatADiagonalClimbedIsClimbedAlikeInTheShippedRooms) {
    static GameState room;
    for (const uint32_t level : {0u, 1u}) {
        ASSERT_TRUE(change_room(&room, level)) << level;
        for (const Box& box : BOXES) {
            const Counts counts = sweep(room, box);
            EXPECT_GT(counts.climbed_before, 0);
            EXPECT_EQ(counts.kept, counts.climbed_before);
            EXPECT_EQ(counts.changed, counts.newly_climbed);
            std::printf("level %u %-6s: %ld tries, %ld climbed before, %ld of them alike; "
                        "%ld answers changed, %ld newly climbed\n",
                        level, box.name, counts.positions, counts.climbed_before, counts.kept,
                        counts.changed, counts.newly_climbed);
        }
    }
}

// Level 1's bottom floor drops 8 pixels at x 880: a dog east of it climbs back
// up it now.
TEST(ClimbAnswers, TheDogClimbsBackUpLevelOnesFloorStep) {
    static GameState room;
    ASSERT_TRUE(change_room(&room, 1));
    const Box& dog = BOXES[1];
    const int x = 880 + DOG_WIDTH / 2;
    const int y = 940 - DOG_HEIGHT / 2;
    int32_t rows[BOX_CORNERS];
    set_triangles(room.terrain, rows, x, y, static_cast<int8_t>(dog.width),
                  static_cast<int8_t>(dog.height), room.triangle_count);
    int32_t before_rows[BOX_CORNERS];
    std::memcpy(before_rows, rows, sizeof rows);
    EXPECT_EQ(diagonal_climb(room.terrain, before_rows, x, y, dog, -1), -1);
    EXPECT_EQ(box_climb(room.terrain, rows, x, y, dog.width, dog.height, -1, dog.heights), 8);
}

} // namespace
