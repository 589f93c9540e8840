// What one frame of the game's tile layer costs: 4800 Draw_Texture calls and
// a buffer swap, on the window of the current DISPLAY; run it from the
// repository root under scripts/with_own_display.sh. The reference case
// draws the same quads with a modelview change around each, which makes the
// renderer flush between quads.
#include "frame_window.h"
#include "graphic_functions.h"
#include "graphic_functions_game.h"
#include "room.h"

#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

TileColumn tiles[TILE_COLUMNS];
uint32_t tileset = 0;

// A code for every cell that differs from its neighbours'.
void fill_tiles() {
    for (uint32_t column = 0; column < TILE_COLUMNS; ++column) {
        for (uint32_t row = 0; row < TILE_ROWS; ++row) {
            tiles[column][row] = static_cast<uint8_t>((column * 7 + row * 3) % 64);
        }
    }
}

void tile_layer_frame(benchmark::State& state) {
    int16_t camera_x = 0;
    int16_t camera_y = 0;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        set_camera(700, camera_x, 500, camera_y, 1280, 960);
        draw_every_tile(tiles, tileset);
        SDL_GL_SwapBuffers();
    }
}
BENCHMARK(tile_layer_frame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same picture with an identity, a translation and a second identity
// around each quad.
void tile_layer_frame_matrix_per_quad(benchmark::State& state) {
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        glColor3f(1.0f, 1.0f, 1.0f);
        for (uint32_t column = 0; column < TILE_COLUMNS; ++column) {
            for (uint32_t row = 0; row < TILE_ROWS; ++row) {
                const double s0 = tiles[column][row] / 64.0;
                const double s1 = (tiles[column][row] + 1) / 64.0;
                glLoadIdentity();
                glTranslatef(static_cast<float>(column * TILE_SIZE),
                             static_cast<float>(row * TILE_SIZE), 0.0f);
                glBindTexture(GL_TEXTURE_2D, tileset);
                glBegin(GL_QUADS);
                glTexCoord2d(s0, 0.0);
                glVertex3d(0.0, 0.0, 0.0);
                glTexCoord2d(s1, 0.0);
                glVertex3d(16.0, 0.0, 0.0);
                glTexCoord2d(s1, 1.0);
                glVertex3d(16.0, 16.0, 0.0);
                glTexCoord2d(s0, 1.0);
                glVertex3d(0.0, 16.0, 0.0);
                glEnd();
                glLoadIdentity();
            }
        }
        SDL_GL_SwapBuffers();
    }
}
BENCHMARK(tile_layer_frame_matrix_per_quad)->Unit(benchmark::kMillisecond)->UseRealTime();

void swap_only(benchmark::State& state) {
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapBuffers();
    }
}
BENCHMARK(swap_only)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!bench::open_frame_window()) {
        std::fprintf(stderr, "run under scripts/with_own_display.sh\n");
        return 1;
    }
    tileset = LoadTexture("resources/cave_tiles.tga");
    if (tileset == 0) {
        std::fprintf(stderr,
                     "cannot read resources/cave_tiles.tga: run from the repository root\n");
        return 1;
    }
    fill_tiles();
    std::fprintf(stderr, "renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
