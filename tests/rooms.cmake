# The shipped rooms, their builder, the level checker and the playthrough.
add_unit_test(test_playthrough
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_playthrough.cpp
  LIBS playthrough)
add_unit_test(test_level_check
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_level_check.cpp
  LIBS level_checker)
add_unit_test(test_rooms
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_rooms.cpp
  LIBS room_builder level_checker)
# The rooms in the real game and editor, on an X server of its own; the
# screenshots stay in the build folder for people to look at.
add_test(NAME e2e_rooms
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/with_own_display.sh
                 bash ${CMAKE_CURRENT_LIST_DIR}/e2e_rooms.sh $<TARGET_FILE:game> $<TARGET_FILE:editor>
                 ${CMAKE_BINARY_DIR}/e2e_rooms
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(e2e_rooms PROPERTIES LABELS e2e TIMEOUT 120)
# The checker as authors run it: both shipped rooms pass and get a preview.
add_test(NAME level_check_shipped_rooms
         COMMAND bash -c "$<TARGET_FILE:level_check> resources/level0 --preview ${CMAKE_BINARY_DIR}/level0_preview.png && $<TARGET_FILE:level_check> resources/level1 --preview ${CMAKE_BINARY_DIR}/level1_preview.png"
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
# The checker on FIFOs, folders, devices, wrong options and too little memory.
add_test(NAME level_check_cli
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/level_check_cli.sh $<TARGET_FILE:level_check>
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(level_check_cli PROPERTIES TIMEOUT 300)
# The example script of the playthrough tool still walks the world round.
add_test(NAME playthrough_world_loop_script
         COMMAND $<TARGET_FILE:playthrough_run> 1 tools/rooms/world_loop.play
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(playthrough_world_loop_script PROPERTIES
  ENVIRONMENT SDL_AUDIODRIVER=dummy
  PASS_REGULAR_EXPRESSION "\n +[0-9]+ +1 +[0-9]+ +213 +0.00 +0.00 +on ground\n$")
# The route line: what the shortest route asks of the player.
add_unit_test(test_route_summary
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_route_summary.cpp
  LIBS level_reach room_builder)
# The playability search on small rooms that each break one rule.
add_unit_test(test_reach
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_reach.cpp
  LIBS level_reach room_builder)
# Which states of a search's graph can still leave the room.
add_unit_test(test_goal_reach
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_goal_reach.cpp
  LIBS level_reach)
# The search's threads: every job on every thread, failures passed on.
add_unit_test(test_crew
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_crew.cpp
  LIBS level_reach)
# The search's moves packed into bytes, read back as written.
add_unit_test(test_packed_moves
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_packed_moves.cpp
  LIBS level_reach)
# The shipped rooms are playable: from each start the exit can be reached, no
# soft-lock, no snag, no place where the dog is stranded, at most 10 % of the
# open space out of reach, and the shortest route long enough to explore the
# room (1200 frames in level 0, 1500 in level 1) with at least three pull-ups.
# A whole search of a room takes about 7 s on 15 cores and 0.9 GB,
# so these run apart from the quick tests.
set(at_least_1200 "(1[2-9][0-9][0-9]|[2-9][0-9][0-9][0-9]|[1-9][0-9][0-9][0-9][0-9]+)")
set(at_least_1500 "(1[5-9][0-9][0-9]|[2-9][0-9][0-9][0-9]|[1-9][0-9][0-9][0-9][0-9]+)")
set(route_floor0 ${at_least_1200})
set(route_floor1 ${at_least_1500})
foreach(level 0 1)
  add_test(NAME level_check_reach_level${level}
           COMMAND $<TARGET_FILE:level_check> resources/level${level} --reach --snags
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(level_check_reach_level${level} PROPERTIES
    LABELS slow TIMEOUT 1800
    PASS_REGULAR_EXPRESSION "exit: reachable in [0-9]+ frames\nroute: ${route_floor${level}} frames, [0-9]+ jumps [(][0-9]+ low[)], ([3-9]|[1-9][0-9]+) pull-ups, [0-9]+ drops of more than 96 px\nsoft-locks: 0\nunreached: ([0-9][.][0-9]|10[.]0) %"
    FAIL_REGULAR_EXPRESSION "can be stranded|soft-locks: [1-9]|snags: [1-9]|, [1-9][0-9]* paths through solid|exit: unreachable|exit: unknown|search stopped")
endforeach()
# The climbing answers of both boxes: a step table on tiny rooms.
add_unit_test(test_climb_answers
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_climb_answers.cpp
  LIBS game_logic)
# The snag sampling's class walk against walking every path, and its limits.
add_unit_test(test_snags
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_snags.cpp
  LIBS level_checker)
# The checker on the crowded rooms as files: the copies sampled whole, the
# rows overlapping everywhere stopped at the work limit, and saying so.
add_test(NAME level_check_snags_crowded_rooms
         COMMAND bash -c "mkdir -p crowded_rooms && $<TARGET_FILE:write_hostile_levels> crowded_rooms && $<TARGET_FILE:level_check> crowded_rooms/copies --snags | grep -q '^snags: 0 refused' && ! $<TARGET_FILE:level_check> crowded_rooms/copies --snags | grep -q incomplete && $<TARGET_FILE:level_check> crowded_rooms/overlapping --snags | grep -q '^snags: incomplete'"
         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(level_check_snags_crowded_rooms PROPERTIES TIMEOUT 120)
# The collision walk against the exact geometry.
add_unit_test(test_walk_mend
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_walk_mend.cpp
  LIBS level_checker)
# The shipped world: each room from every arrival the other's exit can
# produce, level 1 from the game's start too.
add_test(NAME level_check_world
         COMMAND $<TARGET_FILE:level_check> --world resources
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(level_check_world PROPERTIES
  LABELS slow TIMEOUT 1800
  FAIL_REGULAR_EXPRESSION "can be stranded|soft-locks: [1-9]|exit: unreachable|exit: unknown|search stopped|nothing arrives")
