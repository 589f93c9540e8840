// One whole editor frame drawn on a real window (run it under Xvfb with
// Mesa's software renderer), without the framerate delay: the empty room of
// start-up, and a full 1280 x 960 room with 599 triangles, every cell filled
// and 100 objects, in each mode. Wall-clock times: the renderer draws on
// threads of its own.
#include "bench_rooms.h"
#include "draw_hud.h"
#include "editor_frame.h"
#include "editor_state.h"
#include "fill_tiles.h"
#include "frame_window.h"
#include "graphic_functions.h"
#include "graphic_functions_editor.h"
#include "terrain_functions.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

EditorState state;
EditorState full_room_state;
EditorTextures textures;
Room full_room;

bool poll_window(SDL_Event* event, void*) {
    return SDL_PollEvent(event) != 0;
}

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
        draw_room_layers(state, &textures);
        glFinish();
    }
}

// The parts of a full-room frame on their own, to see where its time goes.
enum class Part { Terrain, Tiles, Objects, Display };

void set_full_room_view() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, WINDOW_WIDTH, WINDOW_HEIGHT, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void draw_part(Part part) {
    EditorState& room = state;
    switch (part) {
    case Part::Terrain:
        draw_terrain(room.terrain, room.triangle_count);
        break;
    case Part::Tiles:
        draw_every_tile(room.tiles, textures.tilesets, room.tileset);
        break;
    case Part::Objects:
        for (const RoomObject& object : room.objects) {
            Draw_Texture(textures.objects[object[0]], static_cast<int32_t>(object[1]) - 16,
                         static_cast<int32_t>(object[2]) - 16, 32, 32, 32, 32, 0);
        }
        break;
    case Part::Display:
        draw_hud(room.terrain, room.triangle_count, room.vertex_index, room.camera_x, room.camera_y,
                 &room.mouse_x, &room.mouse_y, static_cast<int32_t>(room.room_width),
                 static_cast<int32_t>(room.room_height), textures.font,
                 textures.tilesets[room.tileset], &room.pointer_x, &room.pointer_y, room.mode,
                 room.show_grid, room.show_tiles, room.show_solid, room.show_objects,
                 room.selected_line, room.palette_open, &room.picked_tile, &room.tileset,
                 room.object_kind);
        break;
    }
}

void bm_part(benchmark::State& bench_state, Part part) {
    state = full_room_state;
    state.mouse_x = STILL_POINTER.mouse_x;
    state.mouse_y = STILL_POINTER.mouse_y;
    set_full_room_view();
    for (auto _ : bench_state) {
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1.0f, 1.0f, 1.0f);
        draw_part(part);
        glFinish();
    }
}

bool open_editor() {
    if (!bench::open_frame_window()) {
        return false;
    }
    if (!load_editor_textures(&textures)) {
        std::fprintf(stderr, "the editor's images did not load\n");
        return false;
    }
    make_full_room_state();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!open_editor()) {
        return 1;
    }
    bench::report_renderer();
    static EditorState empty_room_state;
    reset_editor(&empty_room_state);
    static const char* const MODE_NAMES[] = {"solid_mask", "tiles", "objects"};
    char name[64];
    for (uint8_t mode = MODE_SOLID_MASK; mode <= LAST_MODE; ++mode) {
        std::snprintf(name, sizeof name, "editor_frame/empty_room/%s", MODE_NAMES[mode]);
        bench::time_in_frames(
            benchmark::RegisterBenchmark(name, bm_editor_frame, &empty_room_state, mode));
        std::snprintf(name, sizeof name, "editor_frame/full_room/%s", MODE_NAMES[mode]);
        bench::time_in_frames(
            benchmark::RegisterBenchmark(name, bm_editor_frame, &full_room_state, mode));
    }
    bench::time_in_frames(benchmark::RegisterBenchmark("editor_frame/full_room/layers_only",
                                                       bm_room_layers, &full_room_state));
    static const char* const PART_NAMES[] = {"terrain", "tiles", "objects", "display"};
    for (Part part : {Part::Terrain, Part::Tiles, Part::Objects, Part::Display}) {
        std::snprintf(name, sizeof name, "editor_part/full_room/%s",
                      PART_NAMES[static_cast<int>(part)]);
        bench::time_in_frames(benchmark::RegisterBenchmark(name, bm_part, part));
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
