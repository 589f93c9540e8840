// The game's drawn frame on a real window (run it under Xvfb with Mesa's
// software renderer), without the framerate delay, beside the straightforward
// frame that draws all 4800 tile cells one by one. Every figure is a ratio
// to that frame measured in the same round (bench/round_robin.h): the frame
// as the game draws it, the tile layer alone both ways, the logic alone, and
// clear and swap alone. Scenes: the start of level 1 and of level 0, the
// player running right for a second, so the view scrolls.
//
//   bench_game_frame [--rounds N] [--only TEXT]
//
// --only keeps the reference and the variants whose names hold TEXT.
//
// First every frame of each scene is drawn both ways and the framebuffers
// compared: the figures mean nothing unless the pictures are the same.
#include "frame_window.h"
#include "game_loop.h"
#include "globals.h"
#include "graphic_functions.h"
#include "graphic_functions_game.h"
#include "round_robin.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int SCENE_FRAMES = 60;
constexpr int DEFAULT_ROUNDS = 15;

uint8_t keys[SDLK_LAST];
GameState state;

// Everything a frame changes, as the scene starts.
struct Scene {
    const char* name;
    uint32_t level;
    SDL_Rect camera;
    Player player;
    EnemyDog dog;
    GoToRoom exit;
    Bullet bullets[BULLET_POOL_SIZE];
    Particle particles[PARTICLE_POOL_SIZE];
};

void capture(Scene* scene) {
    scene->level = state.level_index;
    scene->camera = state.camera;
    scene->player = myplayer;
    scene->dog = myenemydog;
    scene->exit = mygotoroom;
    std::copy(state.bullets, state.bullets + BULLET_POOL_SIZE, scene->bullets);
    std::copy(myparticle, myparticle + PARTICLE_POOL_SIZE, scene->particles);
}

void restore(const Scene& scene) {
    // An exit reached on the way is undone as well.
    if (state.level_index != scene.level) {
        change_room(&state, scene.level);
    }
    state.camera = scene.camera;
    myplayer = scene.player;
    myenemydog = scene.dog;
    mygotoroom = scene.exit;
    std::copy(scene.bullets, scene.bullets + BULLET_POOL_SIZE, state.bullets);
    std::copy(scene.particles, scene.particles + PARTICLE_POOL_SIZE, myparticle);
}

void drain_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
}

// The frame as the entry function runs it after the delay.
void whole_frame(bool every_tile) {
    state.every_tile = every_tile;
    SDL_GetMouseState(&state.mouse_x, &state.mouse_y);
    run_frame(&state, true);
    SDL_GL_SwapBuffers();
    glFinish();
    drain_events();
}

// The logic of a frame, then the tile layer alone under the frame's view.
void tiles_alone(bool every_tile) {
    run_frame(&state, false);
    set_camera(myplayer.get_x(), state.camera.x, myplayer.get_y(), state.camera.y,
               static_cast<int32_t>(state.room_width), static_cast<int32_t>(state.room_height));
    const uint32_t tileset = state.tileset_textures[state.tileset % TILESET_COUNT];
    if (every_tile) {
        draw_every_tile(state.tiles, tileset);
    } else {
        draw_tiles(&state.tile_layer, state.tiles, tileset, state.camera.x, state.camera.y);
    }
    glFinish();
}

void clear_and_swap() {
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapBuffers();
    glFinish();
    drain_events();
}

// Draws every frame of the scene both ways; the number of frames whose
// pictures differ.
int frames_that_differ(const Scene& scene) {
    std::vector<uint64_t> reference;
    for (bool every_tile : {true, false}) {
        restore(scene);
        state.every_tile = every_tile;
        for (int frame = 0; frame < SCENE_FRAMES; ++frame) {
            run_frame(&state, true);
            const uint64_t hash = bench::picture_hash();
            if (every_tile) {
                reference.push_back(hash);
            } else if (hash != reference[frame]) {
                return SCENE_FRAMES - frame;
            }
            SDL_GL_SwapBuffers();
            drain_events();
        }
    }
    return 0;
}

std::vector<bench::Variant> variants(const Scene& scene) {
    // Each variant starts from the scene after one untimed frame of its own,
    // which also brings the tile layer up to date.
    const auto start = [&scene](std::function<void()> warm_up) {
        return [&scene, warm_up]() {
            restore(scene);
            warm_up();
            restore(scene);
        };
    };
    const auto frame = [](bool every_tile) { return [every_tile]() { whole_frame(every_tile); }; };
    const auto tiles = [](bool every_tile) { return [every_tile]() { tiles_alone(every_tile); }; };
    const auto logic = []() { run_frame(&state, false); };
    return {
        {"frame, every tile one by one", start(frame(true)), frame(true)},
        {"frame, as the game draws it", start(frame(false)), frame(false)},
        {"tile layer alone, every tile", start(tiles(true)), tiles(true)},
        {"tile layer alone, as drawn", start(tiles(false)), tiles(false)},
        {"logic alone", start(logic), logic},
        {"clear and swap alone", start(clear_and_swap), clear_and_swap},
    };
}

// The reference and the variants whose names hold `filter`.
std::vector<bench::Variant> chosen(std::vector<bench::Variant> all, const char* filter) {
    std::vector<bench::Variant> kept = {all[0]};
    for (size_t index = 1; index < all.size(); ++index) {
        if (filter == nullptr || all[index].name.find(filter) != std::string::npos) {
            kept.push_back(all[index]);
        }
    }
    return kept;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = bench::rounds_option(argc, argv, DEFAULT_ROUNDS);
    const char* filter = bench::option(argc, argv, "--only");
    if (!bench::open_frame_window()) {
        return 1;
    }
    state.keys = keys;
    if (!load_game(&state)) {
        std::fprintf(stderr, "the game's resources did not load\n");
        return 1;
    }
    std::printf("renderer: %s, %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                bench::renderer_threads().c_str());
    // The player runs right from the level's start.
    keys[SDLK_d] = 1;
    static Scene scenes[2];
    scenes[0].name = "level 1 start";
    capture(&scenes[0]);
    if (!change_room(&state, 0)) {
        std::fprintf(stderr, "level 0 did not load\n");
        return 1;
    }
    scenes[1].name = "level 0 start";
    capture(&scenes[1]);
    int status = 0;
    for (const Scene& scene : scenes) {
        const int differing = frames_that_differ(scene);
        std::printf("%s: pictures %s over %d frames\n", scene.name,
                    differing == 0 ? "identical" : "DIFFER", SCENE_FRAMES);
        status = differing == 0 ? status : 1;
        const std::vector<bench::VariantFigures> figures =
            bench::run_round_robin(chosen(variants(scene), filter), 0, rounds, SCENE_FRAMES);
        char title[160];
        std::snprintf(title, sizeof title, "game, %s, %s: %d rounds of %d frames", scene.name,
                      bench::renderer_threads().c_str(), rounds, SCENE_FRAMES);
        bench::print_figures(stdout, title, figures, "the first", 1e-3, "ms");
    }
    SDL_Quit();
    return status;
}
