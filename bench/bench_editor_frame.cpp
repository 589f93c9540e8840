// One whole editor frame drawn on a real window (run it under Xvfb with
// Mesa's software renderer), without the framerate delay, beside the
// straightforward frame that draws all 4800 tile cells one by one. Every
// figure is a ratio to that frame measured in the same round
// (bench/round_robin.h). The scene: a full 1280 x 960 room with 599
// triangles, every cell the fill gives and 100 objects, the pointer resting
// in the middle of the window; in Tiles mode also with a cell painted every
// frame, which the layer must follow.
//
//   bench_editor_frame [--rounds N]
//
// First the frames are drawn both ways and the framebuffers compared.
#include "editor_frame.h"
#include "editor_state.h"
#include "fill_tiles.h"
#include "fixtures/common/sample_rooms.h"
#include "frame_window.h"
#include "graphic_functions.h"
#include "graphic_functions_editor.h"
#include "round_robin.h"
#include "terrain_functions.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int FRAMES = 60;
constexpr int DEFAULT_ROUNDS = 15;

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
    sample_rooms::make_cave_room(sample_rooms::FULL_ROOM, 1, &full_room);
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

struct Scene {
    const char* name;
    uint8_t mode;
    // Paints the cell under the pointer with another tile every frame.
    bool painting;
};

const Scene SCENES[] = {
    {"full room, Solid mask mode", MODE_SOLID_MASK, false},
    {"full room, Tiles mode", MODE_TILES, false},
    {"full room, Objects mode", MODE_OBJECTS, false},
    {"full room, Tiles mode, a cell painted every frame", MODE_TILES, true},
};

void start_scene(const Scene& scene) {
    state = full_room_state;
    state.mode = scene.mode;
}

void editor_frame_drawn(const Scene& scene, bool every_tile) {
    if (scene.painting) {
        state.left_held = true;
        state.current_tile = static_cast<uint8_t>(state.current_tile % 60 + 1);
    }
    textures.every_tile = every_tile;
    if (!editor_frame(&state, STILL_POINTER, &textures, poll_window, nullptr)) {
        std::fprintf(stderr, "the window was closed\n");
        std::exit(1);
    }
    glFinish();
}

// The room's layers alone (terrain, grid, objects, tiles, cursor).
void layers_drawn(bool every_tile) {
    textures.every_tile = every_tile;
    draw_room_layers(state, &textures);
    glFinish();
}

// The room drawn both ways after every frame of the scene; the number of
// frames whose pictures differ.
int frames_that_differ(const Scene& scene) {
    int differing = 0;
    start_scene(scene);
    for (int frame = 0; frame < FRAMES; ++frame) {
        editor_frame_drawn(scene, false);
        layers_drawn(true);
        const uint64_t reference = bench::picture_hash();
        layers_drawn(false);
        differing += bench::picture_hash() == reference ? 0 : 1;
    }
    return differing;
}

std::vector<bench::Variant> variants(const Scene& scene) {
    const auto start = [scene]() {
        start_scene(scene);
        editor_frame_drawn(scene, false);
        start_scene(scene);
    };
    const auto frame = [scene](bool every_tile) {
        return [scene, every_tile]() { editor_frame_drawn(scene, every_tile); };
    };
    const auto layers = [](bool every_tile) {
        return [every_tile]() { layers_drawn(every_tile); };
    };
    return {
        {"frame, every tile one by one", start, frame(true)},
        {"frame, as the editor draws it", start, frame(false)},
        {"room layers alone, every tile", start, layers(true)},
        {"room layers alone, as drawn", start, layers(false)},
    };
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = bench::rounds_option(argc, argv, DEFAULT_ROUNDS);
    if (!bench::open_frame_window()) {
        return 1;
    }
    if (!load_editor_textures(&textures)) {
        std::fprintf(stderr, "the editor's images did not load\n");
        return 1;
    }
    make_full_room_state();
    std::printf("renderer: %s, %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                bench::renderer_threads().c_str());
    int status = 0;
    for (const Scene& scene : SCENES) {
        const int differing = frames_that_differ(scene);
        std::printf("%s: pictures %s over %d frames\n", scene.name,
                    differing == 0 ? "identical" : "DIFFER", FRAMES);
        status = differing == 0 ? status : 1;
        char title[200];
        std::snprintf(title, sizeof title, "editor, %s, %s: %d rounds of %d frames", scene.name,
                      bench::renderer_threads().c_str(), rounds, FRAMES);
        bench::print_figures(stdout, title,
                             bench::run_round_robin(variants(scene), 0, rounds, FRAMES),
                             "the first", 1e-3, "ms");
    }
    SDL_Quit();
    return status;
}
