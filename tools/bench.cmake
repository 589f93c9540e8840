# Benchmark programs, the frame-timing shim and its harnesses; scripts/bench.sh
# runs them. Not part of the test suite.
if(BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
  set(BENCH_DIR ${CMAKE_SOURCE_DIR}/bench)

  # Each benchmark reaches what it shares with the tests through the
  # fixtures library alone.
  function(add_bench name)
    add_executable(${name} ${ARGN})
    target_include_directories(${name} PRIVATE ${BENCH_DIR})
    target_link_libraries(${name} PRIVATE fixtures benchmark::benchmark)
  endfunction()

  add_bench(bench_terrain ${BENCH_DIR}/bench_terrain.cpp)
  add_bench(bench_objects ${BENCH_DIR}/bench_objects.cpp)
  target_link_libraries(bench_objects PRIVATE game_logic)
  # Frames on the rooms built to be the worst, the cost of a walk step, and
  # long object lists.
  add_bench(bench_frame_bounds ${BENCH_DIR}/bench_frame_bounds.cpp)
  target_link_libraries(bench_frame_bounds PRIVATE game_logic)
  add_bench(bench_reach ${BENCH_DIR}/bench_reach.cpp)
  target_link_libraries(bench_reach PRIVATE level_reach)
  add_bench(bench_fill ${BENCH_DIR}/bench_fill.cpp)
  target_link_libraries(bench_fill PRIVATE editor_logic)

  # Whole frames on a real window; scripts/bench.sh runs them under Xvfb.
  add_bench(bench_game_frame ${BENCH_DIR}/bench_game_frame.cpp)
  target_link_libraries(bench_game_frame PRIVATE game_logic)
  add_bench(bench_editor_frame ${BENCH_DIR}/bench_editor_frame.cpp)
  target_link_libraries(bench_editor_frame PRIVATE editor_logic)
  # One frame of the game's tile layer drawn cell by cell, beside the same
  # quads with a matrix change around each and a bare swap:
  #   scripts/with_own_display.sh BUILD_DIR/tools/bench_tile_layer
  add_bench(bench_tile_layer ${BENCH_DIR}/bench_tile_layer.cpp)
  target_link_libraries(bench_tile_layer PRIVATE graphics_game)
  # The editor's frame on the crowded rooms beside level 1.
  add_bench(bench_editor_rooms ${BENCH_DIR}/bench_editor_rooms.cpp)
  target_link_libraries(bench_editor_rooms PRIVATE editor_logic)

  # Preloaded into the real programs to log every buffer swap and the heap
  # allocations made between swaps.
  add_library(swap_timing_shim MODULE ${BENCH_DIR}/swap_timing_shim.cpp)
  target_link_libraries(swap_timing_shim PRIVATE ${CMAKE_DL_LIBS})
endif()
