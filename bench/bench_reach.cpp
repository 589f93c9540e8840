// The level checker's playability search on the shipped rooms, on one core:
// a whole --reach of each 1280 x 480 room, the quick way beside the
// straightforward one, and one frame of the player's own movement in the
// same room, so that the cost per state reads as a number of player frames.
#include "game_loop.h"
#include "globals.h"
#include "playthrough.h"
#include "reach.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<uint8_t> level_file(int64_t level) {
    std::ifstream file("resources/level" + std::to_string(level), std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
}

// The search of level range(0) from its start, with every frame run whole
// (range(1) 0) or a free player's frames from shared halves (range(1) 1).
void search_room(benchmark::State& state, level_check::SearchWay way) {
    const std::vector<uint8_t> bytes = level_file(state.range(0));
    way.frames = state.range(1) == 0 ? level_check::Frames::Whole : level_check::Frames::InHalves;
    level_check::ReachResult reach;
    for (auto _ : state) {
        reach = level_check::search_reach(bytes.data(), bytes.size(),
                                          static_cast<uint32_t>(state.range(0)),
                                          level_check::ReachProgress(), way);
        benchmark::DoNotOptimize(reach.states);
    }
    if (!reach.loaded) {
        state.SkipWithError("the level file cannot be read (run from the repository root)");
        return;
    }
    // Both ways of one room must find the same graph, state by state and
    // move by move: the second of them to run compares.
    static std::map<std::pair<int64_t, uint32_t>, uint64_t> digests;
    const auto found =
        digests.emplace(std::make_pair(state.range(0), way.frame_limit), reach.graph_digest);
    if (!found.second) {
        if (found.first->second != reach.graph_digest) {
            std::fprintf(stderr, "level %lld: the two ways found different graphs\n",
                         static_cast<long long>(state.range(0)));
            std::exit(1);
        }
        std::fprintf(stderr, "level %lld: graphs identical\n",
                     static_cast<long long>(state.range(0)));
    }
    state.counters["halves"] = static_cast<double>(reach.halves);
    state.counters["states"] = static_cast<double>(reach.states);
    state.counters["us_per_state"] = benchmark::Counter(
        static_cast<double>(reach.states) * state.iterations(),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

// A whole search of each shipped room, both ways side by side.
void BM_ReachWholeRoom(benchmark::State& state) {
    search_room(state, level_check::SearchWay());
}
BENCHMARK(BM_ReachWholeRoom)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The search's first 70 frames from level 0's start, both ways interleaved:
// a quicker side-by-side.
void BM_ReachFirstFrames(benchmark::State& state) {
    level_check::SearchWay way;
    way.frame_limit = 70;
    search_room(state, way);
}
BENCHMARK(BM_ReachFirstFrames)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// One frame of the player running and jumping about the start, the unit the
// search spends per input it tries.
void BM_PlayerFrame(benchmark::State& state) {
    const std::vector<uint8_t> bytes = level_file(state.range(0));
    static playthrough::Session session;
    if (!session.start_from(bytes.data(), bytes.size(), static_cast<uint32_t>(state.range(0)))) {
        state.SkipWithError("the level file cannot be read (run from the repository root)");
        return;
    }
    const Player start = myplayer;
    uint32_t frame = 0;
    for (auto _ : state) {
        if (++frame % 120 == 0) {
            myplayer = start;
        }
        session.hold('d', frame % 120 < 60);
        session.hold('a', frame % 120 >= 60);
        move_player(&session.state());
        benchmark::DoNotOptimize(myplayer.get_x());
    }
}
BENCHMARK(BM_PlayerFrame)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
