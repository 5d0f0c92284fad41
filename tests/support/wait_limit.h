#pragma once
// How long a test waits for the event it needs before it counts as hung.
// Never the time the event is expected to take: a busy machine is slow, and
// the sanitizer builds run several times slower still, so the limit is long
// and scaled by the build (KEMRITH_TEST_TIME_SCALE, set by CMake).

#include <chrono>

#ifndef KEMRITH_TEST_TIME_SCALE
#define KEMRITH_TEST_TIME_SCALE 1
#endif

namespace test_support {

inline constexpr int kTimeScale = KEMRITH_TEST_TIME_SCALE;
inline constexpr std::chrono::seconds kWaitLimit{30 * kTimeScale};

}  // namespace test_support
