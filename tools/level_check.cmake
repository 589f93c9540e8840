# The level checker for room authors:
# level_check FILE [--level 0|1] [--preview OUT.png] [--reach [--script OUT.play]] [--snags]
find_package(ZLIB REQUIRED)
add_library(level_checker STATIC
            ${CMAKE_CURRENT_LIST_DIR}/level_check/level_check.cpp
            ${CMAKE_CURRENT_LIST_DIR}/level_check/preview.cpp)
target_include_directories(level_checker PUBLIC ${CMAKE_CURRENT_LIST_DIR}/level_check)
target_link_libraries(level_checker PUBLIC common ZLIB::ZLIB)

# The playability search runs the game's own frame code, so it needs the game.
add_library(level_reach STATIC
            ${CMAKE_CURRENT_LIST_DIR}/level_check/reach.cpp
            ${CMAKE_CURRENT_LIST_DIR}/level_check/frame_halves.cpp
            ${CMAKE_CURRENT_LIST_DIR}/level_check/reach_preview.cpp
            ${CMAKE_CURRENT_LIST_DIR}/level_check/route_summary.cpp)
target_link_libraries(level_reach PUBLIC level_checker playthrough)

add_executable(level_check ${CMAKE_CURRENT_LIST_DIR}/level_check/main.cpp)
target_link_libraries(level_check PRIVATE level_reach)

# Where the collision walk and the exact geometry disagree in a room, on the
# paths the player's box asks about (level_check's --snags uses it).
target_sources(level_checker PRIVATE ${CMAKE_CURRENT_LIST_DIR}/level_check/snags.cpp)

# The walk before its mend, kept only as the reference the mend is measured
# against, and the audit that compares both with the exact geometry:
# build/tools/walk_audit [PATHS [SEED]], run from the repository root.
add_library(walk_audit_lib STATIC ${CMAKE_CURRENT_LIST_DIR}/level_check/walk_before.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/level_check/walk_audit.cpp)
target_link_libraries(walk_audit_lib PUBLIC level_checker)
add_executable(walk_audit ${CMAKE_CURRENT_LIST_DIR}/level_check/walk_audit_main.cpp)
target_link_libraries(walk_audit PRIVATE walk_audit_lib)
