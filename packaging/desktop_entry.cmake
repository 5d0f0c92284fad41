# Run by `cmake --install` (and so by cpack): writes the desktop entry for the
# prefix the files go to now, which for a package is not the configured one.
# In: KEMRITH_DESKTOP_IN, KEMRITH_DESKTOP_OUT, KEMRITH_BINDIR, KEMRITH_DATADIR,
# KEMRITH_EXE_NAME, KEMRITH_ICON_NAME; CMAKE_INSTALL_PREFIX from the install.
foreach(dir BINDIR DATADIR)
  if(IS_ABSOLUTE "${KEMRITH_${dir}}")
    set(_${dir} "${KEMRITH_${dir}}")
  else()
    set(_${dir} "${CMAKE_INSTALL_PREFIX}/${KEMRITH_${dir}}")
  endif()
endforeach()
set(KEMRITH_DESKTOP_EXEC "${_BINDIR}/${KEMRITH_EXE_NAME}")
# A prefix with blanks or shell characters: the Exec key wants the program in
# double quotes with " ` $ \ escaped, then every \ doubled once more as the
# file's own escape, and % doubled (it starts field codes).
if(KEMRITH_DESKTOP_EXEC MATCHES "[] \t\"'\\><~|&;$*?#()`[]")
  string(REPLACE "\\" "\\\\" _exec "${KEMRITH_DESKTOP_EXEC}")
  string(REPLACE "\"" "\\\"" _exec "${_exec}")
  string(REPLACE "`" "\\`" _exec "${_exec}")
  string(REPLACE "$" "\\$" _exec "${_exec}")
  string(REPLACE "\\" "\\\\" _exec "${_exec}")
  set(KEMRITH_DESKTOP_EXEC "\"${_exec}\"")
endif()
string(REPLACE "%" "%%" KEMRITH_DESKTOP_EXEC "${KEMRITH_DESKTOP_EXEC}")
# The program looks for its catalogs in ./lang: start it where they lie.
string(REPLACE "\\" "\\\\" KEMRITH_DESKTOP_PATH "${_DATADIR}/kemrith")
set(KEMRITH_DESKTOP_ICON "${KEMRITH_ICON_NAME}")
# wxGTK gives its windows the executable's name as their class instance.
set(KEMRITH_DESKTOP_WMCLASS "${KEMRITH_EXE_NAME}")
configure_file("${KEMRITH_DESKTOP_IN}" "${KEMRITH_DESKTOP_OUT}" @ONLY)
file(INSTALL "${KEMRITH_DESKTOP_OUT}" DESTINATION "${_DATADIR}/applications")
