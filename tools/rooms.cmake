# The room builder: room sources in tools/rooms/*.room become the shipped
# level files. `cmake --build BUILD --target rooms` rewrites resources/level0
# and resources/level1.
add_library(room_builder STATIC
            ${CMAKE_CURRENT_LIST_DIR}/rooms/triangulate.cpp
            ${CMAKE_CURRENT_LIST_DIR}/rooms/room_source.cpp
            ${CMAKE_CURRENT_LIST_DIR}/rooms/room_builder.cpp)
target_include_directories(room_builder PUBLIC ${CMAKE_CURRENT_LIST_DIR}/rooms)
target_link_libraries(room_builder PUBLIC common editor_logic)

add_executable(build_rooms ${CMAKE_CURRENT_LIST_DIR}/rooms/build_rooms.cpp)
target_link_libraries(build_rooms PRIVATE room_builder)

add_custom_target(rooms COMMAND build_rooms WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  COMMENT "Rebuilding resources/level0 and resources/level1 from tools/rooms")

# The headless playthrough: the game's own frame logic on scripted input.
add_library(playthrough STATIC ${CMAKE_CURRENT_LIST_DIR}/rooms/playthrough.cpp)
target_include_directories(playthrough PUBLIC ${CMAKE_CURRENT_LIST_DIR}/rooms)
target_link_libraries(playthrough PUBLIC game_logic)
add_executable(playthrough_run ${CMAKE_CURRENT_LIST_DIR}/rooms/playthrough_main.cpp)
set_target_properties(playthrough_run PROPERTIES OUTPUT_NAME playthrough)
target_link_libraries(playthrough_run PRIVATE playthrough)
