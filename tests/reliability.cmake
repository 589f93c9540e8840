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
