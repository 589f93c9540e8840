# The installed tree and the Debian package: both programs started through
# their launchers from another folder, on an X server of their own.
foreach(mode install package)
  add_test(NAME e2e_${mode}
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/with_own_display.sh
                   bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e_install.sh ${CMAKE_BINARY_DIR} ${mode})
  set_tests_properties(e2e_${mode} PROPERTIES LABELS e2e TIMEOUT 180)
endforeach()

# play.sh and edit.sh on a fresh copy of the repository: each builds its own
# program alone and shows its first frame.
add_test(NAME e2e_first_play
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/with_own_display.sh bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e_first_play.sh)
set_tests_properties(e2e_first_play PROPERTIES LABELS e2e TIMEOUT 300)

# The desktop entries' Exec quoting for launcher paths with reserved
# characters.
add_test(NAME desktop_entry_quoting COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/desktop_entry_quoting.sh)
