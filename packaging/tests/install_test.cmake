# Installs the build into scratch folders the ways users and packagers do, and
# checks that a desktop finds the tool there: the files, the command that
# starts the program beside its catalogs, and a desktop entry that starts the
# command. In: BUILD_DIR, ROOT, BINDIR, DATADIR, PROGRAM_DIR, MANDIR, DOCDIR,
# UDEV_RULES_DIR, EXE_NAME.
cmake_minimum_required(VERSION 3.25)
set(languages zh_CN zh_TW fr_FR de_DE)
set(failures 0)
macro(fail case what)
  message(SEND_ERROR "${case}: ${what}")
  math(EXPR failures "${failures} + 1")
endmacro()
macro(require_file case file what)
  if(NOT EXISTS "${file}")
    fail("${case}" "${what}: ${file}")
  endif()
endmacro()

file(REMOVE_RECURSE "${ROOT}")
# case | DESTDIR (or -) | prefix | what the entry's Exec must say: the
# command by name where it is on every PATH, else by its path
set(cases
  "plain prefix|-|${ROOT}/plain|${ROOT}/plain/${BINDIR}/${EXE_NAME}"
  "staged for a package|${ROOT}/staged|/usr|${EXE_NAME}"
  "prefix with a blank|-|${ROOT}/with blank|\"${ROOT}/with blank/${BINDIR}/${EXE_NAME}\"")
foreach(row IN LISTS cases)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 case)
  list(GET row 1 destdir)
  list(GET row 2 prefix)
  list(GET row 3 want_exec)
  if(destdir STREQUAL "-")
    set(env --unset=DESTDIR)
    set(destdir "")
  else()
    set(env DESTDIR=${destdir})
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${env} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    fail("${case}" "cmake --install failed:\n${out}")
    continue()
  endif()
  set(top "${destdir}${prefix}")
  if(IS_ABSOLUTE "${UDEV_RULES_DIR}")
    set(rules "${destdir}${UDEV_RULES_DIR}")
  else()
    set(rules "${top}/${UDEV_RULES_DIR}")
  endif()
  set(want
    "${top}/${BINDIR}/${EXE_NAME}"
    "${top}/${PROGRAM_DIR}/${EXE_NAME}"
    "${top}/${BINDIR}/kemrith-setup"
    "${rules}/70-kemrith.rules"
    "${top}/${DATADIR}/icons/hicolor/scalable/apps/kemrith.svg"
    "${top}/${MANDIR}/man1/${EXE_NAME}.1.gz"
    "${top}/${MANDIR}/man1/kemrith-setup.1.gz"
    "${top}/${DOCDIR}/copyright"
    "${top}/${DOCDIR}/changelog.gz")
  foreach(code IN LISTS languages)
    list(APPEND want "${top}/${DATADIR}/kemrith/lang/${code}/${code}.mo")
  endforeach()
  foreach(f IN LISTS want)
    require_file("${case}" "${f}" "not installed")
  endforeach()
  # lintian reads its overrides from packages only.
  if(EXISTS "${top}/${DATADIR}/lintian")
    fail("${case}" "installed for lintian, which only the package needs: ${top}/${DATADIR}/lintian")
  endif()

  # install_manifest.txt lists every file installed, so that what it names
  # can be removed again (xargs rm < install_manifest.txt).
  file(GLOB_RECURSE installed LIST_DIRECTORIES false "${top}/*")
  string(FIND "${rules}" "${top}/" at)
  if(NOT at EQUAL 0)
    file(GLOB_RECURSE installed_rules LIST_DIRECTORIES false "${rules}/*")
    list(APPEND installed ${installed_rules})
  endif()
  file(STRINGS "${BUILD_DIR}/install_manifest.txt" manifest)
  set(listed "")
  foreach(f IN LISTS manifest)
    string(FIND "${f}" "${destdir}/" at)
    if(NOT destdir STREQUAL "" AND NOT at EQUAL 0)
      set(f "${destdir}${f}")  # listed without the staging folder
    endif()
    list(APPEND listed "${f}")
  endforeach()
  foreach(f IN LISTS installed)
    if(NOT f IN_LIST listed)
      fail("${case}" "installed, but not in install_manifest.txt: ${f}")
    endif()
  endforeach()

  set(entry "${top}/${DATADIR}/applications/kemrith.desktop")
  if(NOT EXISTS "${entry}")
    fail("${case}" "no desktop entry at ${entry}")
    continue()
  endif()
  file(STRINGS "${entry}" lines)
  foreach(key Exec Path Icon StartupWMClass)
    set(${key} "")
    foreach(line IN LISTS lines)
      if(line MATCHES "^${key}=(.*)$")
        set(${key} "${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endforeach()
  if(NOT Exec STREQUAL want_exec)
    fail("${case}" "Exec is '${Exec}', not '${want_exec}'")
  endif()
  # The command starts the program where its catalogs are; the entry needs
  # no working directory of its own.
  if(NOT Path STREQUAL "")
    fail("${case}" "the entry sets Path=${Path}: the command should find the catalogs by itself")
  endif()
  execute_process(COMMAND sh -n "${top}/${BINDIR}/${EXE_NAME}" RESULT_VARIABLE rc ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    fail("${case}" "the command is no valid shell script: ${out}")
  endif()
  if(NOT StartupWMClass STREQUAL EXE_NAME)
    fail("${case}" "StartupWMClass is '${StartupWMClass}', not the executable's name ${EXE_NAME}")
  endif()
  require_file("${case}" "${top}/${DATADIR}/icons/hicolor/scalable/apps/${Icon}.svg"
    "the entry's icon is not in the hicolor theme")
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} install check(s) failed")
endif()
message(STATUS "Installs checked: plain prefix, staged for a package, prefix with a blank")
