# libFuzzer targets for the file readers and the collision walk; built only
# with -DBUILD_FUZZERS=ON and clang (scripts/fuzz.sh sets both up).
if(BUILD_FUZZERS)
  set(FUZZ_DIR ${CMAKE_SOURCE_DIR}/fuzz)
  set(FUZZ_FLAGS -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)

  function(add_fuzz_target name)
    add_executable(${name} ${FUZZ_DIR}/${name}.cpp)
    target_compile_options(${name} PRIVATE ${FUZZ_FLAGS})
    target_link_options(${name} PRIVATE ${FUZZ_FLAGS})
    target_include_directories(${name} PRIVATE ${FUZZ_DIR})
    target_link_libraries(${name} PRIVATE ${ARGN})
  endfunction()

  add_fuzz_target(fuzz_editor_level common)
  add_fuzz_target(fuzz_game_level game_logic)
  add_fuzz_target(fuzz_collision_walk common)
  # The image loader arrives with the graphics code.
  if(EXISTS ${CMAKE_SOURCE_DIR}/common/tga_image.h)
    add_fuzz_target(fuzz_tga_image common)
  endif()
endif()
