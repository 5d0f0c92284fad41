# Every setting a configure takes (-D...), with its default.

option(KEMRITH_BUILD_TESTS "Build the test suites" ON)
option(KEMRITH_BUILD_BENCH "Build the benchmarks" ON)
option(KEMRITH_WERROR "Treat compiler warnings as errors (./scripts/test builds with it)" OFF)

# The sanitizer builds that ./scripts/test runs.
set(KEMRITH_SANITIZE "" CACHE STRING "Sanitizers to build with: empty, address (with undefined) or thread")
set_property(CACHE KEMRITH_SANITIZE PROPERTY STRINGS "" address thread)

# libFuzzer targets of the parsers that read what others wrote: built only by
# a configure of their own with clang++ (./scripts/test, fuzz stage).
option(KEMRITH_FUZZ "Build the fuzz targets (clang, libFuzzer)" OFF)

# Debian's build flags and hardening, by default for the optimised builds a
# package is made from (cmake/KemrithBuildFlags.cmake); debug and sanitizer
# builds keep their own flags.
find_program(KEMRITH_DPKG_BUILDFLAGS dpkg-buildflags)
set(_kemrith_flags_default OFF)
if(KEMRITH_DPKG_BUILDFLAGS AND NOT KEMRITH_SANITIZE AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(_kemrith_flags_default ON)
endif()
option(KEMRITH_DEBIAN_BUILD_FLAGS "Build with Debian's build flags and hardening (dpkg-buildflags)"
       ${_kemrith_flags_default})

# On: every text of the tool is in every catalog, and kemrith.pot is what the
# sources give. Off (while texts are being written) the check wants only valid
# and fully translated entries.
option(KEMRITH_STRICT_CATALOGS "Want every message of kemrith.pot in every catalog" ON)

set(KEMRITH_WEB_ADDRESS "https://www.tolvi.example/" CACHE STRING
    "The maker's web address shown on the banner and opened by a click on it")

# Lets the logged-in user reach a TOLVI recorder's whole disk (and only that).
set(KEMRITH_UDEV_RULES_DIR "lib/udev/rules.d"
  CACHE STRING "Where the udev rule is installed (relative to the prefix, or absolute)")
