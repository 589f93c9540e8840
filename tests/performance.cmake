# Performance properties checked as tests: the tile fill gives the same cells
# as a plain reference, and the frame logic of both programs allocates
# nothing. The timings themselves are benchmarks (scripts/bench.sh).
add_unit_test(test_fill_equivalence SOURCES test_fill_equivalence.cpp LIBS editor_logic)

# The allocation counter replaces malloc and operator new, which the
# sanitizers replace themselves; those builds leave these tests out.
if(NOT SANITIZE)
  add_unit_test(test_no_allocation_game
                SOURCES test_no_allocation_game.cpp test_no_allocation_counter.cpp
                LIBS game_logic ${CMAKE_DL_LIBS})
  add_unit_test(test_no_allocation_editor
                SOURCES test_no_allocation_editor.cpp test_no_allocation_counter.cpp
                LIBS editor_logic ${CMAKE_DL_LIBS})
endif()

# The real game on the rooms built to be the worst for a frame: each keeps
# the game's pace, measured with the frame-timing shim.
add_executable(write_hostile_levels write_hostile_levels.cpp)
target_link_libraries(write_hostile_levels PRIVATE fixtures)
if(TARGET swap_timing_shim)
  add_test(NAME e2e_slow_level
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/with_own_display.sh bash
                   ${CMAKE_CURRENT_SOURCE_DIR}/e2e_slow_level.sh $<TARGET_FILE:game>
                   $<TARGET_FILE:swap_timing_shim> $<TARGET_FILE:write_hostile_levels>
                   ${CMAKE_BINARY_DIR}/e2e_slow_level
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(e2e_slow_level PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" TIMEOUT 120)
endif()
