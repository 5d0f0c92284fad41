# Warnings and the sanitizer builds that ./scripts/test runs.
set(KEMRITH_SANITIZE "" CACHE STRING "Sanitizers to build with: empty, address (with undefined) or thread")
set_property(CACHE KEMRITH_SANITIZE PROPERTY STRINGS "" address thread)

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

# A room's static library: sources, public include root is the project root.
function(kemrith_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE kemrith_warnings)
endfunction()
