# The enemy dog, bullets, particles and room exits: their logic without a
# window, and their drawing on a real OpenGL context.
add_unit_test(test_game_world
              SOURCES test_dog.cpp test_bullet.cpp test_particle.cpp test_exit.cpp
              LIBS game_logic)
add_unit_test(test_game_world_drawing DISPLAY
              SOURCES test_dog_show.cpp test_bullet_show.cpp test_particle_show.cpp
                      gl_test_window.cpp
              LIBS game_logic)
