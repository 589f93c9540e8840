#include "graphic_functions.h"

#include <SDL.h>

int SDL_main(int, char**) {
    if (SDL_Init(0xFFFF) < 0) {
        return 0;
    }
    SDL_Surface* screen = SDL_SetVideoMode(WINDOW_WIDTH, WINDOW_HEIGHT, 32, SDL_OPENGL);
    if (screen == nullptr) {
        return 0;
    }
    OpenGL_init();
    SDL_Event event;
    for (;;) {
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                SDL_FreeSurface(screen);
                return 0;
            }
        }
        SDL_GL_SwapBuffers();
        SDL_Delay(16);
    }
}
