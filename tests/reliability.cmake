# Reliability: long seeded soak runs of both programs' headless logic, and
# the programs facing missing and damaged resources.

# The soak runs are single programs (not one test per case) so that they get
# a silent audio driver and the sanitizer build can give them fewer frames.
function(add_soak_test name source sanitized_frames)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
  if(SANITIZE)
    target_compile_definitions(${name} PRIVATE SOAK_FRAMES_DEFAULT=${sanitized_frames})
  endif()
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" LABELS soak
                                          TIMEOUT 600)
endfunction()

# Frames per run under the sanitizers, which slow the logic several times.
add_soak_test(test_soak_game test_soak_game.cpp 25000 game_logic)
add_soak_test(test_soak_editor test_soak_editor.cpp 50000 editor_logic)
# What the game's soak once found, kept as a test of its own beside the runs.
set_tests_properties(test_soak_game PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;GTEST_FILTER=ShippedRooms*")
add_test(NAME test_soak_game_findings COMMAND test_soak_game --gtest_filter=GameSoakFindings.*
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(test_soak_game_findings PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")

# Damaged resources met by the game's own code: levels, sounds and sprite
# images (the last need a GL context, hence the shared display).
add_executable(test_bad_resources test_bad_resources.cpp gl_test_window.cpp)
target_link_libraries(test_bad_resources PRIVATE game_logic GTest::gtest GTest::gtest_main)
add_test(NAME test_bad_resources
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/with_display.sh ${CMAKE_BINARY_DIR}
                 $<TARGET_FILE:test_bad_resources>
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(test_bad_resources PROPERTIES FIXTURES_REQUIRED xvfb
                                                   ENVIRONMENT "SDL_AUDIODRIVER=dummy" TIMEOUT 300)

# The real programs in working folders holding damaged copies of resources/,
# each on an X server of its own since they get real input.
add_test(NAME e2e_bad_resources_game
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/with_own_display.sh bash
                 ${CMAKE_CURRENT_SOURCE_DIR}/e2e_bad_resources_game.sh $<TARGET_FILE:game>
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
add_test(NAME e2e_bad_resources_editor
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/with_own_display.sh bash
                 ${CMAKE_CURRENT_SOURCE_DIR}/e2e_bad_resources_editor.sh $<TARGET_FILE:editor>
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(e2e_bad_resources_game e2e_bad_resources_editor PROPERTIES LABELS e2e
                                                                                TIMEOUT 300)
