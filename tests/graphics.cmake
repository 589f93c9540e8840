# The TGA loader, the drawing primitives of both programs on a real OpenGL
# context, and both cameras. The two drawing variants share function names,
# so each is tested in its own program.
add_unit_test(test_tga SOURCES test_tga.cpp LIBS common)
add_unit_test(test_camera_game SOURCES test_camera_game.cpp LIBS graphics_game)
add_unit_test(test_camera_editor SOURCES test_camera_editor.cpp LIBS graphics_editor)
add_unit_test(test_draw_game DISPLAY SOURCES test_draw_game.cpp gl_test_window.cpp
              LIBS graphics_game)
add_unit_test(test_draw_editor DISPLAY SOURCES test_draw_editor.cpp gl_test_window.cpp
              LIBS graphics_editor)

# The tile layer as the game draws it against every cell drawn one by one,
# and a drawn frame whose view scrolls.
add_unit_test(test_tile_layer_game DISPLAY SOURCES test_tile_layer_game.cpp gl_test_window.cpp
              LIBS game_logic)

# The texture refusals again with GL's non-power-of-two textures turned off,
# so that GL itself refuses an upload.
add_test(NAME test_draw_game_without_npot_textures
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/with_display.sh ${CMAKE_BINARY_DIR}
                 $<TARGET_FILE:test_draw_game> --gtest_filter=GameDrawing.PicturesGlCannotTake*
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(test_draw_game_without_npot_textures PROPERTIES
                     FIXTURES_REQUIRED xvfb
                     ENVIRONMENT "MESA_EXTENSION_OVERRIDE=-GL_ARB_texture_non_power_of_two")
