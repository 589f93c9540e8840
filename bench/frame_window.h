// What the whole-frame benchmarks share: the program's window, opened as the
// programs open it.
#pragma once

#include "graphic_functions.h"

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// A hash of the back buffer as the frame left it, before the swap.
inline uint64_t picture_hash() {
    static std::vector<uint8_t> pixels(WINDOW_WIDTH * WINDOW_HEIGHT * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    uint64_t hash = 1469598103934665603ull;
    for (uint8_t byte : pixels) {
        hash = (hash ^ byte) * 1099511628211ull;
    }
    return hash;
}

// The value after `name` on the command line, or nullptr.
inline const char* option(int argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) {
            return argv[i + 1];
        }
    }
    return nullptr;
}

// --rounds N, at least 1, or the default.
inline int rounds_option(int argc, char** argv, int default_rounds) {
    const char* rounds = option(argc, argv, "--rounds");
    return rounds == nullptr ? default_rounds : std::max(1, std::atoi(rounds));
}

// The renderer and its threads, for the figures' titles.
inline std::string renderer_threads() {
    const char* threads = std::getenv("LP_NUM_THREADS");
    if (threads == nullptr) {
        return "default renderer threads";
    }
    return std::string("LP_NUM_THREADS=") + threads +
           (std::strcmp(threads, "0") == 0 ? " (one thread)" : "");
}

} // namespace bench
