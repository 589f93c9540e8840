#include "game_loop.h"

#include "graphic_functions.h"
#include "level_reader.h"

#include <GL/gl.h>
#include <SDL.h>
#include <SDL_framerate.h>

namespace {
constexpr Uint32 ALL_SUBSYSTEMS = 0xFFFF;
constexpr int FRAMES_PER_SECOND = 60;

// Owned for the whole run; static so that nothing of the room is on the stack.
GameState state;
} // namespace

bool handle_events(GameState*) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            return false;
        }
    }
    return true;
}

int SDL_main(int, char**) {
    if (SDL_Init(ALL_SUBSYSTEMS) < 0) {
        return 0;
    }
    state.keys = SDL_GetKeyState(nullptr);
    SDL_Surface* screen = SDL_SetVideoMode(WINDOW_WIDTH, WINDOW_HEIGHT, 32, SDL_OPENGL);
    if (screen == nullptr) {
        return 0;
    }
    OpenGL_init();
    FPSmanager fps_manager;
    SDL_initFramerate(&fps_manager);
    SDL_setFramerate(&fps_manager, FRAMES_PER_SECOND);
    state.camera = {0, 0, WINDOW_WIDTH, WINDOW_HEIGHT};
    state.level_index = 1;
    load_terrain(state.terrain, &state.triangle_count, &state.room_width, &state.room_height,
                 state.tiles, &state.tileset, state.level_index);
    for (;;) {
        SDL_framerateDelay(&fps_manager);
        glClearColor(0.0f, 0.0f, 0.2f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapBuffers();
        if (!handle_events(&state)) {
            SDL_FreeSurface(screen);
            return 0;
        }
    }
}
