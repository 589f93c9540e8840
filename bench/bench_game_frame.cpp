// One whole game frame drawn on a real window (run it under Xvfb with
// Mesa's software renderer), without the framerate delay, and its parts on
// their own: the logic alone, the tile layer alone, clear and swap alone.
// The figures to hold against the 16.7 ms budget are wall-clock times: the
// renderer draws on threads of its own.
#include "frame_window.h"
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

// Where the tile layer's time goes: the same 4800 textured quads sent with
// less and less work per quad. Only for measuring; the game draws as above.
struct TileQuad {
    double s0, s1, x, y;
};
TileQuad tile_quads[TILE_COLUMNS * TILE_ROWS];

void prepare_tile_quads() {
    int index = 0;
    for (uint32_t column = 0; column < TILE_COLUMNS; ++column) {
        for (uint32_t row = 0; row < TILE_ROWS; ++row) {
            const double code = state.tiles[column][row];
            tile_quads[index++] = {code * TILE_SIZE / TILESET_TEXTURE_WIDTH,
                                   (code + 1) * TILE_SIZE / TILESET_TEXTURE_WIDTH,
                                   static_cast<double>(column * TILE_SIZE),
                                   static_cast<double>(row * TILE_SIZE)};
        }
    }
}

void send_quad(const TileQuad& quad) {
    const double size = TILE_SIZE;
    glTexCoord2d(quad.s0, 0.0);
    glVertex3d(quad.x, quad.y, 0.0);
    glTexCoord2d(quad.s1, 0.0);
    glVertex3d(quad.x + size, quad.y, 0.0);
    glTexCoord2d(quad.s1, 1.0);
    glVertex3d(quad.x + size, quad.y + size, 0.0);
    glTexCoord2d(quad.s0, 1.0);
    glVertex3d(quad.x, quad.y + size, 0.0);
}

enum class QuadWork { OneBatch, BeginEndEach, BindEach, BindAndMatrixReadEach };

void bm_tile_quads(benchmark::State& bench_state, QuadWork work) {
    const uint32_t texture = state.tileset_textures[state.tileset % TILESET_COUNT];
    glEnable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, texture);
    for (auto _ : bench_state) {
        if (work == QuadWork::OneBatch) {
            glBegin(GL_QUADS);
            for (const TileQuad& quad : tile_quads) {
                send_quad(quad);
            }
            glEnd();
        } else {
            for (const TileQuad& quad : tile_quads) {
                if (work == QuadWork::BindAndMatrixReadEach) {
                    GLfloat matrix[16];
                    glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
                    benchmark::DoNotOptimize(matrix);
                    glEnable(GL_TEXTURE_2D);
                }
                if (work != QuadWork::BeginEndEach) {
                    glBindTexture(GL_TEXTURE_2D, texture);
                }
                glBegin(GL_QUADS);
                send_quad(quad);
                glEnd();
            }
        }
        glFinish();
    }
}

// The tile layer's quads with nothing reaching the screen: what the calls
// cost before any pixel is drawn.
void bm_tile_layer_scissored(benchmark::State& bench_state) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 0, 0);
    for (auto _ : bench_state) {
        draw_tiles(state.tiles, state.tileset_textures[state.tileset % TILESET_COUNT]);
        glFinish();
    }
    glDisable(GL_SCISSOR_TEST);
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

bool open_game() {
    if (!bench::open_frame_window()) {
        return false;
    }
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
    bench::report_renderer();
    bench::time_in_frames(benchmark::RegisterBenchmark("game_frame/full", bm_full_frame));
    bench::time_in_frames(benchmark::RegisterBenchmark("game_frame/logic_only", bm_logic_only));
    bench::time_in_frames(benchmark::RegisterBenchmark("game_frame/objects_only", bm_objects_only));
    bench::time_in_frames(benchmark::RegisterBenchmark("game_frame/tile_layer", bm_tile_layer));
    bench::time_in_frames(
        benchmark::RegisterBenchmark("game_frame/clear_and_swap", bm_clear_and_swap));
    prepare_tile_quads();
    bench::time_in_frames(
        benchmark::RegisterBenchmark("tile_quads/one_batch", bm_tile_quads, QuadWork::OneBatch));
    bench::time_in_frames(benchmark::RegisterBenchmark("tile_quads/begin_end_each", bm_tile_quads,
                                                       QuadWork::BeginEndEach));
    bench::time_in_frames(
        benchmark::RegisterBenchmark("tile_quads/bind_each", bm_tile_quads, QuadWork::BindEach));
    bench::time_in_frames(benchmark::RegisterBenchmark(
        "tile_quads/bind_and_matrix_read_each", bm_tile_quads, QuadWork::BindAndMatrixReadEach));
    bench::time_in_frames(
        benchmark::RegisterBenchmark("tile_quads/tile_layer_scissored", bm_tile_layer_scissored));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
