// The terrain's hot paths on the shipped rooms and on a full 599-triangle
// room: the point test, the corner lookup, and the collision walk beside the
// straightforward answer of scanning every triangle and beside the exact
// geometry, measured in one run. Before timing, every case the walk refuses
// is checked against the exact geometry: a refused path that the rows linked
// from its start row cover stops the benchmark.
#include "exact_geometry.h"
#include "fixtures/common/sample_rooms.h"
#include "round_robin.h"
#include "terrain_functions.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The capacity of each case array; a room may yield fewer, so loops run to the stored counts and
// not to this.
constexpr int CASES = 512;
constexpr int PLAYER_WIDTH = 24;
constexpr int PLAYER_HEIGHT = 46;
constexpr int CORNERS = 4;
// Tries before a room is taken to have no room for a case.
constexpr int MAX_TRIES = 200000;
// In pixels. The position in this list is the `kind` that indexes a room's paths and path counts.
constexpr int PATH_LENGTHS[] = {32, 128, 512};
constexpr int PATH_KINDS = sizeof(PATH_LENGTHS) / sizeof(PATH_LENGTHS[0]);
// place_free never lets a point reach x of 3 or less.
constexpr int LEFT_MARGIN = 3;

// The four corners of a player box before and after a one-pixel move, in the order of
// corner_offsets. `rows` holds the terrain row that contains each starting corner, where 0 means
// none; collect_steps keeps no step with a 0 in it.
struct Step {
    int32_t from_x[CORNERS];
    int32_t from_y[CORNERS];
    int32_t to_x[CORNERS];
    int32_t to_y[CORNERS];
    int32_t rows[CORNERS];
};

// A straight segment from (x0, y0) to (x1, y1), with the terrain row its start lies in.
// collect_paths stores only paths whose row is not 0.
struct Path {
    uint32_t x0, y0, x1, y1;
    int32_t row;
};

// A room with the cases drawn from it. Only the first step_count steps and path_count[kind] paths
// are filled, and a room that is not loaded has none.
struct BenchRoom {
    const char* name;
    Room room;
    Step steps[CASES];
    int step_count;
    Path paths[PATH_KINDS][CASES];
    int path_count[PATH_KINDS];
    bool loaded;
};

// The order matters: prepare_rooms reads the first two from resources/ under these names and
// generates the third. The registered benchmarks keep pointers into this array, so it must outlive
// the run.
BenchRoom rooms[] = {{"level0", {}, {}, 0, {}, {}, false},
                     {"level1", {}, {}, 0, {}, {}, false},
                     {"cave599", {}, {}, 0, {}, {}, false}};

bool in_open_space(const Room& room, uint32_t x, uint32_t y) {
    // Row 0 stands for "no triangle", so the scan starts at 1. A point outside the open space
    // costs a test of each remaining row, which is what the walk is compared with.
    for (uint32_t row = 1; row < room.triangle_count; ++row) {
        if (in_triangle(room.terrain, row, x, y)) {
            return true;
        }
    }
    return false;
}

void corner_offsets(int corner, int* dx, int* dy) {
    // Going round the box, corner 0 is (-12, -23), 1 is (12, -23), 2 is (12, 23) and 3 is (-12,
    // 23). This has to be the order in which set_triangles fills its rows, since collect_steps
    // pairs the two by index. Adding the full size to the negative half keeps the box at its full
    // width even if the size is odd.
    const int hw = PLAYER_WIDTH / 2;
    const int hh = PLAYER_HEIGHT / 2;
    *dx = (corner == 1 || corner == 2) ? -hw + PLAYER_WIDTH : -hw;
    *dy = corner >= 2 ? -hh + PLAYER_HEIGHT : -hh;
}

// Player boxes wholly in open space, each with its corner cache filled as the
// player keeps it, and a one-pixel step right, left, down or up.
void collect_steps(BenchRoom* bench_room, sample_rooms::Lcg* random) {
    const Room& room = bench_room->room;
    static constexpr int STEP_X[] = {1, -1, 0, 0};
    static constexpr int STEP_Y[] = {0, 0, 1, -1};
    // Random centres are tried until the array is full or the tries run out, so a cramped room
    // ends with fewer steps and does not hang.
    for (int tries = 0; tries < MAX_TRIES && bench_room->step_count < CASES; ++tries) {
        const int x = static_cast<int>(random->below(room.room_width));
        const int y = static_cast<int>(random->below(room.room_height));
        Step step = {};
        set_triangles(room.terrain, step.rows, x, y, PLAYER_WIDTH, PLAYER_HEIGHT,
                      room.triangle_count);
        // Taken from the number of accepted steps, not from the tries, so that rejected boxes do
        // not skew the mix: 512 steps give 128 in each direction.
        const int direction = bench_room->step_count % 4;
        bool usable = true;
        for (int corner = 0; corner < CORNERS; ++corner) {
            int dx = 0;
            int dy = 0;
            corner_offsets(corner, &dx, &dy);
            step.from_x[corner] = x + dx;
            step.from_y[corner] = y + dy;
            step.to_x[corner] = x + dx + STEP_X[direction];
            step.to_y[corner] = y + dy + STEP_Y[direction];
            // The margins keep the target valid after the move: from_x is at least 5, so a step
            // left ends at 4 or more, and from_y is at least 1, so a step up ends at 0 or more.
            // The queries cast these values to unsigned, where a negative one would become huge.
            // Whether the target is in open space is not tested, so that refused moves are among
            // the cases.
            usable = usable && step.rows[corner] != 0 && step.from_x[corner] > LEFT_MARGIN + 1 &&
                     step.from_y[corner] > 0;
        }
        if (usable) {
            bench_room->steps[bench_room->step_count++] = step;
        }
    }
}

// Straight paths of one length from open points in random directions.
void collect_paths(BenchRoom* bench_room, int kind, sample_rooms::Lcg* random) {
    const Room& room = bench_room->room;
    const double length = PATH_LENGTHS[kind];
    int& count = bench_room->path_count[kind];
    for (int tries = 0; tries < MAX_TRIES && count < CASES; ++tries) {
        const uint32_t x0 = random->below(room.room_width);
        const uint32_t y0 = random->below(room.room_height);
        int32_t row = 0;
        set_triangle(room.terrain, &row, static_cast<int32_t>(x0), static_cast<int32_t>(y0),
                     room.triangle_count);
        // The angle is drawn in tenths of a degree: 900 becomes pi / 2, which points down the
        // screen as y grows.
        const double angle = random->below(3600) * 3.141592653589793 / 1800.0;
        const double x1 = std::round(x0 + length * std::cos(angle));
        const double y1 = std::round(y0 + length * std::sin(angle));
        // The end is compared while still a double, because converting a negative double to
        // unsigned is undefined: a path of 32 pixels to the left from x = 20 ends at -12 and is
        // dropped here. Long paths are dropped more often, and in a room 480 high a vertical one
        // of 512 never fits.
        if (row == 0 || x1 <= LEFT_MARGIN || y1 < 0 || x1 >= room.room_width ||
            y1 >= room.room_height) {
            continue;
        }
        bench_room->paths[kind][count++] = {x0, y0, static_cast<uint32_t>(x1),
                                            static_cast<uint32_t>(y1), row};
    }
}

bool prepare_rooms() {
    bool any = false;
    for (int index = 0; index < 3; ++index) {
        BenchRoom& bench_room = rooms[index];
        if (index < 2) {
            char path[64];
            std::snprintf(path, sizeof path, "resources/%s", bench_room.name);
            bench_room.loaded = sample_rooms::load_room_file(path, &bench_room.room);
        } else {
            sample_rooms::make_cave_room(sample_rooms::FULL_ROOM, 1, &bench_room.room);
            bench_room.loaded = true;
        }
        if (!bench_room.loaded) {
            // A missing level file costs only its own room; the generated room needs no file.
            std::fprintf(stderr, "cannot read resources/%s\n", bench_room.name);
            continue;
        }
        // A fixed seed for each room, so the cases repeat from run to run. Steps and paths draw
        // from the same stream, so changing how many draws collect_steps makes also changes the
        // paths.
        sample_rooms::Lcg random = {static_cast<uint32_t>(index + 7)};
        collect_steps(&bench_room, &random);
        for (int kind = 0; kind < PATH_KINDS; ++kind) {
            collect_paths(&bench_room, kind, &random);
        }
        any = true;
    }
    return any;
}

// Time per item, for the summary's ratio to the frame budget.
void count_items(benchmark::State& state, int64_t items_per_iteration) {
    // The library multiplies the value by the iterations and divides by the measured time, and
    // kInvert turns that rate into seconds per item: 512 items over 1000 iterations in 5.12 ms
    // come out as 10 ns.
    state.counters["per_item"] = benchmark::Counter(static_cast<double>(items_per_iteration),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void bm_in_triangle(benchmark::State& state) {
    // One mid-sized triangle and a spread of points in and around it.
    static Triangle terrain[2] = {{}, {100, 100, 420, 140, 180, 400, 0, 0, 0}};
    static uint32_t xs[CASES];
    static uint32_t ys[CASES];
    sample_rooms::Lcg random = {3};
    for (int i = 0; i < CASES; ++i) {
        // x covers 80..439 and y 80..419, while the triangle spans 100..420 and 100..400. Points
        // therefore fall inside it, in the corners of its bounding box and outside that box, which
        // exercises both answers.
        xs[i] = 80 + random.below(360);
        ys[i] = 80 + random.below(340);
    }
    // The sum is handed to DoNotOptimize so that the compiler cannot drop the tests as unused.
    int inside = 0;
    for (auto _ : state) {
        for (int i = 0; i < CASES; ++i) {
            inside += in_triangle(terrain, 1, xs[i], ys[i]) ? 1 : 0;
        }
        benchmark::DoNotOptimize(inside);
    }
    count_items(state, CASES);
}

void bm_set_triangles(benchmark::State& state, const BenchRoom* bench_room) {
    const Room& room = bench_room->room;
    int32_t rows[CORNERS];
    for (auto _ : state) {
        for (int i = 0; i < bench_room->step_count; ++i) {
            const Step& step = bench_room->steps[i];
            // set_triangles takes the centre of the box, which is recovered from corner 0:
            // collect_steps stored it as centre minus (12, 23), so adding half the size gives the
            // centre back.
            set_triangles(room.terrain, rows, step.from_x[0] + PLAYER_WIDTH / 2,
                          step.from_y[0] + PLAYER_HEIGHT / 2, PLAYER_WIDTH, PLAYER_HEIGHT,
                          room.triangle_count);
            benchmark::DoNotOptimize(rows);
        }
    }
    count_items(state, bench_room->step_count);
}

using MovingWalk = bool (*)(const Triangle*, uint32_t, uint32_t, uint32_t, uint32_t, int32_t*,
                            int8_t);

// can_move's four corner walks from the cached rows, on a scratch copy.
template <MovingWalk Walk> bool corner_walks(const Room& room, const Step& step) {
    // The walk receives a writable row array. Working on a copy keeps the stored step unchanged,
    // so each pass starts from the same cached rows; the cost of the copy is part of the timing.
    int32_t scratch[CORNERS];
    std::memcpy(scratch, step.rows, sizeof scratch);
    for (int8_t corner = 0; corner < CORNERS; ++corner) {
        if (!Walk(room.terrain, static_cast<uint32_t>(step.from_x[corner]),
                  static_cast<uint32_t>(step.from_y[corner]),
                  static_cast<uint32_t>(step.to_x[corner]),
                  static_cast<uint32_t>(step.to_y[corner]), scratch, corner)) {
            // The first refused corner settles the answer, so a refused step can cost less than a
            // free one. The free_share counter helps to read the times for that reason.
            return false;
        }
    }
    return true;
}

bool walk_step(const Room& room, const Step& step) {
    // The MovingWalk parameter type picks the place_free that takes a row array and a corner
    // index; walk_path calls the form that takes a single row.
    return corner_walks<place_free>(room, step);
}

// The exact answer: every corner's path lies wholly in the open space.
bool exact_step(const Room& room, const Step& step) {
    for (int corner = 0; corner < CORNERS; ++corner) {
        if (!segment_in_open_space(room.terrain, room.triangle_count, step.from_x[corner],
                                   step.from_y[corner], step.to_x[corner], step.to_y[corner])) {
            return false;
        }
    }
    return true;
}

// A corner whose path the rows linked from its cached row cover, which the
// walk must never refuse.
bool step_linked(const Room& room, const Step& step) {
    for (int corner = 0; corner < CORNERS; ++corner) {
        // A corner without a row has no start to link from, so the step does not count as linked.
        // All four corners must be covered, because walk_step refuses the step as soon as one
        // corner fails.
        if (step.rows[corner] == 0 ||
            !segment_in_linked_space(room.terrain, room.triangle_count, step.from_x[corner],
                                     step.from_y[corner], step.to_x[corner], step.to_y[corner],
                                     static_cast<uint32_t>(step.rows[corner]))) {
            return false;
        }
    }
    return true;
}

// The straightforward answer: every corner's target lies in some triangle.
bool scan_step(const Room& room, const Step& step) {
    for (int corner = 0; corner < CORNERS; ++corner) {
        // Only the end point is looked up, without the cached row or the path between. For a move
        // of one pixel there is no whole pixel in between to miss.
        if (!in_open_space(room, static_cast<uint32_t>(step.to_x[corner]),
                           static_cast<uint32_t>(step.to_y[corner]))) {
            return false;
        }
    }
    return true;
}

bool walk_path(const Room& room, const Path& path) {
    return place_free(room.terrain, path.x0, path.y0, path.x1, path.y1, path.row);
}

bool exact_path(const Room& room, const Path& path) {
    return segment_in_open_space(room.terrain, room.triangle_count, path.x0, path.y0, path.x1,
                                 path.y1);
}

bool path_linked(const Room& room, const Path& path) {
    return segment_in_linked_space(room.terrain, room.triangle_count, path.x0, path.y0, path.x1,
                                   path.y1, static_cast<uint32_t>(path.row));
}

// The straightforward answer: every pixel sampled along the path, and the
// target, lies in some triangle.
bool scan_path(const Room& room, const Path& path) {
    // Converted before subtracting, since the coordinates are unsigned: from 100 to 90 has to give
    // -10 and not wrap round.
    const double dx = static_cast<double>(path.x1) - path.x0;
    const double dy = static_cast<double>(path.y1) - path.y0;
    // The longer axis sets the number of samples, so neither coordinate moves more than a pixel
    // between them: dx = 30 and dy = -10 give 30 samples, with y moving a third of a pixel each
    // time.
    const int samples = static_cast<int>(std::fmax(std::fabs(dx), std::fabs(dy)));
    // The start is skipped, as collect_paths already found it inside a triangle. The last k makes
    // t exactly 1, so the target itself is tested.
    for (int k = 1; k <= samples; ++k) {
        const double t = static_cast<double>(k) / samples;
        const uint32_t x = static_cast<uint32_t>(std::lround(path.x0 + dx * t));
        const uint32_t y = static_cast<uint32_t>(std::lround(path.y0 + dy * t));
        if (!in_open_space(room, x, y)) {
            return false;
        }
    }
    return true;
}

// The query is a template argument and not a run-time pointer, so the compiler can inline it and
// the timing need not include an indirect call for each case.
template <bool (*Query)(const Room&, const Step&)>
void bm_steps(benchmark::State& state, const BenchRoom* bench_room) {
    int free_count = 0;
    for (auto _ : state) {
        // Reset in each iteration, so that free_share below describes one pass over the steps and
        // stays between 0 and 1.
        free_count = 0;
        for (int i = 0; i < bench_room->step_count; ++i) {
            free_count += Query(bench_room->room, bench_room->steps[i]) ? 1 : 0;
        }
        benchmark::DoNotOptimize(free_count);
    }
    count_items(state, bench_room->step_count);
    state.counters["free_share"] = static_cast<double>(free_count) / bench_room->step_count;
}

// The counterpart of bm_steps for paths of one length. The lengths are timed apart because the
// work of a query can grow with the distance covered.
template <bool (*Query)(const Room&, const Path&)>
void bm_paths(benchmark::State& state, const BenchRoom* bench_room, int kind) {
    int free_count = 0;
    const int count = bench_room->path_count[kind];
    for (auto _ : state) {
        free_count = 0;
        for (int i = 0; i < count; ++i) {
            free_count += Query(bench_room->room, bench_room->paths[kind][i]) ? 1 : 0;
        }
        benchmark::DoNotOptimize(free_count);
    }
    count_items(state, count);
    state.counters["free_share"] = static_cast<double>(free_count) / count;
}

// How often the walk and the scan give the same answer; they differ where a
// path grazes a vertex or slips through a gap narrower than a sample.
template <typename Case, bool (*Walk)(const Room&, const Case&),
          bool (*Scan)(const Room&, const Case&)>
double agreement(const Room& room, const Case* cases, int count) {
    int same = 0;
    for (int i = 0; i < count; ++i) {
        same += Walk(room, cases[i]) == Scan(room, cases[i]) ? 1 : 0;
    }
    // No cases count as full agreement, which avoids dividing by zero. With 512 cases of which 3
    // differ, the result is 509 / 512, printed as 0.9941.
    return count == 0 ? 1.0 : static_cast<double>(same) / count;
}

// Cases the walk refuses though the rows linked from the start row cover
// them: each one a fault of the walk.
template <typename Case, bool (*Walk)(const Room&, const Case&),
          bool (*Linked)(const Room&, const Case&)>
int refused_though_linked(const Room& room, const Case* cases, int count) {
    int refused = 0;
    for (int i = 0; i < count; ++i) {
        // Linked runs only for cases the walk refuses, so the geometric check is skipped for those
        // it lets through. A refusal that the linked rows do not cover is a legitimate answer and
        // adds nothing.
        refused += !Walk(room, cases[i]) && Linked(room, cases[i]) ? 1 : 0;
    }
    return refused;
}

bool walk_frees_every_linked_case(const BenchRoom* bench_room) {
    const Room& room = bench_room->room;
    // Steps and paths of each length go into one total, so a single message reports the whole
    // room. main gives up on the first room for which this returns false.
    int refused = refused_though_linked<Step, walk_step, step_linked>(room, bench_room->steps,
                                                                      bench_room->step_count);
    for (int kind = 0; kind < PATH_KINDS; ++kind) {
        refused += refused_though_linked<Path, walk_path, path_linked>(
            room, bench_room->paths[kind], bench_room->path_count[kind]);
    }
    if (refused > 0) {
        std::fprintf(stderr, "%s: the walk refuses %d cases that the linked rows cover\n",
                     bench_room->name, refused);
    }
    return refused == 0;
}

// Registers the timings of one room and prints at once how far the walk agrees with the scan and
// with the exact geometry. The agreement is worked out here, outside any timed loop. The library
// copies each name, so one buffer serves for all of them, but it keeps the bench_room pointer
// until the benchmarks run.
void register_room(const BenchRoom* bench_room) {
    char name[96];
    std::snprintf(name, sizeof name, "set_triangles/%s", bench_room->name);
    benchmark::RegisterBenchmark(name, bm_set_triangles, bench_room);
    std::snprintf(name, sizeof name, "step_walk/%s", bench_room->name);
    benchmark::RegisterBenchmark(name, bm_steps<walk_step>, bench_room);
    std::snprintf(name, sizeof name, "step_exact/%s", bench_room->name);
    benchmark::RegisterBenchmark(name, bm_steps<exact_step>, bench_room);
    std::snprintf(name, sizeof name, "step_scan/%s", bench_room->name);
    benchmark::RegisterBenchmark(name, bm_steps<scan_step>, bench_room);
    std::printf("%s: %u triangles, %d steps agree %.4f with the scan, %.4f with the exact "
                "geometry\n",
                bench_room->name, bench_room->room.triangle_count - 1, bench_room->step_count,
                agreement<Step, walk_step, scan_step>(bench_room->room, bench_room->steps,
                                                      bench_room->step_count),
                agreement<Step, walk_step, exact_step>(bench_room->room, bench_room->steps,
                                                       bench_room->step_count));
    for (int kind = 0; kind < PATH_KINDS; ++kind) {
        std::snprintf(name, sizeof name, "path_walk/%s/%d", bench_room->name, PATH_LENGTHS[kind]);
        benchmark::RegisterBenchmark(name, bm_paths<walk_path>, bench_room, kind);
        std::snprintf(name, sizeof name, "path_exact/%s/%d", bench_room->name, PATH_LENGTHS[kind]);
        benchmark::RegisterBenchmark(name, bm_paths<exact_path>, bench_room, kind);
        std::snprintf(name, sizeof name, "path_scan/%s/%d", bench_room->name, PATH_LENGTHS[kind]);
        benchmark::RegisterBenchmark(name, bm_paths<scan_path>, bench_room, kind);
        std::printf("%s: %d paths of %d px agree %.4f with the scan, %.4f with the exact "
                    "geometry\n",
                    bench_room->name, bench_room->path_count[kind], PATH_LENGTHS[kind],
                    agreement<Path, walk_path, scan_path>(bench_room->room, bench_room->paths[kind],
                                                          bench_room->path_count[kind]),
                    agreement<Path, walk_path, exact_path>(
                        bench_room->room, bench_room->paths[kind], bench_room->path_count[kind]));
    }
}

// The walk and the scan over the same cases, side by side in rounds: the
// figures that say how much faster the walk is.
template <typename Case, bool (*Query)(const Room&, const Case&)>
std::function<void()> all_cases(const BenchRoom* bench_room, const Case* cases, int count) {
    // Captures pointers and not the cases themselves, so the room must outlive the returned
    // function. One call covers the whole array, which spreads the overhead of std::function over
    // all its cases.
    return [bench_room, cases, count]() {
        int free_count = 0;
        for (int i = 0; i < count; ++i) {
            free_count += Query(bench_room->room, cases[i]) ? 1 : 0;
        }
        benchmark::DoNotOptimize(free_count);
    };
}

void print_walk_ratios(const BenchRoom* bench_room) {
    constexpr int ROUNDS = 15;
    const auto nothing = []() {};
    // Kept in pairs, the scan at an even index and the walk of the same cases right after it. The
    // loop below steps by two and relies on this order, so a new variant has to come with its
    // partner.
    std::vector<bench::Variant> variants = {
        {"step_scan", nothing,
         all_cases<Step, scan_step>(bench_room, bench_room->steps, bench_room->step_count)},
        {"step_walk", nothing,
         all_cases<Step, walk_step>(bench_room, bench_room->steps, bench_room->step_count)}};
    for (int kind = 0; kind < PATH_KINDS; ++kind) {
        const std::string length = std::to_string(PATH_LENGTHS[kind]);
        variants.push_back({"path_scan/" + length, nothing,
                            all_cases<Path, scan_path>(bench_room, bench_room->paths[kind],
                                                       bench_room->path_count[kind])});
        variants.push_back({"path_walk/" + length, nothing,
                            all_cases<Path, walk_path>(bench_room, bench_room->paths[kind],
                                                       bench_room->path_count[kind])});
    }
    // Each walk against the scan of the same cases, in its own rounds.
    for (size_t scan = 0; scan < variants.size(); scan += 2) {
        // The walk gets as many passes as make it take about as long as the
        // scan.
        bench::Variant walk = variants[scan + 1];
        // A single trial round gives a rough ratio of the walk's time to the scan's, from which
        // the weight is set.
        const std::vector<bench::VariantFigures> trial =
            bench::run_round_robin({variants[scan], walk}, 0, 1, 1);
        // A trial ratio of 0.25 gives the walk 4 passes. If the walk were the slower one, the
        // quotient would truncate to 0, so the weight is held at 1 or more.
        walk.weight = std::max(1, static_cast<int>(1.0 / trial[1].median_ratio));
        const std::vector<bench::VariantFigures> figures =
            bench::run_round_robin({variants[scan], walk}, 0, ROUNDS, 2);
        // The figures are ratios of time, so they are inverted to read as speed. Inverting swaps
        // the ends of the range: the highest ratio is the smallest gain and is printed first.
        std::printf("%s: %s is %.1f x as fast as %s (median of %d rounds; %.1f-%.1f)\n",
                    bench_room->name, variants[scan + 1].name.c_str(),
                    1.0 / figures[1].median_ratio, variants[scan].name.c_str(), ROUNDS,
                    1.0 / figures[1].highest_ratio, 1.0 / figures[1].lowest_ratio);
    }
}

} // namespace

// Initialize comes first so that the library can take its own flags out of argv. The cases are
// then drawn, checked and registered before anything is timed, and the side-by-side ratios come
// last, after the registered benchmarks are done.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!prepare_rooms()) {
        return 1;
    }
    benchmark::RegisterBenchmark("in_triangle", bm_in_triangle);
    for (const BenchRoom& bench_room : rooms) {
        if (bench_room.loaded) {
            // Checked before the room is registered: since nothing runs until
            // RunSpecifiedBenchmarks, a failure in any room ends the program with status 1 and no
            // timings at all.
            if (!walk_frees_every_linked_case(&bench_room)) {
                return 1;
            }
            register_room(&bench_room);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const BenchRoom& bench_room : rooms) {
        if (bench_room.loaded) {
            print_walk_ratios(&bench_room);
        }
    }
    return 0;
}
