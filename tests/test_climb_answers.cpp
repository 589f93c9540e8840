// The climbing answers of the player's and the dog's boxes: a step table on
// tiny rooms, one pixel across onto a slope or a vertical step, in both
// directions, and the dog on level 1's tunnel step.
#include "EnemyDogClass.h"
#include "PlayerClass.h"
#include "box_motion.h"
#include "fixtures/game/grid_room.h"
#include "game_loop.h"
#include "terrain_functions.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Box {
    const char* name;
    int width;
    int height;
    int heights;
    // The highest rise the box climbs: one more stops it.
    int highest_climbed;
};

constexpr Box BOXES[] = {
    {"player", PLAYER_WIDTH, PLAYER_HEIGHT, PLAYER_CLIMB_HEIGHTS, 3},
    {"dog", DOG_WIDTH, DOG_HEIGHT, DOG_CLIMB_HEIGHTS, 9},
};

enum class Shape { Slope, VerticalStep };

// The floor at y 400, then `rise` pixels higher from x 320 on (towards
// `rising_right`): over one pixel of slope, which the diagonal climbs, or
// straight up, which is climbed up the face and then across.
void build_step(Room* room, Shape shape, uint32_t rise, bool rising_right) {
    if (shape == Shape::VerticalStep) {
        grid_room::vertical_step(room, rise, rising_right);
        return;
    }
    const uint32_t foot = grid_room::STEP_X;
    const uint32_t top = grid_room::FLOOR_Y - rise;
    const auto x = [rising_right](uint32_t right_x) {
        return rising_right ? right_x : 640 - right_x;
    };
    grid_room::from_triangles(room, 640, grid_room::FLOOR_Y,
                              {{x(0), 0, x(640), 0, x(foot + 1), top},
                               {x(640), 0, x(640), top, x(foot + 1), top},
                               {x(0), 0, x(foot + 1), top, x(foot), grid_room::FLOOR_Y},
                               {x(0), 0, x(foot), grid_room::FLOOR_Y, x(0), grid_room::FLOOR_Y}});
}

// Rises 1 .. highest_climbed are climbed, to that height, one pixel across,
// with the cached rows following the box; one pixel more stops the box and
// leaves its rows alone.
TEST(ClimbAnswers, RisesUpToTheBoxsHighestAreClimbedAndOneMoreStops) {
    static Room room;
    for (const Box& box : BOXES) {
        for (const Shape shape : {Shape::Slope, Shape::VerticalStep}) {
            for (const bool rising_right : {true, false}) {
                const int dx = rising_right ? 1 : -1;
                // The leading bottom corner at the foot.
                const int x = static_cast<int>(grid_room::STEP_X) - dx * box.width / 2;
                const int y = grid_room::standing_y(box.height);
                for (int rise = 1; rise <= box.highest_climbed + 1; ++rise) {
                    build_step(&room, shape, static_cast<uint32_t>(rise), rising_right);
                    const bool climbs = rise <= box.highest_climbed;
                    WalkSteps unlimited;
                    int32_t rows[BOX_CORNERS];
                    set_triangles(room.terrain, rows, x, y, static_cast<int8_t>(box.width),
                                  static_cast<int8_t>(box.height), room.triangle_count);
                    int32_t rows_before[BOX_CORNERS];
                    std::memcpy(rows_before, rows, sizeof rows);
                    const auto what = [&]() {
                        return ::testing::Message()
                               << box.name << (shape == Shape::Slope ? " slope" : " vertical step")
                               << " rise " << rise << (rising_right ? " right" : " left");
                    };
                    ASSERT_TRUE(box_place_free(room.terrain, rows, x, y, box.width, box.height, x,
                                               y, unlimited))
                        << what() << ": stands in the open";
                    const int climbed = box_climb(room.terrain, rows, x, y, box.width, box.height,
                                                  dx, box.heights, unlimited);
                    EXPECT_EQ(climbed, climbs ? rise : -1) << what();
                    if (!climbs) {
                        EXPECT_EQ(std::memcmp(rows, rows_before, sizeof rows), 0) << what();
                        continue;
                    }
                    for (int corner = 0; corner < BOX_CORNERS; ++corner) {
                        int corner_x = 0;
                        int corner_y = 0;
                        box_corner(corner, x + dx, y - rise, box.width, box.height, &corner_x,
                                   &corner_y);
                        EXPECT_TRUE(in_triangle(room.terrain, static_cast<uint32_t>(rows[corner]),
                                                static_cast<uint32_t>(corner_x),
                                                static_cast<uint32_t>(corner_y)))
                            << what() << ", corner " << corner;
                    }
                }
            }
        }
    }
}

// Level 1's bottom floor drops 8 pixels at x 880: a dog east of it climbs
// back up it.
TEST(ClimbAnswers, TheDogClimbsBackUpLevelOnesFloorStep) {
    static GameState room;
    ASSERT_TRUE(change_room(&room, 1));
    const Box& dog = BOXES[1];
    const int x = 880 + DOG_WIDTH / 2;
    const int y = 940 - DOG_HEIGHT / 2;
    int32_t rows[BOX_CORNERS];
    set_triangles(room.terrain, rows, x, y, static_cast<int8_t>(dog.width),
                  static_cast<int8_t>(dog.height), room.triangle_count);
    WalkSteps unlimited;
    EXPECT_EQ(
        box_climb(room.terrain, rows, x, y, dog.width, dog.height, -1, dog.heights, unlimited), 8);
}

} // namespace
