# The editor: state and input, triangle editing, tile fill and the display's
# text, driven without a window.
add_unit_test(test_editor
              SOURCES test_editor_triangles.cpp test_editor_objects.cpp test_editor_controls.cpp test_editor_fill.cpp test_editor_frame.cpp test_editor_hud.cpp test_editor_caption.cpp test_editor_undo.cpp test_editor_try.cpp
              LIBS editor_logic)

# The editor's drawing, checked on pixels of a real window.
add_unit_test(test_editor_draw
              SOURCES test_editor_draw.cpp gl_test_window.cpp
              LIBS editor_logic
              DISPLAY)

# The tile layer as the editor keeps it, against every cell drawn one by one,
# through painting, clearing, filling and loading.
add_unit_test(test_tile_layer_editor
              SOURCES test_tile_layer_editor.cpp gl_test_window.cpp
              LIBS editor_logic
              DISPLAY)

# The terrain's picture as the editor keeps it, against every triangle drawn
# each frame, on the crowded rooms and through changes of the rows.
add_unit_test(test_terrain_layer_editor
              SOURCES test_terrain_layer_editor.cpp gl_test_window.cpp
              LIBS editor_logic
              DISPLAY)

# The real editor with real X input on an X server of its own.
add_test(NAME e2e_editor
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/with_own_display.sh bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e_editor.sh $<TARGET_FILE:editor>
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})

# The real editor saving and loading past FIFOs, links, a second editor and
# a file-size limit, its window caption read back after each step.
add_test(NAME e2e_editor_files
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/with_own_display.sh bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e_editor_files.sh $<TARGET_FILE:editor>
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(e2e_editor_files PROPERTIES TIMEOUT 180)

# Undo and redo in the real editor with real X input: a load undone brings
# the unsaved room back, as the save after it shows.
add_test(NAME e2e_editor_undo
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/with_own_display.sh bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e_editor_undo.sh $<TARGET_FILE:editor>
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(e2e_editor_undo PROPERTIES LABELS e2e TIMEOUT 120)

# A room tried in the game through scripts/try.sh and through F5 in the real
# editor: the game shows the room, "output" and resources/ stay as they were.
add_test(NAME e2e_try
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/with_own_display.sh bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e_try.sh ${CMAKE_BINARY_DIR}
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(e2e_try PROPERTIES LABELS e2e TIMEOUT 180)

# The README's walk-through for a first room, followed in the real editor.
add_test(NAME e2e_first_room
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/with_own_display.sh bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e_first_room.sh ${CMAKE_BINARY_DIR}
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(e2e_first_room PROPERTIES LABELS e2e TIMEOUT 120)
