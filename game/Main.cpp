/*
 * Sets up SDL, the window, OpenGL and the frame limiter, loads the first level into the one shared
 * state, then repeats delay, frame, buffer swap and event handling until handle_event returns
 * false.
 */
#include "game_loop.h"

#include "graphic_functions.h"

#include <SDL.h>
#include <SDL_framerate.h>

namespace {
constexpr uint32_t FIRST_LEVEL = 1;

// Owned for the whole run; static so that nothing of the room is on the stack.
GameState state;
} // namespace

int SDL_main(int, char**) {
    if (SDL_Init(SDL_INIT_EVERYTHING) < 0) {
        return 0;
    }
    state.keys = SDL_GetKeyState(nullptr);
    SDL_Surface* screen =
        SDL_SetVideoMode(WINDOW_WIDTH, WINDOW_HEIGHT, WINDOW_COLOUR_BITS, SDL_OPENGL);
    if (screen == nullptr) {
        return 0;
    }
    SDL_WM_SetCaption(GAME_TITLE, GAME_TITLE);
    // OpenGL calls need a current context, which exists only once SDL_SetVideoMode has succeeded.
    OpenGL_init();
    FPSmanager fps_manager;
    SDL_initFramerate(&fps_manager);
    SDL_setFramerate(&fps_manager, FRAMES_PER_SECOND);
    state.camera = {0, 0, WINDOW_WIDTH, WINDOW_HEIGHT};
    state.level_index = FIRST_LEVEL;
    if (!load_game(&state)) {
        return 0;
    }
    for (;;) {
        SDL_framerateDelay(&fps_manager);
        SDL_GetMouseState(&state.mouse_x, &state.mouse_y);
        run_frame(&state, true);
        SDL_GL_SwapBuffers();
        SDL_Event event;
        // The queue is drained after the frame, so an event handled here first shows in the next
        // one.
        while (SDL_PollEvent(&event)) {
            if (!handle_event(&state, event)) {
                SDL_FreeSurface(screen);
                return 0;
            }
        }
    }
}
