# The editor: state and input, triangle editing, tile fill and the display's
# text, driven without a window.
add_unit_test(test_editor
              SOURCES test_editor_triangles.cpp test_editor_objects.cpp test_editor_controls.cpp test_editor_fill.cpp test_editor_frame.cpp test_editor_hud.cpp
              LIBS editor_logic)

# The editor's drawing, checked on pixels of a real window.
add_unit_test(test_editor_draw
              SOURCES test_editor_draw.cpp gl_test_window.cpp
              LIBS editor_logic
              DISPLAY)
