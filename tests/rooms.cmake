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
