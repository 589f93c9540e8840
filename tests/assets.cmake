# The shipped pictures, sounds and music: layouts, alignment, tile meanings,
# the font, and loading through SDL_mixer; and that the generator under
# tools/assets reproduces the committed files exactly.
if(EXISTS ${CMAKE_SOURCE_DIR}/common/tga_image.h)
  add_unit_test(test_assets SOURCES test_assets.cpp LIBS common PkgConfig::SDL_MIXER)
endif()
add_test(NAME assets_reproducible
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/assets_reproducible.sh
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
# Runs Python, not our C++, so the sanitizer pass has nothing to add.
set_tests_properties(assets_reproducible PROPERTIES LABELS slow TIMEOUT 300)
# The analysis that measures the mix in a recording, on recordings made the
# way the mixer makes them.
add_test(NAME assets_mix_in_play
         COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/assets_mix_in_play.py
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
# The mix in a recording of the real game in level 1: footsteps and jumps
# 6 dB above the music, landings from a full jump 3 dB.
add_test(NAME e2e_mix
         COMMAND bash ${CMAKE_SOURCE_DIR}/tools/assets/mix_in_play.sh $<TARGET_FILE:game> --check
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(e2e_mix PROPERTIES TIMEOUT 120)
# The committed music under the effects: each effect's floor and margin over
# the loudest bar, the peaks short of clipping, the loop's length and join.
add_test(NAME assets_mix_levels
         COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/assets/loudness.py --check
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
