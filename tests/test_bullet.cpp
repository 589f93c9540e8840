// Bullets: flight, drawn rotation, leaving the world and the pool of 100.
#include "BulletClass.h"

#include "gmath.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr double PI = gmath::pi;

// One triangle (0, 0), (200, 0), (0, 200); everything else is solid.
struct CornerRoom {
    // Entry 0 stays all zero and is not part of the room. The one real triangle is entry 1, which
    // is why the count is 2 and the lookup test below expects index 1.
    Triangle terrain[2] = {};
    uint32_t triangle_count = 2;
    CornerRoom() {
        // Three corners as x, y pairs, then three zeros. The copy puts these 36 bytes straight
        // over entry 1, so it relies on Triangle starting with nine 32-bit values in this order.
        const uint32_t row[9] = {0, 0, 200, 0, 0, 200, 0, 0, 0};
        std::memcpy(terrain[1], row, sizeof row);
    }
};

TEST(BulletTest, FliesTwelvePixelsAFrameInItsDirection) {
    struct Row {
        double direction;
        double x, y;
    };
    // Each row starts from (100, 200). A quarter turn gives y 212, so y grows downwards and angles
    // turn clockwise on the screen.
    const Row rows[] = {
        {0.0, 112.0, 200.0},
        {PI / 2, 100.0, 212.0},
        {PI, 88.0, 200.0},
        {3 * PI / 2, 100.0, 188.0},
    };
    const CornerRoom room;
    for (const Row& row : rows) {
        Bullet bullet;
        bullet.create(100, 200, row.direction);
        EXPECT_FALSE(bullet.get_destroyed());
        bullet.move(room.terrain, room.triangle_count);
        // PI is a rounded number, so its sine is not exactly 0; the tolerance absorbs that.
        EXPECT_NEAR(bullet.get_x(), row.x, 1e-9) << row.direction;
        EXPECT_NEAR(bullet.get_y(), row.y, 1e-9) << row.direction;
    }
}

TEST(BulletTest, IsDrawnTurnedToItsDirectionInWholeDegrees) {
    struct Row {
        double direction;
        int32_t rotation;
    };
    // The degrees are cut off, not rounded: 0.1 radians is 5.73 degrees and gives 5, and just
    // under a full turn is 359.94 and gives 359, not 360.
    const Row rows[] = {
        {0.0, 0}, {0.1, 5}, {PI / 2, 90}, {PI, 180}, {5.5, 315}, {2 * PI - 0.001, 359},
    };
    for (const Row& row : rows) {
        Bullet bullet;
        bullet.create(0, 0, row.direction);
        EXPECT_EQ(bullet.rotation(), row.rotation) << row.direction;
    }
}

TEST(BulletTest, UpAndToTheRightRises) {
    Bullet bullet;
    bullet.create(100, 100, 5.5);
    // 5.5 radians is about 315 degrees: the cosine is positive and the sine negative, and a
    // negative vertical speed means up.
    EXPECT_GT(bullet.get_hspeed(), 0.0);
    EXPECT_LT(bullet.get_vspeed(), 0.0);
}

TEST(BulletTest, FliesOnThroughSolidTerrain) {
    const CornerRoom room;
    Bullet bullet;
    bullet.create(50, 50, 0.0);
    // The open triangle ends where x + y is 200. At y 50 that is x 150, so the bullet is in solid
    // ground from the ninth move (x 158) on. It ends at x 530, still well inside the world's
    // limits.
    for (int frame = 0; frame < 40; ++frame) {
        bullet.move(room.terrain, room.triangle_count);
    }
    EXPECT_FALSE(bullet.get_destroyed());
    EXPECT_NEAR(bullet.get_x(), 50.0 + 40 * 12, 1e-9);
    EXPECT_NEAR(bullet.get_y(), 50.0, 1e-9);
}

TEST(BulletTest, LooksUpItsTriangleOnceOnTheFirstMove) {
    const CornerRoom room;
    Bullet bullet;
    EXPECT_EQ(bullet.get_my_triangle(), -1);
    bullet.create(50, 50, 0.0);
    EXPECT_EQ(bullet.get_my_triangle(), -1);
    bullet.move(room.terrain, room.triangle_count);
    EXPECT_EQ(bullet.get_my_triangle(), 1);
    // (500, 500) lies outside the only triangle, so a fresh lookup could not give 1. The index
    // found on the first move therefore survives a second create.
    bullet.create(500, 500, 0.0);
    bullet.move(room.terrain, room.triangle_count);
    EXPECT_EQ(bullet.get_my_triangle(), 1);
}

// The picture may reach 12 pixels from the position, and no room is larger
// than 1280 x 960.
TEST(BulletTest, IsFreedOnceWhollyOutsideTheLargestRoom) {
    struct Row {
        int32_t x, y;
        double direction;
        int moves_still_flying;
    };
    const Row rows[] = {
        {1270, 100, 0.0, 1},     // 1282, then 1294
        {10, 100, PI, 1},        // -2, then -14
        {100, 950, PI / 2, 1},   // 962, then 974
        {100, 5, 3 * PI / 2, 1}, // -7, then -19
        {640, 480, 0.0, 54},     // 1288 after 54 moves, 1300 after 55
    };
    const CornerRoom room;
    for (const Row& row : rows) {
        Bullet bullet;
        bullet.create(row.x, row.y, row.direction);
        // The loop stops on the last position that still counts as inside; the single move after
        // it must free the bullet. This pins the limit from both sides.
        for (int move = 0; move < row.moves_still_flying; ++move) {
            bullet.move(room.terrain, room.triangle_count);
        }
        EXPECT_FALSE(bullet.get_destroyed()) << row.x << ", " << row.y;
        bullet.move(room.terrain, room.triangle_count);
        EXPECT_TRUE(bullet.get_destroyed()) << row.x << ", " << row.y;
    }
}

TEST(BulletTest, TheNextShotReusesTheLowestFreedBullet) {
    Bullet pool[BULLET_POOL_SIZE];
    // A new bullet counts as destroyed, so an untouched pool hands out its first entry.
    EXPECT_EQ(free_bullet(pool, BULLET_POOL_SIZE), &pool[0]);
    for (Bullet& bullet : pool) {
        bullet.create(640, 480, PI / 2);
    }
    EXPECT_EQ(free_bullet(pool, BULLET_POOL_SIZE), nullptr);
    // Freed in the order 63, 37, so a pool that returned the most recently freed or the first
    // freed bullet could not be told apart by luck: only the lowest index explains 37 now and 63
    // afterwards.
    pool[63].destroy();
    pool[37].destroy();
    Bullet* const shot = free_bullet(pool, BULLET_POOL_SIZE);
    ASSERT_EQ(shot, &pool[37]);
    shot->create(20, 30, 0.0);
    EXPECT_FALSE(shot->get_destroyed());
    EXPECT_DOUBLE_EQ(shot->get_x(), 20.0);
    EXPECT_DOUBLE_EQ(shot->get_y(), 30.0);
    // This entry flew straight down before, so the speeds show that create replaces the old flight
    // completely.
    EXPECT_DOUBLE_EQ(shot->get_hspeed(), 12.0);
    EXPECT_DOUBLE_EQ(shot->get_vspeed(), 0.0);
    EXPECT_EQ(shot->rotation(), 0);
    EXPECT_EQ(free_bullet(pool, BULLET_POOL_SIZE), &pool[63]);
}

// The frame loop's order: every flying bullet moves, then the player fires.
TEST(BulletTest, AShotEveryFrameAlwaysFindsAFreeBullet) {
    const CornerRoom room;
    Bullet pool[BULLET_POOL_SIZE];
    const double aims[] = {0.0, PI / 4, PI / 2, PI, 5.5};
    // 301 shots, enough to go through the pool three times and need one more.
    constexpr int SHOTS = 3 * BULLET_POOL_SIZE + 1;
    int flying_at_most = 0;
    for (int shot = 0; shot < SHOTS; ++shot) {
        int flying = 0;
        for (Bullet& bullet : pool) {
            if (!bullet.get_destroyed()) {
                bullet.move(room.terrain, room.triangle_count);
                // Asked again after the move, because the move itself may free the bullet. Such a
                // bullet is not counted and can serve this frame's shot.
                flying += bullet.get_destroyed() ? 0 : 1;
            }
        }
        flying_at_most = flying > flying_at_most ? flying : flying_at_most;
        Bullet* const bullet = free_bullet(pool, BULLET_POOL_SIZE);
        ASSERT_NE(bullet, nullptr) << "shot " << shot;
        bullet->create(640, 476, aims[shot % 5]);
    }
    // From (640, 476) the slowest of these aims to leave is the diagonal, after about 59 moves.
    // With one shot a frame the number in flight stays well below the pool's size.
    EXPECT_LT(flying_at_most, BULLET_POOL_SIZE);
}

} // namespace
