// One frame of Player::move and of EnemyDog::move on the shipped rooms: each
// iteration replays a short scripted run from the same snapshot, so every
// iteration does the same work.
#include "globals.h"
#include "level_reader.h"
#include "terrain_functions.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int SCRIPT_FRAMES = 240;
// Frames the player and the dog get to land before the snapshot.
constexpr int SETTLE_FRAMES = 120;
// The run-right script jumps at these frames.
constexpr int JUMP_FRAMES[] = {60, 150};

struct Level {
    Triangle terrain[TERRAIN_ROWS];
    uint32_t triangle_count;
    uint32_t room_width;
    uint32_t room_height;
    TileColumn tiles[TILE_COLUMNS];
    uint8_t tileset;
    Player player;
    // The same player standing where the dog sees it.
    Player player_in_sight;
    EnemyDog dog;
    bool loaded;
};

Level levels[LEVEL_COUNT];
uint8_t no_keys[SDLK_LAST];
uint8_t run_right_keys[SDLK_LAST];

void settle(Level* level) {
    for (int frame = 0; frame < SETTLE_FRAMES; ++frame) {
        myplayer.move(no_keys, level->terrain, level->triangle_count);
        if (!myenemydog.get_destroyed()) {
            myenemydog.move(level->terrain, level->triangle_count);
        }
    }
}

bool is_jump_frame(int frame) {
    for (int jump_frame : JUMP_FRAMES) {
        if (frame == jump_frame) {
            return true;
        }
    }
    return false;
}

bool box_fits(const Level& level, int x, int y) {
    int32_t rows[4];
    set_triangles(level.terrain, rows, x, y, PLAYER_WIDTH, PLAYER_HEIGHT, level.triangle_count);
    return rows[0] != 0 && rows[1] != 0 && rows[2] != 0 && rows[3] != 0;
}

// A standing place for the player, as far from the dog as possible on the
// dog's own floor, that the dog can see: the dog then chases it.
bool place_player_in_sight(Level* level) {
    const Player& player = level->player;
    const EnemyDog& dog = level->dog;
    const int floor_y = dog.get_y() + DOG_HEIGHT / 2;
    const int y = floor_y - PLAYER_HEIGHT / 2 - 1;
    const uint32_t eye_x = static_cast<uint32_t>(dog.get_x() - DOG_WIDTH / 2);
    const uint32_t eye_y = static_cast<uint32_t>(dog.get_y() - DOG_HEIGHT / 2);
    for (int distance = static_cast<int>(level->room_width); distance > DOG_CHASE_DISTANCE;
         distance -= PLAYER_WIDTH / 2) {
        for (int side = -1; side <= 1; side += 2) {
            const int x = dog.get_x() + side * distance;
            if (x < PLAYER_WIDTH || x >= static_cast<int>(level->room_width) - PLAYER_WIDTH ||
                !box_fits(*level, x, y)) {
                continue;
            }
            if (line_free(level->terrain, eye_x, eye_y, static_cast<uint32_t>(x),
                          static_cast<uint32_t>(y),
                          static_cast<uint32_t>(dog.get_my_triangle(0)))) {
                level->player_in_sight = player;
                level->player_in_sight.set_xy(x, y);
                level->player_in_sight.set_my_triangles(level->terrain, level->triangle_count);
                return true;
            }
        }
    }
    return false;
}

// Shows where the scripts take the player and the dog, so a room in which
// they stand still (and measure little) is noticed.
void describe_script(const Level& level, uint32_t index) {
    myplayer = level.player;
    for (int frame = 0; frame < SCRIPT_FRAMES; ++frame) {
        if (is_jump_frame(frame)) {
            myplayer.jump(run_right_keys, level.terrain);
        }
        myplayer.move(run_right_keys, level.terrain, level.triangle_count);
    }
    std::printf("level%u: the player runs from (%d, %d) to (%d, %d)", index, level.player.get_x(),
                level.player.get_y(), myplayer.get_x(), myplayer.get_y());
    myplayer = level.player_in_sight;
    myenemydog = level.dog;
    for (int frame = 0; frame < SCRIPT_FRAMES; ++frame) {
        myenemydog.move(level.terrain, level.triangle_count);
    }
    std::printf("; the dog from (%d, %d) to (%d, %d) chasing a player at (%d, %d)\n",
                level.dog.get_x(), level.dog.get_y(), myenemydog.get_x(), myenemydog.get_y(),
                level.player_in_sight.get_x(), level.player_in_sight.get_y());
}

bool prepare_levels() {
    run_right_keys[SDLK_d] = 1;
    run_right_keys[SDLK_w] = 1;
    bool any = false;
    for (uint32_t index = 0; index < LEVEL_COUNT; ++index) {
        Level& level = levels[index];
        level.loaded = load_terrain(level.terrain, &level.triangle_count, &level.room_width,
                                    &level.room_height, level.tiles, &level.tileset, index);
        if (!level.loaded) {
            std::fprintf(stderr, "cannot read level %u\n", index);
            continue;
        }
        settle(&level);
        level.player = myplayer;
        level.dog = myenemydog;
        if (!place_player_in_sight(&level)) {
            level.player_in_sight = level.player;
        }
        describe_script(level, index);
        any = true;
    }
    return any;
}

// Time per frame, for the summary's ratio to the frame budget.
void count_frames(benchmark::State& state) {
    state.counters["per_item"] = benchmark::Counter(
        SCRIPT_FRAMES, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Running right with D and W held, jumping twice: walking, climbing, the
// wall and the exit side of the room, landing.
void bm_player_move(benchmark::State& state, const Level* level) {
    for (auto _ : state) {
        myplayer = level->player;
        for (int frame = 0; frame < SCRIPT_FRAMES; ++frame) {
            if (is_jump_frame(frame)) {
                myplayer.jump(run_right_keys, level->terrain);
            }
            myplayer.move(run_right_keys, level->terrain, level->triangle_count);
        }
        benchmark::DoNotOptimize(myplayer);
    }
    count_frames(state);
}

// The dog chasing a player that stands still where the dog sees it: a line
// of sight every frame, then running, climbing and falling.
void bm_dog_move(benchmark::State& state, const Level* level) {
    if (level->dog.get_destroyed()) {
        state.SkipWithError("the level has no dog");
        return;
    }
    myplayer = level->player_in_sight;
    for (auto _ : state) {
        myenemydog = level->dog;
        for (int frame = 0; frame < SCRIPT_FRAMES; ++frame) {
            myenemydog.move(level->terrain, level->triangle_count);
        }
        benchmark::DoNotOptimize(myenemydog);
    }
    count_frames(state);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!prepare_levels()) {
        return 1;
    }
    char name[64];
    for (uint32_t index = 0; index < LEVEL_COUNT; ++index) {
        if (!levels[index].loaded) {
            continue;
        }
        std::snprintf(name, sizeof name, "player_move/level%u", index);
        benchmark::RegisterBenchmark(name, bm_player_move, &levels[index]);
        std::snprintf(name, sizeof name, "dog_move/level%u", index);
        benchmark::RegisterBenchmark(name, bm_dog_move, &levels[index]);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
