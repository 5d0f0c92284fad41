# Run by `cmake --install` (and so by cpack) before it installs a file
# (KEMRITH_FOLDERS_STEP "before") and after the last one ("after"): writes
# KEMRITH_FOLDERS_LIST, the folders this install made, deepest first, so that
# its removal takes them away with the files of install_manifest.txt. A
# folder that was there before is not named, unless the last install from
# this build folder made it and is still there (a file it installed lies in
# it): an install over an install made it all the same. The folders are named
# where they were made, with DESTDIR in front (install_manifest.txt leaves
# DESTDIR out).
# In: KEMRITH_FOLDERS_STEP, KEMRITH_FOLDERS_LIST, KEMRITH_MANIFEST (the last
# install's install_manifest.txt), KEMRITH_INSTALL_DIRS (every folder the
# install puts a file into, relative to the prefix or absolute);
# CMAKE_INSTALL_PREFIX and DESTDIR from the install.
cmake_policy(VERSION 3.25)  # the install script sets none; scoped to this file
if(KEMRITH_FOLDERS_STEP STREQUAL "before")
  # Relative ones count from the working directory, as for the install.
  set(_kemrith_destdir "")
  if(NOT "$ENV{DESTDIR}" STREQUAL "")
    get_filename_component(_kemrith_destdir "$ENV{DESTDIR}" ABSOLUTE)
  endif()
  set(_kemrith_previous_folders "")
  set(_kemrith_previous_files "")
  if(EXISTS "${KEMRITH_FOLDERS_LIST}" AND EXISTS "${KEMRITH_MANIFEST}")
    file(STRINGS "${KEMRITH_FOLDERS_LIST}" _kemrith_previous_folders)
    file(STRINGS "${KEMRITH_MANIFEST}" _kemrith_manifest)
    foreach(_kemrith_file IN LISTS _kemrith_manifest)
      if(EXISTS "${_kemrith_destdir}${_kemrith_file}")
        list(APPEND _kemrith_previous_files "${_kemrith_destdir}${_kemrith_file}")
      endif()
    endforeach()
  endif()
  get_filename_component(_kemrith_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
  set(_kemrith_new_folders "")
  foreach(_kemrith_dir IN LISTS KEMRITH_INSTALL_DIRS)
    get_filename_component(_kemrith_dir "${_kemrith_dir}" ABSOLUTE BASE_DIR "${_kemrith_prefix}")
    # Up from the folder to the first one that was there before.
    while(NOT _kemrith_dir STREQUAL "/" AND NOT _kemrith_dir STREQUAL "")
      set(_kemrith_made "${_kemrith_destdir}${_kemrith_dir}")
      if(EXISTS "${_kemrith_made}")
        set(_kemrith_ours FALSE)
        if(_kemrith_made IN_LIST _kemrith_previous_folders)
          foreach(_kemrith_file IN LISTS _kemrith_previous_files)
            string(FIND "${_kemrith_file}" "${_kemrith_made}/" _kemrith_at)
            if(_kemrith_at EQUAL 0)
              set(_kemrith_ours TRUE)
              break()
            endif()
          endforeach()
        endif()
        if(NOT _kemrith_ours)
          break()
        endif()
      endif()
      list(APPEND _kemrith_new_folders "${_kemrith_made}")
      get_filename_component(_kemrith_dir "${_kemrith_dir}" DIRECTORY)
    endwhile()
  endforeach()
elseif(KEMRITH_FOLDERS_STEP STREQUAL "after")
  set(_kemrith_made_folders "")
  foreach(_kemrith_made IN LISTS _kemrith_new_folders)
    if(IS_DIRECTORY "${_kemrith_made}")
      list(APPEND _kemrith_made_folders "${_kemrith_made}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _kemrith_made_folders)
  # A folder sorts after every folder that holds it.
  list(SORT _kemrith_made_folders ORDER DESCENDING)
  list(JOIN _kemrith_made_folders "\n" _kemrith_text)
  if(_kemrith_made_folders)
    string(APPEND _kemrith_text "\n")
  endif()
  file(WRITE "${KEMRITH_FOLDERS_LIST}" "${_kemrith_text}")
endif()
