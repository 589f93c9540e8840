// OpenGL set-up and texture loading shared by both programs. Each program's
// own drawing primitives are in graphic_functions_game.h and
// graphic_functions_editor.h.
#pragma once

#include <cstdint>

constexpr int WINDOW_WIDTH = 640;
constexpr int WINDOW_HEIGHT = 480;

// The fixed OpenGL state: blending, a 640 x 480 view with y down.
void OpenGL_init();
