// The editor's whole frame (run it under Xvfb with Mesa's software renderer,
// LP_NUM_THREADS=1) on the crowded rooms it can make, 599 copies of two
// triangles and 599 slivers, beside the shipped level 1: the frame's cost as
// a ratio to level 1's, measured in the same rounds (bench/round_robin.h),
// the terrain from its kept picture and, for reference, every triangle each
// frame. Idle in Solid mask mode, and painting a cell every frame in Tiles
// mode; each room's tiles as the fill gives them. Then the longest frame of
// each scene over a run of frames and the time of the fill (the f key).
//
//   BENCH_CPU_CLOCK=1 bench_editor_rooms [--rounds N]
//
// With BENCH_CPU_CLOCK the figures are the process's CPU time (the renderer's
// threads included), so a ratio is that of CPU per second at 60 frames a
// second. First the room is drawn both ways and the framebuffers compared.
#include "editor_frame.h"
#include "editor_state.h"
#include "fill_tiles.h"
#include "fixtures/common/crowded_rooms.h"
#include "fixtures/common/sample_rooms.h"
#include "frame_window.h"
#include "graphic_functions.h"
#include "round_robin.h"

#include <GL/gl.h>
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int FRAMES = 10;
constexpr int DEFAULT_ROUNDS = 7;
constexpr int LONG_RUN_FRAMES = 180;
constexpr int FILLS = 5;

struct RoomCase {
    const char* name;
    EditorState start;
};

EditorState state;
EditorTextures textures;
std::vector<RoomCase> rooms;

bool poll_window(SDL_Event* event, void*) {
    return SDL_PollEvent(event) != 0;
}

// The pointer rests in the middle of the window: the view does not scroll.
constexpr FrameInput STILL_POINTER = {WINDOW_WIDTH / 2, WINDOW_HEIGHT / 2, false};

void use_room(const Room& room, EditorState* editor) {
    reset_editor(editor);
    std::memcpy(editor->terrain, room.terrain, sizeof room.terrain);
    editor->triangle_count = room.triangle_count;
    editor->room_width = room.room_width;
    editor->room_height = room.room_height;
    std::memcpy(editor->tiles, room.tiles, sizeof room.tiles);
}

bool make_rooms() {
    static Room room;
    if (!sample_rooms::load_room_file("resources/level1", &room)) {
        std::fprintf(stderr, "resources/level1 cannot be read (run from the repository root)\n");
        return false;
    }
    rooms.push_back({"level 1", {}});
    use_room(room, &rooms.back().start);
    fixture::copies_room(&room);
    rooms.push_back({"599 copies", {}});
    use_room(room, &rooms.back().start);
    fixture::slivers_room(&room);
    rooms.push_back({"599 slivers", {}});
    use_room(room, &rooms.back().start);
    for (size_t k = 1; k < rooms.size(); ++k) {
        EditorState& editor = rooms[k].start;
        fill_tiles(editor.tiles, editor.room_width, editor.room_height, editor.terrain,
                   editor.triangle_count);
    }
    return true;
}

struct Scene {
    const char* name;
    uint8_t mode;
    bool painting;
};

const Scene SCENES[] = {
    {"idle, Solid mask mode", MODE_SOLID_MASK, false},
    {"painting a cell every frame, Tiles mode", MODE_TILES, true},
};

void start_scene(const RoomCase& room, const Scene& scene) {
    state = room.start;
    state.mode = scene.mode;
}

void frame_drawn(const Scene& scene, bool every_triangle) {
    if (scene.painting) {
        state.left_held = true;
        state.current_tile = static_cast<uint8_t>(state.current_tile % 60 + 1);
    }
    textures.every_triangle = every_triangle;
    if (!editor_frame(&state, STILL_POINTER, &textures, poll_window, nullptr)) {
        std::fprintf(stderr, "the window was closed\n");
        std::exit(1);
    }
    glFinish();
}

uint64_t layers_hash(bool every_triangle) {
    textures.every_triangle = every_triangle;
    draw_room_layers(state, &textures);
    glFinish();
    return bench::picture_hash();
}

bool same_pictures(const RoomCase& room, const Scene& scene) {
    start_scene(room, scene);
    bool same = true;
    for (int frame = 0; frame < 3; ++frame) {
        frame_drawn(scene, false);
        same = same && layers_hash(true) == layers_hash(false);
    }
    return same;
}

std::vector<bench::Variant> variants(const Scene& scene) {
    std::vector<bench::Variant> all;
    for (bool every_triangle : {false, true}) {
        for (const RoomCase& room : rooms) {
            const RoomCase* chosen = &room;
            all.push_back({std::string(room.name) + (every_triangle ? ", every triangle" : ""),
                           [chosen, scene]() {
                               start_scene(*chosen, scene);
                               frame_drawn(scene, false);
                           },
                           [scene, every_triangle]() { frame_drawn(scene, every_triangle); }});
        }
    }
    return all;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The longest frame of a run, from its start to the swap's return (and the
// renderer done), the first frame of the room included.
double longest_frame(const RoomCase& room, const Scene& scene) {
    start_scene(room, scene);
    double longest = 0;
    for (int frame = 0; frame < LONG_RUN_FRAMES; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        frame_drawn(scene, false);
        longest = std::max(longest, seconds_since(start));
    }
    return longest;
}

double longest_fill(const RoomCase& room) {
    double longest = 0;
    for (int fill = 0; fill < FILLS; ++fill) {
        state = room.start;
        std::memset(state.tiles, 0, sizeof state.tiles);
        const auto start = std::chrono::steady_clock::now();
        fill_tiles(state.tiles, state.room_width, state.room_height, state.terrain,
                   state.triangle_count);
        longest = std::max(longest, seconds_since(start));
    }
    return longest;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = bench::rounds_option(argc, argv, DEFAULT_ROUNDS);
    if (!bench::open_frame_window() || !make_rooms()) {
        return 1;
    }
    if (!load_editor_textures(&textures)) {
        std::fprintf(stderr, "the editor's images did not load\n");
        return 1;
    }
    std::printf("renderer: %s, %s, %s clock\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                bench::renderer_threads().c_str(),
                std::getenv("BENCH_CPU_CLOCK") != nullptr ? "CPU" : "wall");
    int status = 0;
    for (const Scene& scene : SCENES) {
        for (const RoomCase& room : rooms) {
            const bool same = same_pictures(room, scene);
            std::printf("%s, %s: pictures %s\n", room.name, scene.name,
                        same ? "identical" : "DIFFER");
            status = same ? status : 1;
        }
        char title[200];
        std::snprintf(title, sizeof title, "editor frame, %s, %s: %d rounds of %d frames",
                      scene.name, bench::renderer_threads().c_str(), rounds, FRAMES);
        bench::print_figures(stdout, title,
                             bench::run_round_robin(variants(scene), 0, rounds, FRAMES),
                             "level 1 as drawn", 1e-3, "ms");
        for (const RoomCase& room : rooms) {
            std::printf("  longest of %d frames, %s: %.1f ms\n", LONG_RUN_FRAMES, room.name,
                        1e3 * longest_frame(room, scene));
        }
    }
    for (const RoomCase& room : rooms) {
        std::printf("fill (f), %s: longest of %d %.1f ms\n", room.name, FILLS,
                    1e3 * longest_fill(room));
    }
    SDL_Quit();
    return status;
}
