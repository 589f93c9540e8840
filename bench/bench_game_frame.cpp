// One whole game frame drawn on a real window (run it under Xvfb with
// Mesa's software renderer), without the framerate delay, and its parts on
// their own: the logic alone, the tile layer alone, clear and swap alone.
// The figures to hold against the 16.7 ms budget are wall-clock times: the
// renderer draws on threads of its own.
#include "game_loop.h"
#include "globals.h"
#include "graphic_functions.h"
#include "graphic_functions_game.h"

#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

uint8_t keys[SDLK_LAST];
GameState state;
SDL_Rect start_camera;
uint32_t start_level;
Player start_player;
EnemyDog start_dog;

// Frames between restarts of the scene, so that every stretch of frames shows
// the same room: the player running right from the level's start.
constexpr int SCENE_FRAMES = 240;
int scene_frame = 0;

void restart_scene_when_due() {
    if (scene_frame++ % SCENE_FRAMES != 0) {
        return;
    }
    // An exit reached on the way is undone as well.
    if (state.level_index != start_level) {
        change_room(&state, start_level);
    }
    state.camera = start_camera;
    myplayer = start_player;
    myenemydog = start_dog;
}

void drain_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
}

// The frame as the entry function runs it after the delay.
void bm_full_frame(benchmark::State& bench_state) {
    keys[SDLK_d] = 1;
    for (auto _ : bench_state) {
        restart_scene_when_due();
        SDL_GetMouseState(&state.mouse_x, &state.mouse_y);
        run_frame(&state, true);
        SDL_GL_SwapBuffers();
        glFinish();
        drain_events();
    }
    keys[SDLK_d] = 0;
}

void bm_logic_only(benchmark::State& bench_state) {
    keys[SDLK_d] = 1;
    for (auto _ : bench_state) {
        restart_scene_when_due();
        run_frame(&state, false);
    }
    keys[SDLK_d] = 0;
}

void bm_tile_layer(benchmark::State& bench_state) {
    for (auto _ : bench_state) {
        draw_tiles(state.tiles, state.tileset_textures[state.tileset % TILESET_COUNT]);
        glFinish();
    }
}

void bm_clear_and_swap(benchmark::State& bench_state) {
    for (auto _ : bench_state) {
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapBuffers();
        glFinish();
    }
}

// The player, its arm and head, the dog and a few bullets, without tiles.
void bm_objects_only(benchmark::State& bench_state) {
    for (auto _ : bench_state) {
        glClear(GL_COLOR_BUFFER_BIT);
        for (Bullet& bullet : state.bullets) {
            if (!bullet.get_destroyed()) {
                bullet.show();
            }
        }
        if (!myenemydog.get_destroyed()) {
            myenemydog.show(state.terrain);
        }
        myplayer.show(state.mouse_x, state.mouse_y, state.camera.x, state.camera.y);
        glFinish();
    }
}

void time_in_frames(benchmark::internal::Benchmark* benchmark) {
    benchmark->UseRealTime()->Unit(benchmark::kMillisecond);
}

bool open_game() {
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "no display: %s\n", SDL_GetError());
        return false;
    }
    if (SDL_SetVideoMode(WINDOW_WIDTH, WINDOW_HEIGHT, 32, SDL_OPENGL) == nullptr) {
        std::fprintf(stderr, "no OpenGL window: %s\n", SDL_GetError());
        return false;
    }
    OpenGL_init();
    state.keys = keys;
    if (!load_game(&state)) {
        std::fprintf(stderr, "the game's resources did not load\n");
        return false;
    }
    start_camera = state.camera;
    start_level = state.level_index;
    start_player = myplayer;
    start_dog = myenemydog;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!open_game()) {
        return 1;
    }
    benchmark::AddCustomContext("gl_renderer",
                                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    time_in_frames(benchmark::RegisterBenchmark("game_frame/full", bm_full_frame));
    time_in_frames(benchmark::RegisterBenchmark("game_frame/logic_only", bm_logic_only));
    time_in_frames(benchmark::RegisterBenchmark("game_frame/objects_only", bm_objects_only));
    time_in_frames(benchmark::RegisterBenchmark("game_frame/tile_layer", bm_tile_layer));
    time_in_frames(benchmark::RegisterBenchmark("game_frame/clear_and_swap", bm_clear_and_swap));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
