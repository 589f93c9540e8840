# Performance properties checked as tests: the tile fill gives the same cells
# as a plain reference, and the frame logic of both programs allocates
# nothing. The timings themselves are benchmarks (scripts/bench.sh).
set(PERF_BENCH_DIR ${CMAKE_SOURCE_DIR}/bench)

add_unit_test(test_fill_equivalence
              SOURCES test_fill_equivalence.cpp ${PERF_BENCH_DIR}/bench_rooms.cpp
              LIBS editor_logic)
target_include_directories(test_fill_equivalence PRIVATE ${PERF_BENCH_DIR})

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
