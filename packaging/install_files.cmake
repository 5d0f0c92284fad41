# Run by `cmake --install` (and so by cpack): writes the files that name the
# prefix the files go to now, which for a package is not the configured one:
# the kemrith command, the desktop entry and the manual pages; and the
# compressed changelog.
# In: KEMRITH_SOURCE_DIR, KEMRITH_OUT_DIR, KEMRITH_BINDIR, KEMRITH_DATADIR,
# KEMRITH_PROGRAM_DIR, KEMRITH_MANDIR, KEMRITH_DOCDIR, KEMRITH_UDEV_RULES_DIR,
# KEMRITH_EXE_NAME, KEMRITH_ICON_NAME, PROJECT_VERSION; CMAKE_INSTALL_PREFIX
# from the install.
foreach(dir BINDIR DATADIR PROGRAM_DIR MANDIR DOCDIR UDEV_RULES_DIR)
  if(IS_ABSOLUTE "${KEMRITH_${dir}}")
    set(_${dir} "${KEMRITH_${dir}}")
  else()
    set(_${dir} "${CMAKE_INSTALL_PREFIX}/${KEMRITH_${dir}}")
  endif()
endforeach()
set(_home "${_DATADIR}/kemrith")
file(MAKE_DIRECTORY "${KEMRITH_OUT_DIR}")

# The command: a shell script that starts the program beside its catalogs.
# Single quotes keep any path as it is; a ' inside is closed, escaped, reopened.
foreach(part HOME PROGRAM)
  if(part STREQUAL "HOME")
    set(_value "${_home}")
  else()
    set(_value "${_PROGRAM_DIR}/${KEMRITH_EXE_NAME}")
  endif()
  string(REPLACE "'" "'\\''" _value "${_value}")
  set(KEMRITH_WRAPPER_${part} "'${_value}'")
endforeach()
configure_file("${KEMRITH_SOURCE_DIR}/packaging/kemrith.sh.in" "${KEMRITH_OUT_DIR}/${KEMRITH_EXE_NAME}" @ONLY)
file(INSTALL "${KEMRITH_OUT_DIR}/${KEMRITH_EXE_NAME}" DESTINATION "${_BINDIR}"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The desktop entry starts the command by its name where the command lies on
# every user's PATH, else by its full path. A path with blanks or shell
# characters: the Exec key wants it in double quotes with " ` $ \ escaped,
# then every \ doubled once more as the file's own escape, and % doubled (it
# starts field codes).
if(_BINDIR MATCHES "^(/usr/local/bin|/usr/bin|/bin)$")
  set(KEMRITH_DESKTOP_EXEC "${KEMRITH_EXE_NAME}")
else()
  set(KEMRITH_DESKTOP_EXEC "${_BINDIR}/${KEMRITH_EXE_NAME}")
endif()
if(KEMRITH_DESKTOP_EXEC MATCHES "[] \t\"'\\><~|&;$*?#()`[]")
  string(REPLACE "\\" "\\\\" _exec "${KEMRITH_DESKTOP_EXEC}")
  string(REPLACE "\"" "\\\"" _exec "${_exec}")
  string(REPLACE "`" "\\`" _exec "${_exec}")
  string(REPLACE "$" "\\$" _exec "${_exec}")
  string(REPLACE "\\" "\\\\" _exec "${_exec}")
  set(KEMRITH_DESKTOP_EXEC "\"${_exec}\"")
endif()
string(REPLACE "%" "%%" KEMRITH_DESKTOP_EXEC "${KEMRITH_DESKTOP_EXEC}")
set(KEMRITH_DESKTOP_ICON "${KEMRITH_ICON_NAME}")
# wxGTK gives its windows the executable's name as their class instance.
set(KEMRITH_DESKTOP_WMCLASS "${KEMRITH_EXE_NAME}")
configure_file("${KEMRITH_SOURCE_DIR}/packaging/kemrith.desktop.in" "${KEMRITH_OUT_DIR}/kemrith.desktop" @ONLY)
file(INSTALL "${KEMRITH_OUT_DIR}/kemrith.desktop" DESTINATION "${_DATADIR}/applications")

# gzip -9n, as Debian wants them: no name, no time stamp. The function only
# makes the file: file(INSTALL) records what it installs for
# install_manifest.txt in the scope it runs in, so it runs here.
function(_kemrith_gzip source gzipped)
  execute_process(COMMAND gzip -9nc "${source}" OUTPUT_FILE "${gzipped}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip failed for ${source}")
  endif()
endfunction()

# Manual pages name the folders of this install.
set(KEMRITH_MAN_HOME "${_home}")
set(KEMRITH_MAN_RULES "${_UDEV_RULES_DIR}")
foreach(page kemrith kemrith-setup)
  configure_file("${KEMRITH_SOURCE_DIR}/packaging/${page}.1.in" "${KEMRITH_OUT_DIR}/${page}.1" @ONLY)
  _kemrith_gzip("${KEMRITH_OUT_DIR}/${page}.1" "${KEMRITH_OUT_DIR}/${page}.1.gz")
  file(INSTALL "${KEMRITH_OUT_DIR}/${page}.1.gz" DESTINATION "${_MANDIR}/man1")
endforeach()
_kemrith_gzip("${KEMRITH_SOURCE_DIR}/packaging/changelog" "${KEMRITH_OUT_DIR}/changelog.gz")
file(INSTALL "${KEMRITH_OUT_DIR}/changelog.gz" DESTINATION "${_DOCDIR}")
