// The search's threads: every job runs once on every thread, whether the
// threads were spinning or asleep when it came, and what a job throws
// reaches the caller without stopping the crew.
#include "crew.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using level_check::Crew;

TEST(Crew, EveryJobRunsOnceOnEveryThreadAfterShortAndLongPauses) {
    for (int threads : {1, 2, 5}) {
        Crew crew(threads);
        std::vector<std::atomic<int>> runs(static_cast<size_t>(threads));
        int rounds = 0;
        // Quick rounds catch the threads spinning; the pauses between some
        // rounds, far longer than a spin, catch them asleep.
        for (int round = 0; round < 3000; ++round) {
            if (round % 500 == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            std::atomic<int> seen{0};
            crew.run([&](int t) {
                runs[static_cast<size_t>(t)].fetch_add(1);
                if (round % 700 == 0 && t == threads - 1) {
                    // The caller waits for a slow thread past its spin.
                    std::this_thread::sleep_for(std::chrono::milliseconds(3));
                }
                seen.fetch_add(1);
            });
            // Every thread has finished when run returns.
            ASSERT_EQ(seen.load(), threads) << threads << " threads, round " << round;
            ++rounds;
        }
        for (int t = 0; t < threads; ++t) {
            EXPECT_EQ(runs[static_cast<size_t>(t)].load(), rounds) << threads << " threads";
        }
    }
}

TEST(Crew, WhatAJobThrowsOnAnyThreadIsThrownToTheCaller) {
    Crew crew(4);
    for (int thrower : {0, 1, 3}) {
        EXPECT_THROW(crew.run([&](int t) {
            if (t == thrower) {
                throw std::runtime_error("out of room");
            }
        }),
                     std::runtime_error)
            << "thread " << thrower;
        // The crew goes on with the next job, and the failure is not thrown again.
        std::atomic<int> ran{0};
        EXPECT_NO_THROW(crew.run([&](int) { ran.fetch_add(1); }));
        EXPECT_EQ(ran.load(), 4);
    }
}

} // namespace
