# Debian's build flags for the optimised builds a package is made from:
# dpkg-buildflags with all hardening on (fortify, stack protector, relro,
# bind now), as a Debian build gets them. Left out: -g and -O, which the build
# type sets, and the file-prefix maps, which would keep debuggers from finding
# the sources of a developer's build. Debug and sanitizer builds keep their
# own flags: fortify needs optimisation, and the sanitizers replace the very
# functions it checks.
find_program(KEMRITH_DPKG_BUILDFLAGS dpkg-buildflags)
set(_kemrith_flags_default OFF)
if(KEMRITH_DPKG_BUILDFLAGS AND NOT KEMRITH_SANITIZE AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(_kemrith_flags_default ON)
endif()
option(KEMRITH_DEBIAN_BUILD_FLAGS "Build with Debian's build flags and hardening (dpkg-buildflags)"
       ${_kemrith_flags_default})

if(KEMRITH_DEBIAN_BUILD_FLAGS)
  if(NOT KEMRITH_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "KEMRITH_DEBIAN_BUILD_FLAGS needs dpkg-buildflags (package dpkg-dev)")
  endif()
  set(_kemrith_flags_env
    "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
    "DEB_CXXFLAGS_MAINT_STRIP=-g -O2")
  foreach(_kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env ${_kemrith_flags_env} ${KEMRITH_DPKG_BUILDFLAGS} --get ${_kind}
      OUTPUT_VARIABLE _flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${_kind} failed")
    endif()
    separate_arguments(_flags UNIX_COMMAND "${_flags}")
    if(_kind STREQUAL "LDFLAGS")
      add_link_options(${_flags})
    else()
      add_compile_options(${_flags})
    endif()
    message(STATUS "Debian ${_kind}: ${_flags}")
  endforeach()
endif()
