// One whole editor frame drawn on a real window (run it under Xvfb with
// Mesa's software renderer), without the framerate delay: the empty room of
// start-up, and a full 1280 x 960 room with 599 triangles, every cell filled
// and 100 objects, in each mode. Wall-clock times: the renderer draws on
// threads of its own.
#include "bench_rooms.h"
#include "editor_frame.h"
#include "editor_state.h"
#include "fill_tiles.h"
#include "graphic_functions.h"

#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

EditorState state;
EditorState full_room_state;
EditorTextures textures;
Room full_room;

bool poll_window(SDL_Event* event, void*) { return SDL_PollEvent(event) != 0; }

// The pointer rests in the middle of the window: the view does not scroll.
constexpr FrameInput STILL_POINTER = {WINDOW_WIDTH / 2, WINDOW_HEIGHT / 2, false};

void make_full_room_state() {
    reset_editor(&full_room_state);
    bench::make_cave_room(bench::FULL_ROOM, 1, &full_room);
    std::memcpy(full_room_state.terrain, full_room.terrain, sizeof full_room.terrain);
    full_room_state.triangle_count = full_room.triangle_count;
    full_room_state.room_width = full_room.room_width;
    full_room_state.room_height = full_room.room_height;
    fill_tiles(full_room_state.tiles, full_room_state.room_width, full_room_state.room_height,
               full_room_state.terrain, full_room_state.triangle_count);
    for (uint32_t slot = 0; slot < OBJECT_SLOTS; ++slot) {
        full_room_state.objects[slot][0] = slot % 2 == 0 ? OBJECT_ENEMY_DOG : OBJECT_GO_TO_ROOM;
        full_room_state.objects[slot][1] = 40 + (slot * 97) % 1200;
        full_room_state.objects[slot][2] = 40 + (slot * 53) % 880;
    }
}

void bm_editor_frame(benchmark::State& bench_state, const EditorState* start, uint8_t mode) {
    state = *start;
    state.mode = mode;
    for (auto _ : bench_state) {
        if (!editor_frame(&state, STILL_POINTER, &textures, poll_window, nullptr)) {
            bench_state.SkipWithError("the window was closed");
            break;
        }
        glFinish();
    }
}

void bm_room_layers(benchmark::State& bench_state, const EditorState* start) {
    state = *start;
    for (auto _ : bench_state) {
        draw_room_layers(state, textures);
        glFinish();
    }
}

bool open_editor() {
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "no display: %s\n", SDL_GetError());
        return false;
    }
    if (SDL_SetVideoMode(WINDOW_WIDTH, WINDOW_HEIGHT, 32, SDL_OPENGL) == nullptr) {
        std::fprintf(stderr, "no OpenGL window: %s\n", SDL_GetError());
        return false;
    }
    OpenGL_init();
    if (!load_editor_textures(&textures)) {
        std::fprintf(stderr, "the editor's images did not load\n");
        return false;
    }
    make_full_room_state();
    return true;
}

void time_in_frames(benchmark::internal::Benchmark* benchmark) {
    benchmark->UseRealTime()->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!open_editor()) {
        return 1;
    }
    benchmark::AddCustomContext("gl_renderer",
                                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    static EditorState empty_room_state;
    reset_editor(&empty_room_state);
    static const char* const MODE_NAMES[] = {"solid_mask", "tiles", "objects"};
    char name[64];
    for (uint8_t mode = MODE_SOLID_MASK; mode <= LAST_MODE; ++mode) {
        std::snprintf(name, sizeof name, "editor_frame/empty_room/%s", MODE_NAMES[mode]);
        time_in_frames(benchmark::RegisterBenchmark(name, bm_editor_frame, &empty_room_state, mode));
        std::snprintf(name, sizeof name, "editor_frame/full_room/%s", MODE_NAMES[mode]);
        time_in_frames(benchmark::RegisterBenchmark(name, bm_editor_frame, &full_room_state, mode));
    }
    time_in_frames(
        benchmark::RegisterBenchmark("editor_frame/full_room/layers_only", bm_room_layers,
                                     &full_room_state));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
