# The TGA loader, the drawing primitives of both programs on a real OpenGL
# context, and both cameras. The two drawing variants share function names,
# so each is tested in its own program.
add_unit_test(test_draw_game DISPLAY SOURCES test_draw_game.cpp gl_test_window.cpp
              LIBS graphics_game)
