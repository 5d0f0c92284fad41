#pragma once
// Time services behind the recorder's clock helpers.

#include <cstdint>
#include <functional>

namespace platform {

// Seconds since 1970-01-01 00:00:00 UTC, whole seconds.
int64_t UtcNowSeconds();
// Tests replace "now"; an empty function restores the system clock.
void SetUtcNowForTesting(std::function<int64_t()> now);

// The local offset east of UTC in seconds, without daylight saving.
int32_t LocalStandardOffsetSeconds();

// The UTC count of a local wall-clock time taken as standard time: the
// fields counted as UTC, less LocalStandardOffsetSeconds(). month is 0-based,
// year the full year.
int64_t LocalStandardTimeToSeconds(int year, int month, int day, int hour, int minute, int second);

}  // namespace platform
