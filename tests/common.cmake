add_unit_test(test_common SOURCES test_gmath.cpp test_terrain.cpp test_exact_geometry.cpp test_level_file.cpp
                                  test_safe_file.cpp
              LIBS common)
add_unit_test(test_game_level_reader SOURCES test_game_level_reader.cpp LIBS game_logic)
add_test(NAME e2e_game_starts_and_quits
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/with_own_display.sh bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e_game_start.sh $<TARGET_FILE:game>
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
