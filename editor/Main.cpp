// The editor's entry function: set-up, the frame loop, done.
#include "editor_caption.h"
#include "editor_frame.h"
#include "editor_state.h"
#include "graphic_functions.h"
#include "try_room.h"
#include "undo_history.h"

#include <SDL.h>
#include <SDL_framerate.h>
#include <csignal>
#include <cstdlib>

namespace {
constexpr Uint32 ALL_SUBSYSTEMS = 0xFFFF;
constexpr int FRAMES_PER_SECOND = 60;

bool poll_sdl_event(SDL_Event* event, void*) {
    return SDL_PollEvent(event) != 0;
}

FrameInput poll_frame_input(const Uint8* keys) {
    int mouse_x = 0;
    int mouse_y = 0;
    SDL_GetMouseState(&mouse_x, &mouse_y);
    return {mouse_x, mouse_y, keys[SDLK_LCTRL] != 0 || keys[SDLK_RCTRL] != 0};
}
} // namespace

int SDL_main(int, char**) {
    // The room and the editor's state, owned here for the whole run (about
    // 27 KB on the stack), and the textures with the tile and terrain
    // layers (about 215 KB).
    EditorState state;
    EditorTextures textures;
    // Made once for the whole run: the undo ring (about 2.8 MB) and what F5
    // needs, both too big for the stack.
    static UndoHistory history;
    static RoomTrial trial;
    char caption[CAPTION_CAPACITY] = "";
    // Under a file-size limit (ulimit -f) a write past it, the sound
    // library's shared memory at SDL_Init or a save, would end the editor;
    // ignored, that write fails and the editor says so.
    std::signal(SIGXFSZ, SIG_IGN);
    if (SDL_Init(ALL_SUBSYSTEMS) < 0) {
        return 0;
    }
    SDL_ShowCursor(SDL_DISABLE);
    const Uint8* keys = SDL_GetKeyState(nullptr);
    SDL_Surface* screen =
        SDL_SetVideoMode(WINDOW_WIDTH, WINDOW_HEIGHT, WINDOW_COLOUR_BITS, SDL_OPENGL);
    if (screen == nullptr) {
        return 0;
    }
    OpenGL_init();
    FPSmanager fps_manager;
    SDL_initFramerate(&fps_manager);
    SDL_setFramerate(&fps_manager, FRAMES_PER_SECOND);
    reset_editor(&state);
    start_history(&history, state);
    state.history = &history;
    prepare_trial(&trial, "/proc/self/exe");
    state.trial = &trial;
    update_window_caption(state, caption);
    if (!load_editor_textures(&textures)) {
        return 0;
    }
    // Seeded with the generator's own first number, so fills repeat from run
    // to run.
    std::srand(static_cast<unsigned>(std::rand()));
    for (;;) {
        SDL_framerateDelay(&fps_manager);
        if (!editor_frame(&state, poll_frame_input(keys), &textures, poll_sdl_event, nullptr)) {
            SDL_FreeSurface(screen);
            return 0;
        }
        update_window_caption(state, caption);
    }
}
