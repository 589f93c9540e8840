# The enemy dog, bullets, particles and room exits: their logic without a
# window, and their drawing on a real OpenGL context.
add_unit_test(test_game_world
              SOURCES test_dog.cpp test_bullet.cpp test_particle.cpp test_exit.cpp
              LIBS game_logic)
add_unit_test(test_game_world_drawing DISPLAY
              SOURCES test_dog_show.cpp test_bullet_show.cpp test_particle_show.cpp
                      gl_test_window.cpp
              LIBS game_logic)
# The real game in two small rooms of its own on a private X server: the dog
# runs at the player, a swing throws blood, the exit shows the other room.
add_test(NAME e2e_world
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/with_own_display.sh bash
                 ${CMAKE_CURRENT_SOURCE_DIR}/e2e_world.sh $<TARGET_FILE:game>
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(e2e_world PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" LABELS e2e TIMEOUT 180)
