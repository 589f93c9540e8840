# Benchmark programs, the frame-timing shim and its harnesses; scripts/bench.sh
# runs them. Not part of the test suite.
if(BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
  set(BENCH_DIR ${CMAKE_SOURCE_DIR}/bench)

  add_library(bench_rooms STATIC ${BENCH_DIR}/bench_rooms.cpp)
  target_include_directories(bench_rooms PUBLIC ${BENCH_DIR})
  target_link_libraries(bench_rooms PUBLIC common)

  function(add_bench name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE bench_rooms benchmark::benchmark)
  endfunction()

  add_bench(bench_terrain ${BENCH_DIR}/bench_terrain.cpp)
endif()
