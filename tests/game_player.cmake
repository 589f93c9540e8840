# The player, the frame loop and sound: unit tests without a window, and the
# end-to-end runs of the real game on X servers of their own.
add_unit_test(test_player
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_player_movement.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_player_hanging.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_player_sprites.cpp
  LIBS game_logic)
# The shipped hang pictures as the player's show draws them.
add_unit_test(test_player_drawing DISPLAY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_player_hang_show.cpp
          ${CMAKE_CURRENT_LIST_DIR}/gl_test_window.cpp
  LIBS game_logic)
add_unit_test(test_game_loop
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_game_loop.cpp
  LIBS game_logic)
add_unit_test(test_sound
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_sound.cpp
  LIBS game_logic)
add_test(NAME e2e_game_play
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/with_own_display.sh
                 bash ${CMAKE_CURRENT_LIST_DIR}/e2e_game.sh $<TARGET_FILE:game> ${CMAKE_BINARY_DIR}/e2e_game
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(e2e_game_play PROPERTIES LABELS e2e TIMEOUT 240)
# The shipped footstep recorded through the disk audio driver during a run:
# one step per footfall of the running animation.
add_test(NAME e2e_footsteps
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/with_own_display.sh
                 bash ${CMAKE_CURRENT_LIST_DIR}/e2e_footsteps.sh $<TARGET_FILE:game>
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(e2e_footsteps PROPERTIES LABELS e2e TIMEOUT 120)
