# The level checker for room authors:
# level_check FILE [--level 0|1] [--preview OUT.png] [--reach [--script OUT.play]] [--snags]
find_package(ZLIB REQUIRED)
add_library(level_checker STATIC
            ${CMAKE_CURRENT_LIST_DIR}/level_check/level_check.cpp
            ${CMAKE_CURRENT_LIST_DIR}/level_check/preview.cpp)
target_include_directories(level_checker PUBLIC ${CMAKE_CURRENT_LIST_DIR}/level_check)
# The rules take the game's own sizes and start positions from its headers.
target_include_directories(level_checker PRIVATE ${PROJECT_SOURCE_DIR}/game)
target_link_libraries(level_checker PUBLIC common ZLIB::ZLIB)

# The playability search runs the game's own frame code, so it needs the game.
add_library(level_reach STATIC
            ${CMAKE_CURRENT_LIST_DIR}/level_check/reach.cpp
            ${CMAKE_CURRENT_LIST_DIR}/level_check/frame_halves.cpp
            ${CMAKE_CURRENT_LIST_DIR}/level_check/memory_use.cpp
            ${CMAKE_CURRENT_LIST_DIR}/level_check/goal_reach.cpp
            ${CMAKE_CURRENT_LIST_DIR}/level_check/player_search.cpp
            ${CMAKE_CURRENT_LIST_DIR}/level_check/reach_preview.cpp
            ${CMAKE_CURRENT_LIST_DIR}/level_check/route_summary.cpp)
find_package(Threads REQUIRED)
target_link_libraries(level_reach PUBLIC level_checker playthrough Threads::Threads)

add_executable(level_check ${CMAKE_CURRENT_LIST_DIR}/level_check/main.cpp)
target_link_libraries(level_check PRIVATE level_reach)

# Where the collision walk and the exact geometry disagree in a room, on the
# paths the player's box asks about (level_check's --snags uses it).
target_sources(level_checker PRIVATE ${CMAKE_CURRENT_LIST_DIR}/level_check/snags.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/level_check/snag_index.cpp)
