// Particles: life, flight, fall and colour, without a window.
#include "ParticleClass.h"

#include "gmath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The tests share this value and nothing resets it between them, so a test whose result depends on
// the direction sets it before calling create.
int random_value = 0;
int fixed_random() {
    return random_value;
}

// Forces the direction that random(360) gives: value / 32767 * 360 degrees.
class ParticleTest : public ::testing::Test {
  protected:
    void SetUp() override { gmath::set_random_source(fixed_random); }
    void TearDown() override { gmath::set_random_source(nullptr); }
};

// The quarter turns fall between whole values: 8192 / 32767 * 360 is about 90.003 degrees and
// 24575 gives about 269.997, so checks that depend on them need a tolerance. Screen y grows
// downwards, which makes 90 degrees point down.
constexpr int RANDOM_RIGHT = 0;
constexpr int RANDOM_DOWN = 8192;
constexpr int RANDOM_LEFT = 16384;
constexpr int RANDOM_UP = 24575;
constexpr int RANDOM_FULL_TURN = 32767;

TEST_F(ParticleTest, LivesTenMovesAndFallsFromRestToY111) {
    Particle particle;
    particle.create(100, 100, 255, 0, 0, 0);
    for (int frame = 1; frame <= 10; ++frame) {
        // Checked ahead of each move, so the particle still counts as alive with one life left;
        // the tenth move ends it.
        EXPECT_FALSE(particle.get_destroyed()) << "before move " << frame;
        particle.move();
        EXPECT_NEAR(particle.get_vspeed(), 0.2 * frame, 1e-9);
        EXPECT_EQ(particle.get_life(), 10 - frame);
    }
    EXPECT_TRUE(particle.get_destroyed());
    EXPECT_DOUBLE_EQ(particle.get_x(), 100.0);
    // Each move adds gravity before it changes y, so the distance is 0.2 * (1 + 2 + ... + 10) =
    // 11. Moving first would give 0.2 * 45 = 9 and end at 109.
    EXPECT_NEAR(particle.get_y(), 111.0, 1e-9);
}

TEST_F(ParticleTest, LifeNeverGoesBelowZero) {
    Particle particle;
    particle.create(0, 0, 0, 0, 0, 0);
    // Two moves more than the ten a particle lives.
    for (int frame = 0; frame < 12; ++frame) {
        particle.move();
    }
    EXPECT_EQ(particle.get_life(), 0);
    EXPECT_TRUE(particle.get_destroyed());
}

TEST_F(ParticleTest, StartsWithAUnitPushInTheRandomDirection) {
    struct Row {
        int random;
        double degrees;
        double hspeed;
        double vspeed;
    };
    const Row rows[] = {
        {RANDOM_RIGHT, 0.0, 1.0, 0.0},       {RANDOM_DOWN, 90.0, 0.0, 1.0},
        {RANDOM_LEFT, 180.0, -1.0, 0.0},     {RANDOM_UP, 270.0, 0.0, -1.0},
        {RANDOM_FULL_TURN, 360.0, 1.0, 0.0},
    };
    for (const Row& row : rows) {
        random_value = row.random;
        Particle particle;
        particle.create(10, 20, 100, 0, 0, 1);
        EXPECT_NEAR(particle.get_direction(), row.degrees, 0.01) << row.random;
        EXPECT_NEAR(particle.get_hspeed(), row.hspeed, 1e-3) << row.random;
        EXPECT_NEAR(particle.get_vspeed(), row.vspeed, 1e-3) << row.random;
        // Much tighter than the checks above, because rounding in the angle turns the push without
        // changing its length.
        EXPECT_NEAR(std::hypot(particle.get_hspeed(), particle.get_vspeed()), 1.0, 1e-12);
        EXPECT_DOUBLE_EQ(particle.get_x(), 10.0);
        EXPECT_DOUBLE_EQ(particle.get_y(), 20.0);
    }
}

TEST_F(ParticleTest, FallSpeedIsCappedAtTen) {
    struct Row {
        int32_t downward_push;
        double vspeed_after_one_move;
    };
    // The push points straight down and so becomes the starting fall speed, to which one move adds
    // 0.2: 9 gives 9.2, 10 would give 10.2 and is cut to 10, and 25 drops to 10 at once.
    const Row rows[] = {{0, 0.2}, {9, 9.2}, {10, 10.0}, {25, 10.0}};
    random_value = RANDOM_DOWN;
    for (const Row& row : rows) {
        Particle particle;
        particle.create(0, 0, 0, 0, 0, row.downward_push);
        particle.move();
        EXPECT_NEAR(particle.get_vspeed(), row.vspeed_after_one_move, 1e-4) << row.downward_push;
        EXPECT_LE(particle.get_vspeed(), 10.0);
    }
}

TEST_F(ParticleTest, ColourIsScaledToTheUnitRange) {
    struct Row {
        uint8_t red, green, blue;
        double gl_red, gl_green, gl_blue;
    };
    const Row rows[] = {
        {100, 0, 0, 100 / 255.0, 0.0, 0.0},
        {255, 255, 255, 1.0, 1.0, 1.0},
        {0, 51, 255, 0.0, 0.2, 1.0},
    };
    for (const Row& row : rows) {
        Particle particle;
        particle.create(0, 0, row.red, row.green, row.blue, 0);
        const ParticleColour colour = particle.colour();
        EXPECT_DOUBLE_EQ(colour.red, row.gl_red);
        EXPECT_DOUBLE_EQ(colour.green, row.gl_green);
        EXPECT_DOUBLE_EQ(colour.blue, row.gl_blue);
    }
    Particle blood;
    blood.create(0, 0, 100, 0, 0, 1);
    EXPECT_NEAR(blood.colour().red, 0.392, 0.001);
}

TEST_F(ParticleTest, ADeadParticleIsCreatedAnewCompletely) {
    Particle particle;
    // Before its first create a particle already counts as destroyed.
    EXPECT_TRUE(particle.get_destroyed());
    random_value = RANDOM_DOWN;
    // The first life ends with a fall speed of 5 + 10 * 0.2 = 7 and another colour, so anything
    // carried into the second life would fail the checks below.
    particle.create(0, 0, 10, 20, 30, 5);
    for (int frame = 0; frame < 10; ++frame) {
        particle.move();
    }
    ASSERT_TRUE(particle.get_destroyed());
    // A push to the right has no vertical part, so the new fall speed must be zero.
    random_value = RANDOM_RIGHT;
    particle.create(300, 200, 100, 0, 0, 1);
    EXPECT_FALSE(particle.get_destroyed());
    EXPECT_EQ(particle.get_life(), 10);
    EXPECT_DOUBLE_EQ(particle.get_x(), 300.0);
    EXPECT_DOUBLE_EQ(particle.get_y(), 200.0);
    EXPECT_NEAR(particle.get_vspeed(), 0.0, 1e-12);
    EXPECT_NEAR(particle.colour().red, 100 / 255.0, 1e-12);
}

} // namespace
