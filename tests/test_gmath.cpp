#include "gmath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double pi = gmath::pi;

struct DirectionCase {
    double x2, y2;
    double down_positive;
    double up_positive;
};

TEST(Directions, PointDirectionsInBothConventions) {
    const DirectionCase cases[] = {
        {10, 0, 0, 0},
        {0, 10, pi / 2, 3 * pi / 2},
        {-10, 0, pi, pi},
        {0, -10, 3 * pi / 2, pi / 2},
        {10, -10, 7 * pi / 4, pi / 4},
        {-10, 10, 3 * pi / 4, 5 * pi / 4},
    };
    for (const DirectionCase& c : cases) {
        EXPECT_NEAR(gmath::point_direction(0, 0, c.x2, c.y2), c.down_positive, 1e-12)
            << c.x2 << "," << c.y2;
        EXPECT_NEAR(gmath::point_direction2(0, 0, c.x2, c.y2), c.up_positive, 1e-12)
            << c.x2 << "," << c.y2;
    }
}

TEST(Directions, EqualPointsGiveZeroNotNaN) {
    EXPECT_EQ(gmath::point_direction(5, 7, 5, 7), 0.0);
    EXPECT_EQ(gmath::point_direction2(5, 7, 5, 7), 0.0);
}

TEST(Directions, StayWithinOneTurnForAwkwardQuotients) {
    // Points chosen so that the rounded quotient can fall just outside [-1, 1].
    for (int i = 1; i < 2000; ++i) {
        const double d = gmath::point_direction(0, 0, 1e-9 * i, 3.0 * i);
        EXPECT_FALSE(std::isnan(d));
        EXPECT_GE(d, 0.0);
        EXPECT_LE(d, 2 * pi);
    }
}

TEST(Directions, LengthdirAndAngleDiff) {
    EXPECT_NEAR(gmath::lengthdir_y(5, 90), 5, 1e-12);
    EXPECT_NEAR(gmath::lengthdir_x(5, 180), -5, 1e-12);
    EXPECT_NEAR(gmath::angle_diff(0.1, 2 * pi - 0.1), 0.2, 1e-12);
    EXPECT_NEAR(gmath::angle_diff(3.0, 1.0), 2.0, 1e-12);
    EXPECT_NEAR(gmath::degtorad(180), pi, 1e-15);
    EXPECT_NEAR(gmath::radtodeg(pi / 2), 90, 1e-12);
}

TEST(Statistics, MedianTakesTheLowerMiddle) {
    EXPECT_EQ(gmath::median(4, 3.0, 1.0, 4.0, 2.0), 2.0);
    EXPECT_EQ(gmath::median(3, 3.0, 1.0, 2.0), 2.0);
    EXPECT_EQ(gmath::median(1, 7.0), 7.0);
    EXPECT_EQ(gmath::median(5, 5.0, 5.0, 1.0, 9.0, 5.0), 5.0);
}

TEST(Statistics, MinAndMaxKeepTheFirstOfEqualValues) {
    EXPECT_FALSE(std::signbit(gmath::min(2, 0.0, -0.0)));
    EXPECT_TRUE(std::signbit(gmath::min(2, -0.0, 0.0)));
    EXPECT_EQ(gmath::max(2, -1.0, 0.0), 0.0);
    EXPECT_EQ(gmath::min(3, 4.0, -2.0, 7.0), -2.0);
    EXPECT_EQ(gmath::max(3, 4.0, -2.0, 7.0), 7.0);
    // A not-a-number value after the first is never taken.
    EXPECT_EQ(gmath::min(2, 1.0, std::nan("")), 1.0);
    EXPECT_EQ(gmath::mean(3, 1.0, 2.0, 6.0), 3.0);
}

TEST(Statistics, IntegerArgumentsAreConvertedNotMisread) {
    EXPECT_EQ(gmath::max(2, 0, 3), 3.0);
    EXPECT_EQ(gmath::min(2, 5, -1), -1.0);
}

TEST(Statistics, CountLargerThanTheValuesReadsOnlyTheValues) {
    EXPECT_EQ(gmath::max(100, 1.0, 2.0), 2.0);
    EXPECT_EQ(gmath::median(100, 3.0, 1.0, 2.0), 2.0);
}

struct ScalarCase {
    const char* name;
    double actual;
    double expected;
};

TEST(Scalars, SmallHelpers) {
    const ScalarCase cases[] = {
        {"sign(-0.0)", static_cast<double>(gmath::sign(-0.0)), 0},
        {"sign(2.5)", static_cast<double>(gmath::sign(2.5)), 1},
        {"sign(-3)", static_cast<double>(gmath::sign(-3)), -1},
        {"sign(nan)", static_cast<double>(gmath::sign(std::nan(""))), 0},
        {"frac(3.0)", gmath::frac(3.0), 0},
        {"frac(-1.25)", gmath::frac(-1.25), 0.75},
        {"abs(-2.5)", gmath::abs(-2.5), 2.5},
        {"sqr(3)", gmath::sqr(3), 9},
        {"power(2,10)", gmath::power(2, 10), 1024},
        {"logn(2,8)", gmath::logn(2, 8), 3},
        {"log2(8)", gmath::log2(8), 3},
        {"ln(e)", gmath::ln(std::exp(1.0)), 1},
        {"arctan2(1,0)", gmath::arctan2(1, 0), pi / 2},
    };
    for (const ScalarCase& c : cases) {
        EXPECT_NEAR(c.actual, c.expected, 1e-12) << c.name;
    }
}

int largest_generator_value() {
    return 32767;
}
int smallest_generator_value() {
    return 0;
}

TEST(Random, ReachesItsArgumentOnlyAtTheGeneratorMaximum) {
    gmath::set_random_source(largest_generator_value);
    EXPECT_EQ(gmath::random(10), 10.0);
    // choose's index one past the last value falls back to the last value.
    EXPECT_EQ(gmath::choose(3, 1.0, 2.0, 3.0), 3.0);
    gmath::set_random_source(smallest_generator_value);
    EXPECT_EQ(gmath::random(10), 0.0);
    EXPECT_EQ(gmath::choose(3, 1.0, 2.0, 3.0), 1.0);
    gmath::set_random_source(nullptr);
    for (int i = 0; i < 10000; ++i) {
        const double r = gmath::random(10);
        ASSERT_GE(r, 0.0);
        ASSERT_LE(r, 10.0);
    }
}

} // namespace
