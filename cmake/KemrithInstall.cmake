# Installing Kemrith the way a Linux desktop expects it, and its Debian package.
#   cmake --install <build> --strip [--prefix DIR]     cpack (in <build>)
# The tool looks for its catalogs in ./lang of its working directory, so they
# go to <datadir>/kemrith/lang/<code>/<code>.mo, the program itself to
# <libexecdir>/kemrith, and the kemrith command in <bindir> is a small script
# that starts it in <datadir>/kemrith, from a terminal as from the desktop
# entry.

get_target_property(_kemrith_exe kemrith OUTPUT_NAME)
if(NOT _kemrith_exe)
  set(_kemrith_exe kemrith)
endif()
set(KEMRITH_INSTALL_HOME ${CMAKE_INSTALL_DATADIR}/kemrith)
set(KEMRITH_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/kemrith)
set(KEMRITH_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/kemrith)
set(KEMRITH_ICON_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The folders this install makes are noted before the first file goes in,
# and written beside install_manifest.txt after the last, for the removal.
# Every folder the rules below install into is named here.
set(_kemrith_install_dirs ${CMAKE_INSTALL_BINDIR} ${KEMRITH_PROGRAM_DIR} ${KEMRITH_ICON_DIR}
  ${KEMRITH_DOC_DIR} ${KEMRITH_UDEV_RULES_DIR} ${CMAKE_INSTALL_DATADIR}/applications
  ${CMAKE_INSTALL_MANDIR}/man1)
foreach(_mo IN LISTS KEMRITH_CATALOG_FILES)
  get_filename_component(_code ${_mo} NAME_WE)
  list(APPEND _kemrith_install_dirs ${KEMRITH_INSTALL_HOME}/lang/${_code})
endforeach()
set(KEMRITH_FOLDERS_LIST ${PROJECT_BINARY_DIR}/install_folders.txt)
install(CODE "
  set(KEMRITH_FOLDERS_STEP before)
  set(KEMRITH_FOLDERS_LIST \"${KEMRITH_FOLDERS_LIST}\")
  set(KEMRITH_MANIFEST \"${PROJECT_BINARY_DIR}/install_manifest.txt\")
  set(KEMRITH_INSTALL_DIRS \"${_kemrith_install_dirs}\")
  include(\"${PROJECT_SOURCE_DIR}/packaging/install_folders.cmake\")
")

install(FILES platform/storage/70-kemrith.rules DESTINATION "${KEMRITH_UDEV_RULES_DIR}")
install(TARGETS kemrith RUNTIME DESTINATION ${KEMRITH_PROGRAM_DIR})
install(TARGETS setup RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (--strip, and every package) also loses the sections
# that Debian's dh_strip removes: the compilers' .comment and .note.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(_f \"${KEMRITH_PROGRAM_DIR}/${_kemrith_exe}\" \"${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:setup>\")
      if(NOT IS_ABSOLUTE \"\${_f}\")
        set(_f \"\${CMAKE_INSTALL_PREFIX}/\${_f}\")
      endif()
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                              \"\$ENV{DESTDIR}\${_f}\" RESULT_VARIABLE _rc)
      if(NOT _rc EQUAL 0)
        message(FATAL_ERROR \"objcopy failed on \${_f}\")
      endif()
    endforeach()
  endif()
")

foreach(_mo IN LISTS KEMRITH_CATALOG_FILES)
  get_filename_component(_code ${_mo} NAME_WE)
  install(FILES ${_mo} DESTINATION ${KEMRITH_INSTALL_HOME}/lang/${_code})
endforeach()

install(FILES ${KEMRITH_ICON_SVG} DESTINATION ${KEMRITH_ICON_DIR} RENAME kemrith.svg)
install(FILES packaging/copyright DESTINATION ${KEMRITH_DOC_DIR})
# lintian reads overrides only from the package it checks: the file is the
# package's own component, which cpack installs after the rest and
# `cmake --install` leaves out.
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
  RENAME kemrith COMPONENT package EXCLUDE_FROM_ALL)

# Written at install time: a package is installed under another prefix than
# the configured one, and these files name absolute paths.
install(CODE "
  set(KEMRITH_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
  set(KEMRITH_OUT_DIR \"${PROJECT_BINARY_DIR}/packaging/installed\")
  set(KEMRITH_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(KEMRITH_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  set(KEMRITH_PROGRAM_DIR \"${KEMRITH_PROGRAM_DIR}\")
  set(KEMRITH_MANDIR \"${CMAKE_INSTALL_MANDIR}\")
  set(KEMRITH_DOCDIR \"${KEMRITH_DOC_DIR}\")
  set(KEMRITH_UDEV_RULES_DIR \"${KEMRITH_UDEV_RULES_DIR}\")
  set(KEMRITH_EXE_NAME \"${_kemrith_exe}\")
  set(KEMRITH_ICON_NAME kemrith)
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  include(\"${PROJECT_SOURCE_DIR}/packaging/install_files.cmake\")
")
install(CODE "
  set(KEMRITH_FOLDERS_STEP after)
  include(\"${PROJECT_SOURCE_DIR}/packaging/install_folders.cmake\")
")

set(CPACK_PACKAGE_NAME kemrith)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tolvi and the Kemrith developers")
set(CPACK_PACKAGE_CONTACT "Kemrith maintainers <maintainers@kemrith.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "settings tool for a USB car and security video recorder")
# Lines as the package shows them (lintian wants them under 80 characters).
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Kemrith configures a small car and security video recorder attached over"
  "USB as a removable drive: its clock, its settings or ready-made profiles,"
  "and its weekly recording schedule, in English, Chinese, French or German."
  "A udev rule lets the user at the seat open the recorder."
  ""
  "Setup (kemrith-setup) picks a language and runs the installer package"
  "through the program the desktop registered for its file type.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# udev for the rule; a font with the Chinese glyphs for the Chinese catalogs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "udev, fonts-droid-fallback")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_GENERATOR DEB)
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/" "${PROJECT_BINARY_DIR};${PROJECT_NAME};package;/")
include(CPack)

if(KEMRITH_BUILD_TESTS)
  # Installs into scratch folders and checks what a desktop finds there.
  set(_root ${PROJECT_BINARY_DIR}/packaging/install-test)
  add_test(NAME packaging.install
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DROOT=${_root}
            -DBINDIR=${CMAKE_INSTALL_BINDIR} -DDATADIR=${CMAKE_INSTALL_DATADIR}
            -DPROGRAM_DIR=${KEMRITH_PROGRAM_DIR} -DMANDIR=${CMAKE_INSTALL_MANDIR}
            -DDOCDIR=${KEMRITH_DOC_DIR}
            -DUDEV_RULES_DIR=${KEMRITH_UDEV_RULES_DIR} -DEXE_NAME=${_kemrith_exe}
            -P ${PROJECT_SOURCE_DIR}/packaging/tests/install_test.cmake)
  set_tests_properties(packaging.install PROPERTIES
    FIXTURES_SETUP kemrith_installed RESOURCE_LOCK kemrith_install_root)
  find_program(KEMRITH_DESKTOP_FILE_VALIDATE desktop-file-validate)
  if(NOT KEMRITH_DESKTOP_FILE_VALIDATE)
    # Fails with a message rather than passing unseen (desktop-file-utils).
    set(KEMRITH_DESKTOP_FILE_VALIDATE desktop-file-validate)
  endif()
  add_test(NAME packaging.desktop_entry_valid
    COMMAND ${CMAKE_COMMAND} -DVALIDATE=${KEMRITH_DESKTOP_FILE_VALIDATE} -DROOT=${_root}
            -P ${PROJECT_SOURCE_DIR}/packaging/tests/validate_desktop_entries.cmake)
  set_tests_properties(packaging.desktop_entry_valid PROPERTIES
    FIXTURES_REQUIRED kemrith_installed RESOURCE_LOCK kemrith_install_root)
  # The installed tool, started from its entry and from a terminal, on an X
  # server of its own.
  add_test(NAME packaging.starts_from_entry
    COMMAND sh ${PROJECT_SOURCE_DIR}/packaging/tests/start_from_entry.sh
            ${_root}/plain/${CMAKE_INSTALL_DATADIR}/applications/kemrith.desktop
            ${_root}/plain/${KEMRITH_PROGRAM_DIR}/${_kemrith_exe}
            "${_root}/with blank/${CMAKE_INSTALL_BINDIR}/${_kemrith_exe}")
  math(EXPR _wait_limit "30 * ${KEMRITH_TEST_TIME_SCALE}")
  set_tests_properties(packaging.starts_from_entry PROPERTIES
    FIXTURES_REQUIRED kemrith_installed RESOURCE_LOCK kemrith_install_root LABELS gui
    ENVIRONMENT KEMRITH_WAIT_LIMIT=${_wait_limit})
  # The package as a packager makes and checks it: lintian, its contents,
  # and a purge in a scratch root; skipped only without lintian. Packages are
  # made from the builds with Debian's flags, not from sanitizer or debug
  # builds.
  if(KEMRITH_DEBIAN_BUILD_FLAGS)
    add_test(NAME packaging.debian_package
      COMMAND sh ${PROJECT_SOURCE_DIR}/packaging/tests/debian_package_test.sh
              ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR} ${PROJECT_VERSION})
    set_tests_properties(packaging.debian_package PROPERTIES
      RESOURCE_LOCK kemrith_install_root SKIP_RETURN_CODE 77)
  endif()
  # The README's requirements and install instructions, tried, and the facts
  # it and the manual pages give; its install writes the build's
  # install_manifest.txt, as the other installs do.
  add_test(NAME packaging.readme
    COMMAND sh ${PROJECT_SOURCE_DIR}/packaging/tests/readme_test.sh
            ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR} ${KEMRITH_UDEV_RULES_DIR})
  set_tests_properties(packaging.readme PROPERTIES RESOURCE_LOCK kemrith_install_root)
  add_test(NAME packaging.postinst_udev
    COMMAND sh ${PROJECT_SOURCE_DIR}/packaging/tests/postinst_test.sh ${PROJECT_SOURCE_DIR})
  # The rule ./scripts/run copies for a development build, in scratch roots.
  add_test(NAME packaging.run_udev_rule
    COMMAND sh ${PROJECT_SOURCE_DIR}/packaging/tests/run_udev_rule_test.sh ${PROJECT_SOURCE_DIR})
endif()
