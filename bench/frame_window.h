// What the whole-frame benchmarks share: the program's window, opened as the
// programs open it, and times in wall-clock milliseconds, since the renderer
// draws on threads of its own.
#pragma once

#include "graphic_functions.h"

#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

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

// Names the renderer in the report, since the figures depend on it.
inline void report_renderer() {
    benchmark::AddCustomContext("gl_renderer",
                                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}

inline void time_in_frames(benchmark::internal::Benchmark* benchmark) {
    benchmark->UseRealTime()->Unit(benchmark::kMillisecond);
}

} // namespace bench
