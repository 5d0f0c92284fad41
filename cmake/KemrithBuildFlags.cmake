# The compiler's warnings, the sanitizers, Debian's build flags and the rooms'
# libraries, as the settings of cmake/KemrithOptions.cmake ask for them.

add_library(kemrith_warnings INTERFACE)
target_compile_options(kemrith_warnings INTERFACE -Wall -Wextra)
if(KEMRITH_WERROR)
  target_compile_options(kemrith_warnings INTERFACE -Werror)
endif()

if(KEMRITH_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(KEMRITH_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# How many times longer the tests wait before they call a run hung: the
# sanitizer builds are that much slower (tests/support/wait_limit.h).
if(KEMRITH_SANITIZE STREQUAL "address")
  set(KEMRITH_TEST_TIME_SCALE 4)
elseif(KEMRITH_SANITIZE STREQUAL "thread")
  set(KEMRITH_TEST_TIME_SCALE 6)
else()
  set(KEMRITH_TEST_TIME_SCALE 1)
endif()

# Debian's build flags for the optimised builds a package is made from:
# dpkg-buildflags with all hardening on (fortify, stack protector, relro,
# bind now), as a Debian build gets them. Left out: -g and -O, which the build
# type sets, and the file-prefix maps, which would keep debuggers from finding
# the sources of a developer's build. Debug and sanitizer builds keep their
# own flags: fortify needs optimisation, and the sanitizers replace the very
# functions it checks.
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

# A room's static library: sources, public include root is the project root.
function(kemrith_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE kemrith_warnings)
endfunction()
