# Run when installing (by `cmake --install` and by cpack): writes the desktop
# entry ENTRY from TEMPLATE with Exec and TryExec set to LAUNCHER, the path
# the launcher is installed at, and installs it into DESTINATION. Menus then
# start the launcher wherever the prefix is, on the path or not.
# In: ENTRY, TEMPLATE, LAUNCHER, DESTINATION, WORK_DIR.

# Exec holds a command line: a path with a reserved character is quoted, and
# inside the quotes ", `, $ and \ take a backslash; % starts a field code.
# The value itself then escapes each backslash once more.
function(desktop_exec path out)
  string(REPLACE "%" "%%" exec "${path}")
  set(needs_quotes FALSE)
  foreach(code 32 9 10 34 39 92 62 60 126 124 38 59 36 42 63 35 40 41 96)
    string(ASCII ${code} reserved)
    string(FIND "${exec}" "${reserved}" at)
    if(NOT at EQUAL -1)
      set(needs_quotes TRUE)
    endif()
  endforeach()
  if(needs_quotes)
    string(REPLACE "\\" "\\\\" exec "${exec}")
    foreach(code 34 96 36)
      string(ASCII ${code} reserved)
      string(REPLACE "${reserved}" "\\${reserved}" exec "${exec}")
    endforeach()
    set(exec "\"${exec}\"")
  endif()
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\n" "\\n" exec "${exec}")
  string(REPLACE "\t" "\\t" exec "${exec}")
  set(${out} "${exec}" PARENT_SCOPE)
endfunction()

# TryExec is a plain string: only the value's own escapes apply.
function(desktop_string text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

desktop_exec("${LAUNCHER}" DESKTOP_EXEC)
desktop_string("${LAUNCHER}" DESKTOP_TRY_EXEC)
# One folder per destination, so that installs into two prefixes at once do
# not write each other's entry.
string(MD5 destination_key "$ENV{DESTDIR}${DESTINATION}")
set(entry_file "${WORK_DIR}/${destination_key}/${ENTRY}.desktop")
configure_file("${TEMPLATE}" "${entry_file}" @ONLY)
file(INSTALL DESTINATION "${DESTINATION}" TYPE FILE FILES "${entry_file}")
