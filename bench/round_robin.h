// Variants of one piece of work measured side by side: each round runs every
// variant once, in turn, on the same input, and a variant's figure is the
// median over the rounds of its time divided by the reference's time in the
// same round. The machine is shared and its load drifts; a ratio taken
// within one round sees the same load for both sides. Times are wall-clock;
// with BENCH_CPU_CLOCK set in the environment they are the process's
// processor time instead, steadier on a busy machine but blind to what the X
// server does for the process.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Variant {
    std::string name;
    // Puts the input back as every variant starts from it; not timed.
    std::function<void()> start;
    // One timed piece of work (a frame, a batch of queries).
    std::function<void()> work;
    // How many times as often as the others a turn calls work(), so that a
    // short piece of work still takes long enough to time well.
    int weight = 1;
};

struct VariantFigures {
    std::string name;
    double median_seconds;
    double median_ratio;
    double lowest_ratio;
    double highest_ratio;
};

inline double median_of(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// Runs `rounds` rounds; in each, every variant does start() and then
// `repeats` (times its weight) timed work() calls. The time is per work() call; the ratio is
// against variants[reference] in the same round. The order of the variants
// turns by one each round, so none always runs right after another.
inline std::vector<VariantFigures> run_round_robin(const std::vector<Variant>& variants,
                                                   size_t reference, int rounds, int repeats) {
    const bool cpu = std::getenv("BENCH_CPU_CLOCK") != nullptr;
    const auto now = [cpu]() {
        timespec at{};
        clock_gettime(cpu ? CLOCK_PROCESS_CPUTIME_ID : CLOCK_MONOTONIC, &at);
        return at.tv_sec + at.tv_nsec * 1e-9;
    };
    const size_t count = variants.size();
    std::vector<std::vector<double>> seconds(count);
    for (int round = 0; round < rounds; ++round) {
        std::vector<double> this_round(count);
        for (size_t turn = 0; turn < count; ++turn) {
            const size_t index = (turn + static_cast<size_t>(round)) % count;
            variants[index].start();
            const int calls = repeats * variants[index].weight;
            const double begin = now();
            for (int call = 0; call < calls; ++call) {
                variants[index].work();
            }
            this_round[index] = (now() - begin) / calls;
        }
        for (size_t index = 0; index < count; ++index) {
            seconds[index].push_back(this_round[index]);
        }
    }
    std::vector<VariantFigures> figures;
    for (size_t index = 0; index < count; ++index) {
        std::vector<double> ratios;
        for (int round = 0; round < rounds; ++round) {
            ratios.push_back(seconds[index][round] / seconds[reference][round]);
        }
        figures.push_back({variants[index].name, median_of(seconds[index]), median_of(ratios),
                           *std::min_element(ratios.begin(), ratios.end()),
                           *std::max_element(ratios.begin(), ratios.end())});
    }
    return figures;
}

// One line per variant: the median time per piece of work, the median ratio
// to the reference and the range of the per-round ratios.
inline void print_figures(std::FILE* out, const std::string& title,
                          const std::vector<VariantFigures>& figures, const std::string& reference,
                          double time_scale, const char* time_unit) {
    std::fprintf(out, "%s\n", title.c_str());
    size_t width = 0;
    for (const VariantFigures& f : figures) {
        width = std::max(width, f.name.size());
    }
    std::fprintf(out, "  %-*s  %10s  %s\n", static_cast<int>(width), "variant", time_unit,
                 ("of " + reference + " (median; lowest-highest round)").c_str());
    for (const VariantFigures& f : figures) {
        std::fprintf(out, "  %-*s  %10.3f  %.3f  (%.3f-%.3f)\n", static_cast<int>(width),
                     f.name.c_str(), f.median_seconds / time_scale, f.median_ratio, f.lowest_ratio,
                     f.highest_ratio);
    }
    std::fflush(out);
}

} // namespace bench
