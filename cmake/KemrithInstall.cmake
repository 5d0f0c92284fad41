# Installing Kemrith the way a Linux desktop expects it, and its Debian package.
#   cmake --install <build> [--prefix DIR]     cpack -G DEB (in <build>)
# The tool looks for its catalogs in ./lang of its working directory, so they
# go to <datadir>/kemrith/lang/<code>/<code>.mo and the desktop entry starts the
# tool in <datadir>/kemrith. The udev rule is installed by platform/storage.

get_target_property(_kemrith_exe kemrith OUTPUT_NAME)
if(NOT _kemrith_exe)
  set(_kemrith_exe kemrith)
endif()
set(KEMRITH_INSTALL_HOME ${CMAKE_INSTALL_DATADIR}/kemrith)

# Setup goes beside the tool; the tool itself is installed by app/.
install(TARGETS setup RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

foreach(_mo IN LISTS KEMRITH_CATALOG_FILES)
  get_filename_component(_code ${_mo} NAME_WE)
  install(FILES ${_mo} DESTINATION ${KEMRITH_INSTALL_HOME}/lang/${_code})
endforeach()

install(FILES ${KEMRITH_ICON_SVG}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME kemrith.svg)

# Written at install time: a package is installed under another prefix than
# the configured one, and the entry names absolute paths.
install(CODE "
  set(KEMRITH_DESKTOP_IN \"${PROJECT_SOURCE_DIR}/packaging/kemrith.desktop.in\")
  set(KEMRITH_DESKTOP_OUT \"${PROJECT_BINARY_DIR}/packaging/kemrith.desktop\")
  set(KEMRITH_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(KEMRITH_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  set(KEMRITH_EXE_NAME \"${_kemrith_exe}\")
  set(KEMRITH_ICON_NAME kemrith)
  include(\"${PROJECT_SOURCE_DIR}/packaging/desktop_entry.cmake\")
")

set(CPACK_PACKAGE_NAME kemrith)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kemrith developers")
set(CPACK_PACKAGE_CONTACT "Kemrith maintainers <maintainers@kemrith.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "settings tool for a USB car and security video recorder")
set(CPACK_PACKAGE_DESCRIPTION
  "Kemrith configures a small car and security video recorder attached over USB as a removable drive: its clock, its settings or ready-made profiles, and its weekly recording schedule. A udev rule lets the user at the seat open the recorder. Setup (kemrith-setup) picks a language and runs the installer package.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS udev)
set(CPACK_GENERATOR DEB)
include(CPack)

if(KEMRITH_BUILD_TESTS)
  # Installs into scratch folders and checks what a desktop finds there.
  set(_root ${PROJECT_BINARY_DIR}/packaging/install-test)
  add_test(NAME packaging.install
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DROOT=${_root}
            -DBINDIR=${CMAKE_INSTALL_BINDIR} -DDATADIR=${CMAKE_INSTALL_DATADIR}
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
  # The installed tool, started from its entry on an X server of its own.
  add_test(NAME packaging.starts_from_entry
    COMMAND sh ${PROJECT_SOURCE_DIR}/packaging/tests/start_from_entry.sh
            ${_root}/plain/${CMAKE_INSTALL_DATADIR}/applications/kemrith.desktop)
  math(EXPR _wait_limit "30 * ${KEMRITH_TEST_TIME_SCALE}")
  set_tests_properties(packaging.starts_from_entry PROPERTIES
    FIXTURES_REQUIRED kemrith_installed RESOURCE_LOCK kemrith_install_root LABELS gui
    ENVIRONMENT KEMRITH_WAIT_LIMIT=${_wait_limit})
endif()
