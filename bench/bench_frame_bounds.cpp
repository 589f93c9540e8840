// The cost of a frame's logic on the rooms built to be the worst for it
// (tests/fixtures/game/hostile_rooms.h), beside the shipped level 1; the cost
// of one walk step of every kind on a loop, which times FRAME_WALK_STEP_BOUND
// gives the worst frame any level allows; and a level's load with a long
// object list, read once against creating the dog per record.
// Counters: steps = walk steps per frame (mean), max_steps = the most in one
// frame, max_ms = the slowest frame seen.
#include "fixtures/common/sample_rooms.h"
#include "fixtures/game/game_world.h"
#include "fixtures/game/hostile_rooms.h"

#include "game_loop.h"
#include "globals.h"
#include "level_objects.h"
#include "level_reader.h"
#include "terrain_functions.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

uint8_t keys[SDLK_LAST];
GameState state;

void fresh_world() {
    game_world::fresh(&state, keys);
    std::memset(keys, 0, sizeof keys);
}

void enter_verbatim(const Room& room) {
    game_world::enter_verbatim(&state, room);
}

bool load_bytes(const std::vector<uint8_t>& bytes) {
    return game_world::load_bytes(&state, bytes);
}

enum class RoomKind { LoopedCopies, OverlappingRows, ThinFloor, ShippedLevel1 };
enum class Script { Stand, RunRight, EveryKeyEachFrame };

bool enter(RoomKind kind) {
    fresh_world();
    static Room room;
    switch (kind) {
    case RoomKind::LoopedCopies:
        fixture::looped_copies_room(&room);
        enter_verbatim(room);
        return true;
    case RoomKind::OverlappingRows:
        fixture::overlapping_rows_room(&room);
        return load_bytes(fixture::encoded(room));
    case RoomKind::ThinFloor:
        fixture::thin_floor_room(&room);
        return load_bytes(fixture::encoded(room));
    case RoomKind::ShippedLevel1:
        return load_terrain(state.terrain, &state.triangle_count, &state.room_width,
                            &state.room_height, state.tiles, &state.tileset, 1);
    }
    return false;
}

using game_world::key_down;

// Frames between restarts, so every stretch of frames shows the same scene.
constexpr int SCENE_FRAMES = 120;

void bm_frame(benchmark::State& bench_state, RoomKind kind, Script script) {
    mysound.set_sink(&game_world::SILENT);
    if (!enter(kind)) {
        bench_state.SkipWithError("the room did not load");
        return;
    }
    const GameState start_state = state;
    const Player start_player = myplayer;
    const EnemyDog start_dog = myenemydog;
    const GoToRoom start_exit = mygotoroom;
    int frame = 0;
    uint64_t most = 0;
    uint64_t total = 0;
    double slowest = 0;
    for (auto _ : bench_state) {
        if (frame++ % SCENE_FRAMES == 0) {
            state = start_state;
            myplayer = start_player;
            myenemydog = start_dog;
            mygotoroom = start_exit;
        }
        keys[SDLK_d] = script != Script::Stand;
        keys[SDLK_w] = script == Script::EveryKeyEachFrame;
        const auto started = std::chrono::steady_clock::now();
        run_frame(&state, false);
        if (script == Script::EveryKeyEachFrame) {
            for (SDLKey key : {SDLK_w, SDLK_a, SDLK_d, SDLK_s}) {
                handle_event(&state, key_down(key));
            }
        }
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count();
        const uint64_t steps = frame_walk_steps(&state);
        total += steps;
        most = steps > most ? steps : most;
        slowest = ms > slowest ? ms : slowest;
    }
    bench_state.counters["steps"] =
        benchmark::Counter(static_cast<double>(total), benchmark::Counter::kAvgIterations);
    bench_state.counters["max_steps"] = static_cast<double>(most);
    bench_state.counters["max_ms"] = slowest;
    bench_state.counters["bound"] = static_cast<double>(FRAME_WALK_STEP_BOUND);
}

// Steps per walk, and the time of one step.
void report_steps(benchmark::State& bench_state, uint64_t steps) {
    bench_state.SetItemsProcessed(static_cast<int64_t>(steps));
    bench_state.counters["steps_per_walk"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
    bench_state.counters["ns_per_step"] = benchmark::Counter(
        static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
}

// One walk that goes round the ring of three copies to its bound and is then
// settled exactly: the cost per step of each kind of query. The last starts on the strip's vertex
// (1280, 160), where a step also computes the outward direction there.
enum class WalkKindBench { Probe, Moving, Sight, MovingFromVertex };

void bm_walk_step(benchmark::State& bench_state, WalkKindBench kind) {
    static Room room;
    fixture::copies_in_a_ring_room(&room);
    uint64_t steps = 0;
    for (auto _ : bench_state) {
        WalkSteps counted;
        bool free = false;
        int32_t rows[1] = {4};
        switch (kind) {
        case WalkKindBench::Probe:
            free = place_free(room.terrain, 500, 158, 500, 162, 4, counted);
            break;
        case WalkKindBench::Moving:
            free = place_free(room.terrain, 500, 158, 501, 162, rows, 0, counted);
            break;
        case WalkKindBench::Sight:
            free = line_free(room.terrain, 500, 150, 700, 190, 4, counted);
            break;
        case WalkKindBench::MovingFromVertex:
            free = place_free(room.terrain, 1280, 160, 1279, 170, rows, 0, counted);
            break;
        }
        benchmark::DoNotOptimize(free);
        steps += counted.taken;
    }
    report_steps(bench_state, steps);
}

// A zigzag strip of 599 triangles under y 100, its top vertices 2 pixels
// apart: a path along the top runs through every vertex there, the crossings
// miss their way, and the exact settling looks at nearly every row.
void zigzag_strip(Room* room) {
    *room = Room();
    uint32_t row = 1;
    for (uint32_t j = 0; row < TERRAIN_ROWS; ++j) {
        fixture::set_vertices(room->terrain, row++, 2 * j, 100, 2 * j + 2, 100, 2 * j + 1, 110);
        if (row < TERRAIN_ROWS) {
            fixture::set_vertices(room->terrain, row++, 2 * j + 1, 110, 2 * j + 3, 110, 2 * j + 2,
                                  100);
        }
    }
    room->triangle_count = TERRAIN_ROWS;
    sample_rooms::recompute_neighbours(room);
}

void bm_exact_settling(benchmark::State& bench_state) {
    static Room room;
    zigzag_strip(&room);
    uint64_t steps = 0;
    for (auto _ : bench_state) {
        WalkSteps counted;
        // Row 5 is the one whose top edge starts at (4, 100).
        int32_t rows[1] = {5};
        benchmark::DoNotOptimize(place_free(room.terrain, 4, 100, 590, 100, rows, 0, counted));
        steps += counted.taken;
    }
    report_steps(bench_state, steps);
}

// A full room of 599 triangles and `records` dog records at scattered places.
std::vector<uint8_t> level_with_dog_records(int64_t records) {
    static Room room;
    sample_rooms::make_cave_room(sample_rooms::FULL_ROOM, 7, &room);
    std::memset(room.objects, 0, sizeof room.objects);
    std::vector<uint8_t> bytes = fixture::encoded(room);
    sample_rooms::Lcg random{11};
    for (int64_t i = 0; i < records; ++i) {
        fixture::put_word(&bytes, OBJECT_ENEMY_DOG);
        fixture::put_word(&bytes, random.below(MAX_ROOM_WIDTH));
        fixture::put_word(&bytes, random.below(MAX_ROOM_HEIGHT));
    }
    return bytes;
}

// The reader as it stands: the records noted, the dog created once.
void bm_load_once(benchmark::State& bench_state) {
    const std::vector<uint8_t> bytes = level_with_dog_records(bench_state.range(0));
    for (auto _ : bench_state) {
        benchmark::DoNotOptimize(load_bytes(bytes));
    }
    bench_state.SetItemsProcessed(bench_state.iterations() * bench_state.range(0));
}

// The straightforward way it replaced: every record creates the dog, and
// with it the full search for its corner rows.
void bm_load_per_record(benchmark::State& bench_state) {
    const std::vector<uint8_t> bytes = level_with_dog_records(bench_state.range(0));
    for (auto _ : bench_state) {
        ByteSource source;
        source.data = bytes.data();
        source.size = bytes.size();
        static LevelBody body;
        read_level_body(&source, &body);
        commit_level_body(body, state.terrain, &state.triangle_count, &state.room_width,
                          &state.room_height, state.tiles, &state.tileset);
        place_player_at_start(1, state.terrain, state.triangle_count);
        uint32_t kind = 0;
        uint32_t x = 0;
        uint32_t y = 0;
        while (read_object_record(&source, &kind, &x, &y)) {
            if (kind == OBJECT_ENEMY_DOG && object_within_room_limits(x, y)) {
                myenemydog.create(static_cast<int>(x), static_cast<int>(y));
                myenemydog.set_my_triangles(state.terrain, state.triangle_count);
            }
        }
    }
    bench_state.SetItemsProcessed(bench_state.iterations() * bench_state.range(0));
}

// A room change within a frame: a full room of 599 triangles read from a
// file, its neighbour words checked, the player placed and the dog created.
void bm_load_full_room_file(benchmark::State& bench_state) {
    const std::vector<uint8_t> bytes = level_with_dog_records(1);
    char path[] = "/tmp/bench_full_room_XXXXXX";
    const int descriptor = mkstemp(path);
    std::FILE* file = descriptor < 0 ? nullptr : fdopen(descriptor, "w+b");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        bench_state.SkipWithError("no temporary file");
        return;
    }
    for (auto _ : bench_state) {
        std::rewind(file);
        ByteSource source;
        source.file = file;
        benchmark::DoNotOptimize(load_game_level(&source, state.terrain, &state.triangle_count,
                                                 &state.room_width, &state.room_height, state.tiles,
                                                 &state.tileset, 1));
    }
    std::fclose(file);
    std::remove(path);
}

void register_frames() {
    struct RoomCase {
        const char* name;
        RoomKind kind;
    };
    const RoomCase rooms[] = {{"looped_copies", RoomKind::LoopedCopies},
                              {"overlapping_rows", RoomKind::OverlappingRows},
                              {"thin_floor", RoomKind::ThinFloor},
                              {"shipped_level1", RoomKind::ShippedLevel1}};
    struct Run {
        const char* name;
        Script script;
    };
    const Run runs[] = {{"stand", Script::Stand},
                        {"run_right", Script::RunRight},
                        {"every_key_each_frame", Script::EveryKeyEachFrame}};
    for (const RoomCase& room : rooms) {
        for (const Run& run : runs) {
            const std::string name = std::string("frame/") + room.name + "/" + run.name;
            benchmark::RegisterBenchmark(name.c_str(), bm_frame, room.kind, run.script)
                ->Unit(benchmark::kMicrosecond);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    register_frames();
    struct WalkCase {
        const char* name;
        WalkKindBench kind;
    };
    for (const WalkCase& walk :
         {WalkCase{"walk_step/probe", WalkKindBench::Probe},
          WalkCase{"walk_step/moving", WalkKindBench::Moving},
          WalkCase{"walk_step/sight", WalkKindBench::Sight},
          WalkCase{"walk_step/moving_from_vertex", WalkKindBench::MovingFromVertex}}) {
        benchmark::RegisterBenchmark(walk.name, bm_walk_step, walk.kind);
    }
    benchmark::RegisterBenchmark("walk_step/exact_settling", bm_exact_settling);
    benchmark::RegisterBenchmark("load/full_room_file", bm_load_full_room_file)
        ->Unit(benchmark::kMicrosecond);
    // Interleaved: each size once way, then the other; a million records
    // created one by one would take half a minute.
    for (int64_t records : {1000, 100000, 1000000}) {
        benchmark::RegisterBenchmark("load/dog_records/once", bm_load_once)
            ->Arg(records)
            ->Unit(benchmark::kMillisecond);
        if (records <= 100000) {
            benchmark::RegisterBenchmark("load/dog_records/per_record", bm_load_per_record)
                ->Arg(records)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
