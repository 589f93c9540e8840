// What the whole-frame benchmarks share: the program's window, opened as the
// programs open it.
#pragma once

#include "graphic_functions.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>

namespace bench {

// The OpenGL window of WINDOW_WIDTH x WINDOW_HEIGHT; false, with the reason
// on stderr, when there is no display or no OpenGL.
inline bool open_frame_window() {
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "no display: %s\n", SDL_GetError());
        return false;
    }
    if (SDL_SetVideoMode(WINDOW_WIDTH, WINDOW_HEIGHT, 32, SDL_OPENGL) == nullptr) {
        std::fprintf(stderr, "no OpenGL window: %s\n", SDL_GetError());
        return false;
    }
    OpenGL_init();
    return true;
}

} // namespace bench
