// The enemy dog on small fixture rooms: sight, chase, braking, steps,
// gravity, sprites and the blood of a swing.
#include "EnemyDogClass.h"
#include "fixtures/game/grid_room.h"
#include "fixtures/game/player_harness.h"

#include "globals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// A signed copy, so that positions worked out from it can be compared with the dog's signed ones.
// A box's position is its centre, so standing on a floor means the floor's y less half the box's
// height.
constexpr int FLOOR_Y = static_cast<int>(grid_room::FLOOR_Y);
constexpr int DOG_STANDING_Y = grid_room::standing_y(DOG_HEIGHT);
constexpr int PLAYER_STANDING_Y = grid_room::standing_y(PLAYER_HEIGHT);

// Rows 1, 2, ... from the list, linked as the level writer links them, in a
// room 1280 wide.
Room room_of(const std::vector<grid_room::Corners>& triangles) {
    Room room;
    grid_room::from_triangles(&room, 1280, 480, triangles);
    return room;
}

// Open space 1280 x 400 above a flat floor.
Room flat_room() {
    Room room;
    grid_room::flat_floor(&room, 1280);
    return room;
}

// The flat room with a solid block 16 wide from y 300 to the floor at x 200.
Room block_room() {
    // The first four triangles fill the space above y 300, the next two the space left of the
    // block and the last two the space right of it. The edge from (200, 300) to (216, 300) has no
    // triangle below it: that is the block's top.
    return room_of({
        {0, 0, 200, 300, 0, 300},
        {0, 0, 1280, 0, 200, 300},
        {1280, 0, 216, 300, 200, 300},
        {1280, 0, 1280, 300, 216, 300},
        {0, 300, 200, 300, 0, 400},
        {200, 300, 200, 400, 0, 400},
        {216, 300, 1280, 300, 216, 400},
        {1280, 300, 1280, 400, 216, 400},
    });
}

// The floor at 400 up to x 300, then a rise of `rise` pixels over one pixel.
Room step_room(uint32_t rise) {
    // The subtraction is done unsigned, so a rise must not exceed 400. A rise of 9 puts the top at
    // y 391.
    const uint32_t top = FLOOR_Y - rise;
    return room_of({
        {0, 0, 300, 0, 0, 400},
        {300, 0, 300, 400, 0, 400},
        {300, 0, 301, top, 300, 400},
        {300, 0, 1280, 0, 301, top},
        {1280, 0, 1280, top, 301, top},
    });
}

// Two separate open spaces: an upper one with its floor at y 120 and the
// lower one with its floor at 400.
constexpr int UPPER_FLOOR_Y = 120;
// Nothing covers y 120 to 300, so no triangle joins the two spaces.
Room two_floor_room() {
    return room_of({
        {0, 0, 1280, 0, 0, 120},
        {1280, 0, 1280, 120, 0, 120},
        {0, 300, 1280, 300, 0, 400},
        {1280, 300, 1280, 400, 0, 400},
    });
}

// The dog takes only the terrain as arguments. It finds the player in the global myplayer and
// throws blood into the global pool myparticle, so both are reset before and after each test to
// keep one test from affecting the next.
class DogTest : public ::testing::Test {
  protected:
    void SetUp() override { reset_world(); }
    void TearDown() override { reset_world(); }

    // Tests with several swings also call this between rows, because blood left from one row would
    // take the pool's first slots in the next.
    static void reset_world() {
        myplayer = Player();
        for (Particle& particle : myparticle) {
            particle.destroy();
        }
    }

    // The order matters: create sets the position, and the rows of the box's corners are then
    // looked up for that position. The rows are indexes into this room's terrain, so the dog must
    // be moved in the same room.
    static EnemyDog dog_at(const Room& room, int x, int y) {
        EnemyDog dog;
        dog.create(x, y);
        dog.set_my_triangles(room.terrain, room.triangle_count);
        return dog;
    }

    // Tests compare this count before and after a dog's move to learn how many particles the move
    // threw.
    static int living_particles() {
        int living = 0;
        for (const Particle& particle : myparticle) {
            living += particle.get_destroyed() ? 0 : 1;
        }
        return living;
    }
};

TEST_F(DogTest, BlockedSightNeverStartsAChase) {
    struct Row {
        int player_x, player_y;
        bool chases;
    };
    // The nearest blocked player is 50 pixels away, beyond the chase distance of 46, so only the
    // block can be what keeps the dog still.
    const Row rows[] = {
        {230, PLAYER_STANDING_Y, false},
        {640, PLAYER_STANDING_Y, false},
        {1200, PLAYER_STANDING_Y, false},
        {230, 200, true}, // seen over the block
    };
    const Room room = block_room();
    for (const Row& row : rows) {
        EnemyDog dog = dog_at(room, 180, DOG_STANDING_Y);
        place_player(room, row.player_x, row.player_y);
        bool moved = false;
        for (int frame = 0; frame < 30; ++frame) {
            dog.move(room.terrain, room.triangle_count);
            // Kept once set: a chase that began and was then stopped, for example by the block,
            // still counts as a chase.
            moved = moved || dog.get_hspeed() != 0 || dog.get_x() != 180;
        }
        EXPECT_EQ(moved, row.chases) << row.player_x << ", " << row.player_y;
    }
}

TEST_F(DogTest, AcceleratesOnlyBeyondTheChaseDistance) {
    struct Row {
        int player_offset;
        double hspeed;
        int x;
        bool facing;
    };
    // At a distance of 46 the dog stays, at 47 it starts. A speed of 0.2 already moves it a whole
    // pixel. With the player at -46 it does not even turn round, because it turns only when it
    // chases.
    const Row rows[] = {
        {46, 0.0, 500, true}, {-46, 0.0, 500, true},   {0, 0.0, 500, true},
        {47, 0.2, 501, true}, {-47, -0.2, 499, false}, {600, 0.2, 501, true},
    };
    const Room room = flat_room();
    for (const Row& row : rows) {
        EnemyDog dog = dog_at(room, 500, DOG_STANDING_Y);
        place_player(room, 500 + row.player_offset, PLAYER_STANDING_Y);
        dog.move(room.terrain, room.triangle_count);
        EXPECT_DOUBLE_EQ(dog.get_hspeed(), row.hspeed) << row.player_offset;
        EXPECT_EQ(dog.get_x(), row.x) << row.player_offset;
        EXPECT_EQ(dog.get_facing(), row.facing) << row.player_offset;
        EXPECT_EQ(dog.get_y(), DOG_STANDING_Y);
    }
}

TEST_F(DogTest, ReachesFullSpeedAndBrakesWithARemainderThatStillMovesAPixel) {
    const Room room = flat_room();
    EnemyDog dog = dog_at(room, 100, DOG_STANDING_Y);
    place_player(room, 1200, PLAYER_STANDING_Y);
    // The speed grows by 0.2 a frame and reaches its limit of 4.0 after 20 frames. The remaining
    // five show that it stays exactly there.
    for (int frame = 0; frame < 25; ++frame) {
        dog.move(room.terrain, room.triangle_count);
    }
    ASSERT_EQ(dog.get_hspeed(), DOG_MAX_SPEED);
    // The player right next to the dog: braking, 0.4 a frame.
    place_player(room, dog.get_x(), PLAYER_STANDING_Y);
    // The speed falls from 3.6 to 0.4 over these nine frames. The player stays where the dog began
    // to brake, and the dog runs less than 46 pixels past it, so no new chase starts.
    for (int frame = 1; frame <= 9; ++frame) {
        const int before = dog.get_x();
        dog.move(room.terrain, room.triangle_count);
        EXPECT_NEAR(dog.get_hspeed(), DOG_MAX_SPEED - 0.4 * frame, 1e-9);
        EXPECT_GT(dog.get_x(), before) << "braking frame " << frame;
    }
    int before = dog.get_x();
    // Taking 0.4 from 4.0 ten times does not give exactly 0 in floating point. The tiny rest is
    // still above 0 and so moves one more pixel; the next frame ends it.
    dog.move(room.terrain, room.triangle_count);
    EXPECT_GT(dog.get_hspeed(), 0.0);
    EXPECT_LT(dog.get_hspeed(), 1e-9);
    EXPECT_EQ(dog.get_x(), before + 1);
    before = dog.get_x();
    dog.move(room.terrain, room.triangle_count);
    EXPECT_EQ(dog.get_hspeed(), 0.0);
    EXPECT_EQ(dog.get_x(), before);
    EXPECT_EQ(dog.get_sprite_index(), DOG_SPRITE_IDLE);
}

TEST_F(DogTest, ClimbsStepsOfUpToNinePixels) {
    struct Row {
        uint32_t rise;
        bool climbs;
    };
    const Row rows[] = {{1, true}, {3, true}, {9, true}, {10, false}, {12, false}};
    for (const Row& row : rows) {
        const Room room = step_room(row.rise);
        EnemyDog dog = dog_at(room, 250, DOG_STANDING_Y);
        // The player stands on the raised floor far to the right, so the chase keeps pushing the
        // dog against the step for all 60 frames.
        place_player(room, 1200, FLOOR_Y - static_cast<int>(row.rise) - PLAYER_HEIGHT / 2);
        for (int frame = 0; frame < 60; ++frame) {
            dog.move(room.terrain, room.triangle_count);
        }
        if (row.climbs) {
            // Past 301 the leading corner has the whole one-pixel slope behind it.
            EXPECT_GT(dog.get_x() + DOG_WIDTH / 2, 301) << row.rise;
            EXPECT_EQ(dog.get_y(), DOG_STANDING_Y - static_cast<int>(row.rise)) << row.rise;
        } else {
            // Its bottom-right corner rests against the foot of the step.
            EXPECT_EQ(dog.get_x() + DOG_WIDTH / 2, 300) << row.rise;
            EXPECT_EQ(dog.get_y(), DOG_STANDING_Y) << row.rise;
            // The dog keeps trying, but a frame in which it cannot move a single pixel leaves it
            // with no speed.
            EXPECT_EQ(dog.get_hspeed(), 0.0) << row.rise;
        }
    }
}

// Straight up a vertical step's face and across its top, as over a
// one-pixel slope of the same rise: up to 9 pixels, in both directions, so a
// dog that has followed the player over a step can come back.
TEST_F(DogTest, ClimbsVerticalStepsOfUpToNinePixelsEitherWay) {
    for (const bool rising_right : {true, false}) {
        const int step = rising_right ? 1 : -1;
        // Puts the leading bottom corner exactly at the foot of the step, so that the very first
        // pixel has to climb. Going left, step is -1 and the half width is added instead.
        const int foot_x = static_cast<int>(grid_room::STEP_X) - step * DOG_WIDTH / 2;
        for (uint32_t rise = 1; rise <= 10; ++rise) {
            const bool climbs = rise <= 9;
            Room room;
            grid_room::vertical_step(&room, rise, rising_right);
            const int top = FLOOR_Y - static_cast<int>(rise);
            EnemyDog dog = dog_at(room, foot_x, DOG_STANDING_Y);
            // On the raised side and at the raised height, so the dog sees the player and heads
            // for the step.
            place_player(room, rising_right ? 600 : 40, top - PLAYER_HEIGHT / 2);
            dog.move(room.terrain, room.triangle_count);
            EXPECT_EQ(dog.get_x(), climbs ? foot_x + step : foot_x)
                << "rise " << rise << " right " << rising_right;
            EXPECT_EQ(dog.get_y(),
                      climbs ? DOG_STANDING_Y - static_cast<int>(rise) : DOG_STANDING_Y)
                << "rise " << rise << " right " << rising_right;
            // The chase's first 0.2, less 0.15 for every refused height.
            const double left = climbs ? std::max(0.0, 0.2 - 0.15 * rise) : 0.0;
            EXPECT_NEAR(dog.get_hspeed(), step * left, 1e-9)
                << "rise " << rise << " right " << rising_right;
            for (int frame = 0; frame < 120; ++frame) {
                dog.move(room.terrain, room.triangle_count);
            }
            // Measured at the trailing side: the dog counts as on top only when its whole width is
            // past the edge at x 320.
            const bool on_top = rising_right ? dog.get_x() - DOG_WIDTH / 2 > 320
                                             : dog.get_x() + DOG_WIDTH / 2 < 320;
            EXPECT_EQ(on_top, climbs) << "rise " << rise << " right " << rising_right;
        }
    }
}

// Each refused height costs 0.15, ten of them 1.5 a pixel; a frame that has
// already moved a pixel keeps the rest of its speed.
TEST_F(DogTest, AWallMetMidFrameCostsSpeedAndAWhollyBlockedFrameStopsTheDog) {
    struct Row {
        int start_x;
        int last_pixels;
        double speed_left;
    };
    // The dog arrives at speed 4.0. After 1 pixel two more attempts are refused, leaving 4.0 - 2 x
    // 1.5 = 1.0; after 3 pixels one is refused, leaving 2.5; after 4 the frame is used up before
    // the wall is tried. The start positions differ by a pixel or two just to end the run in these
    // three ways.
    const Row rows[] = {{100, 1, 1.0}, {102, 3, 2.5}, {101, 4, 4.0}};
    const Room room = step_room(12);
    constexpr int AT_THE_WALL = 300 - DOG_WIDTH / 2;
    for (const Row& row : rows) {
        EnemyDog dog = dog_at(room, row.start_x, DOG_STANDING_Y);
        place_player(room, 1200, FLOOR_Y - 12 - PLAYER_HEIGHT / 2);
        int before = dog.get_x();
        // Ends with the frame that reaches the wall, so before holds the position ahead of that
        // frame. The limit of 100 ends the loop even if the dog never gets there.
        for (int frame = 0; frame < 100 && dog.get_x() < AT_THE_WALL; ++frame) {
            before = dog.get_x();
            dog.move(room.terrain, room.triangle_count);
        }
        ASSERT_EQ(dog.get_x(), AT_THE_WALL) << row.start_x;
        EXPECT_EQ(dog.get_x() - before, row.last_pixels) << row.start_x;
        EXPECT_NEAR(dog.get_hspeed(), row.speed_left, 1e-9) << row.start_x;
        // Now every pixel of the frame is refused, so whatever speed was left is dropped to 0.
        dog.move(room.terrain, room.triangle_count);
        EXPECT_EQ(dog.get_hspeed(), 0.0) << row.start_x;
        EXPECT_EQ(dog.get_x(), AT_THE_WALL) << row.start_x;
    }
}

TEST_F(DogTest, FallsUnderGravityUntilItLands) {
    const Room room = flat_room();
    EnemyDog dog = dog_at(room, 500, 100);
    // Directly below the dog, within the chase distance, so it falls without moving sideways.
    place_player(room, 500, PLAYER_STANDING_Y);
    double fastest = 0;
    for (int frame = 1; frame <= 100; ++frame) {
        dog.move(room.terrain, room.triangle_count);
        // At 0.4 a frame the speed is 6.0 after 15 frames. The dog has then fallen only some 50 of
        // its nearly 300 pixels, so it cannot have landed yet.
        if (frame <= 15) {
            EXPECT_NEAR(dog.get_vspeed(), 0.4 * frame, 1e-9) << frame;
        }
        fastest = dog.get_vspeed() > fastest ? dog.get_vspeed() : fastest;
        EXPECT_GE(dog.get_vspeed(), 0.0);
    }
    // The fall is long enough to reach the speed limit, and the highest speed seen is that limit
    // itself.
    EXPECT_DOUBLE_EQ(fastest, MAX_FALL_SPEED);
    EXPECT_EQ(dog.get_y(), DOG_STANDING_Y);
    EXPECT_EQ(dog.get_vspeed(), 0.0);
    EXPECT_EQ(dog.get_x(), 500);
}

// The top-left cell and the left part of the one below it are rock, and the
// dog starts with its top-left corner in the upper one: no triangle holds
// that corner, so its row is 0, from which every walk is free. Once the
// fall has brought the corner into the open space it is held there: chasing
// left, the dog stops where that corner meets the face of the rock, not
// where its bottom corners would.
TEST_F(DogTest, ACornerStartedInRockIsKeptInTheOpenSpaceOnceThere) {
    Room room;
    // The first list holds the columns' x borders and the second the rows' y borders; # is rock
    // and a dot is open. The rock reaches x 100 down to y 100 and x 60 down to y 160. The lowest
    // strip, y 160 to 180, is open across the whole width, so the bottom corners alone could run
    // on to x 0.
    grid_room::build(&room, {0, 60, 100, 300}, {0, 100, 160, 180}, {"##.", "#..", "..."});
    EnemyDog dog = dog_at(room, 110, 90);
    ASSERT_EQ(dog.get_my_triangle(CORNER_TOP_LEFT), 0) << "starts in rock";
    for (int frame = 0; frame < 40; ++frame) {
        // With both flags off the dog only falls: x is still 110 afterwards. Going through
        // move_chasing directly leaves sight and the player out of this test.
        dog.move_chasing(room.terrain, room.triangle_count, false, false);
    }
    ASSERT_EQ(dog.get_x(), 110);
    ASSERT_EQ(dog.get_y(), 180 - DOG_HEIGHT / 2) << "stands on the floor";
    for (int frame = 0; frame < 120; ++frame) {
        dog.move_chasing(room.terrain, room.triangle_count, false, true);
    }
    EXPECT_EQ(dog.get_x(), 60 + DOG_WIDTH / 2);
}

TEST_F(DogTest, StartsInactiveAndIdle) {
    EnemyDog dog;
    EXPECT_TRUE(dog.get_destroyed());
    EXPECT_EQ(dog.get_sprite_index(), DOG_SPRITE_IDLE);
    // -1 means that no lookup has been made yet, unlike 0, which means that no triangle holds the
    // corner.
    EXPECT_EQ(dog.get_my_triangle(0), -1);
    dog.create(40, 50);
    EXPECT_FALSE(dog.get_destroyed());
    EXPECT_EQ(dog.get_x(), 40);
    EXPECT_EQ(dog.get_y(), 50);
}

TEST_F(DogTest, SpriteFollowsTheSpeedAndCyclesItsFrames) {
    struct Row {
        uint8_t sprite;
        uint8_t frames;
        uint8_t frame_width;
    };
    const Row rows[] = {{DOG_SPRITE_IDLE, 4, 32}, {DOG_SPRITE_RUN, 5, 35}};
    for (const Row& row : rows) {
        EnemyDog dog;
        // Starts from the other sprite, so that the next call is a real change and returns true.
        // Asking for the same sprite again returns false.
        dog.set_sprite(row.sprite == DOG_SPRITE_IDLE ? DOG_SPRITE_RUN : DOG_SPRITE_IDLE);
        EXPECT_TRUE(dog.set_sprite(row.sprite));
        EXPECT_FALSE(dog.set_sprite(row.sprite));
        EXPECT_EQ(dog.get_image_number(), row.frames);
        EXPECT_EQ(dog.get_frame_width(), row.frame_width);
        std::vector<bool> seen(row.frames, false);
        for (int frame = 0; frame < 200; ++frame) {
            dog.animate();
            // The image index is fractional and the whole part is the frame shown. It must stay
            // below the number of frames, and within 200 steps each frame must come up at least
            // once.
            const int shown = static_cast<int>(dog.get_image_index());
            ASSERT_LT(shown, row.frames);
            seen[shown] = true;
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), row.frames);
    }
    const Room room = flat_room();
    EnemyDog dog = dog_at(room, 500, DOG_STANDING_Y);
    place_player(room, 900, PLAYER_STANDING_Y);
    dog.move(room.terrain, room.triangle_count);
    EXPECT_EQ(dog.get_sprite_index(), DOG_SPRITE_RUN);
}

// The player swings from (player_x, player_y), facing left or right, and the
// frame loop runs: the dog, then the player, then its animation.
class SwingTest : public DogTest {
  protected:
    void start_swing(const Room& room, int player_x, int player_y, bool facing_right) {
        Keys keys;
        // One pixel of walking turns the player; the swing then stops it.
        keys.hold(facing_right ? SDLK_d : SDLK_a);
        // Starts one pixel short of the wanted position, on the side away from the swing, so that
        // the walk that turns the player also brings it exactly there.
        place_player(room, player_x + (facing_right ? -1 : 1), player_y);
        myplayer.move(keys.get(), room.terrain, room.triangle_count);
        ASSERT_EQ(myplayer.get_x(), player_x);
        ASSERT_EQ(myplayer.get_facing(), facing_right);
        myplayer.set_attacking(true);
        ASSERT_TRUE(myplayer.get_attacking());
    }

    // Particles thrown in each frame of the swing.
    std::vector<int> run_swing(const Room& room, EnemyDog* dog) {
        std::vector<int> thrown;
        const Keys none;
        for (int frame = 0; frame < 40; ++frame) {
            // The count is taken around the dog's move alone, so nothing that happens in the
            // player's frame is included.
            const int before = living_particles();
            dog->move(room.terrain, room.triangle_count);
            thrown.push_back(living_particles() - before);
            // No key is held, so the player stays in place while its swing runs on; 40 frames are
            // enough for the swing to end.
            player_frame(room, none, nullptr);
        }
        return thrown;
    }
};

TEST_F(SwingTest, ThrowsTenParticlesOnEachOfTwoFramesFromInFrontOfThePlayer) {
    struct Row {
        bool facing_right;
        int player_y;
    };
    // The last two rows put the player on the upper floor with rock between it and the dog. The
    // hit is the same, so neither the height nor the rock matters.
    const Row rows[] = {
        {true, PLAYER_STANDING_Y},
        {false, PLAYER_STANDING_Y},
        {true, UPPER_FLOOR_Y - PLAYER_HEIGHT / 2},
        {false, UPPER_FLOOR_Y - PLAYER_HEIGHT / 2},
    };
    const Room room = two_floor_room();
    for (const Row& row : rows) {
        reset_world();
        // The dog at 500 is 20 pixels in front either way. That is within its chase distance, so
        // it stands still during the swing.
        const int player_x = row.facing_right ? 480 : 520;
        start_swing(room, player_x, row.player_y, row.facing_right);
        EnemyDog dog = dog_at(room, 500, DOG_STANDING_Y);
        const std::vector<int> thrown = run_swing(room, &dog);
        // The first frame with blood must throw the full ten and so must the next one. The total
        // of 20 then rules out blood in other frames.
        const auto first = std::find(thrown.begin(), thrown.end(), DOG_BLOOD_PER_HIT);
        ASSERT_NE(first, thrown.end()) << row.facing_right << ", " << row.player_y;
        ASSERT_NE(first + 1, thrown.end());
        EXPECT_EQ(*(first + 1), DOG_BLOOD_PER_HIT);
        EXPECT_EQ(std::accumulate(thrown.begin(), thrown.end(), 0), 2 * DOG_BLOOD_PER_HIT);
        EXPECT_FALSE(myplayer.get_attacking()) << "the swing ended";
        // The blood's x comes from the player, 505 facing right and 495 facing left, but its y is
        // the dog's, even with the player on the upper floor.
        const int blood_x = row.facing_right ? player_x + 25 : player_x - 25;
        // The pool was emptied for this row and is filled from the front, so the two throws are in
        // slots 0 to 19.
        for (int index = 0; index < 2 * DOG_BLOOD_PER_HIT; ++index) {
            const Particle& particle = myparticle[index];
            EXPECT_DOUBLE_EQ(particle.get_x(), blood_x) << index;
            EXPECT_DOUBLE_EQ(particle.get_y(), DOG_STANDING_Y) << index;
            EXPECT_NEAR(particle.colour().red, 100 / 255.0, 1e-12);
            EXPECT_EQ(particle.colour().green, 0.0);
            EXPECT_EQ(particle.colour().blue, 0.0);
        }
    }
}

TEST_F(SwingTest, HitsOnlyADogCloseInFrontOfThePlayer) {
    struct Row {
        bool facing_right;
        int dog_offset;
        bool hit;
    };
    // The dog is hit from 1 to 39 pixels in front. At 0, at 40 and behind the player it is not.
    // All offsets lie within 46, so the dog does not walk into or out of reach meanwhile.
    const Row rows[] = {
        {true, 1, true},    {true, 39, true},   {true, 40, false},  {true, 0, false},
        {true, -20, false}, {false, -1, true},  {false, -39, true}, {false, -40, false},
        {false, 0, false},  {false, 20, false},
    };
    const Room room = flat_room();
    for (const Row& row : rows) {
        reset_world();
        start_swing(room, 600, PLAYER_STANDING_Y, row.facing_right);
        EnemyDog dog = dog_at(room, 600 + row.dog_offset, DOG_STANDING_Y);
        const std::vector<int> thrown = run_swing(room, &dog);
        EXPECT_EQ(std::accumulate(thrown.begin(), thrown.end(), 0),
                  row.hit ? 2 * DOG_BLOOD_PER_HIT : 0)
            << row.facing_right << ", " << row.dog_offset;
    }
}

TEST_F(SwingTest, ThrowsOnlyAsManyAsThePoolHasFree) {
    // Fills the whole pool far from the swing, so that a replaced particle could be told by its
    // position.
    for (Particle& particle : myparticle) {
        particle.create(-50, -50, 0, 255, 0, 0);
    }
    const int free_slots[] = {3, 17, 42, 90, 99};
    for (int slot : free_slots) {
        myparticle[slot].destroy();
    }
    const Room room = flat_room();
    start_swing(room, 600, PLAYER_STANDING_Y, true);
    EnemyDog dog = dog_at(room, 620, DOG_STANDING_Y);
    const std::vector<int> thrown = run_swing(room, &dog);
    // The first throw wants ten and gets the five free slots; the second finds none. The rest of
    // the blood is dropped.
    EXPECT_EQ(std::accumulate(thrown.begin(), thrown.end(), 0), 5);
    for (int slot : free_slots) {
        EXPECT_DOUBLE_EQ(myparticle[slot].get_x(), 625.0) << slot;
        EXPECT_EQ(myparticle[slot].colour().green, 0.0) << slot;
    }
    // Slot 4 lies between the free slots 3 and 17 and was in use, so it must still hold its old
    // particle.
    EXPECT_DOUBLE_EQ(myparticle[4].get_x(), -50.0);
}

} // namespace
