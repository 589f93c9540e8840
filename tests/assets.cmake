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
