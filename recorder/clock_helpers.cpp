/*
 * Derives the recorder's time values from the platform clock: the start of the UTC week, a
 * wxDateTime's broken-down fields read as local standard time, and the standard offset.
 */
#include "recorder/clock_helpers.h"

#include <ctime>

#include "platform/storage/system_time.h"

namespace {
constexpr int64_t kSecondsPerDay = 86400;
// 1970-01-01 was a Thursday: day 0 counts as weekday 4 (Sunday = 0).
constexpr int64_t kEpochWeekday = 4;

// Rounds toward negative infinity: FloorDiv(-1, 86400) has q = 0 and remainder -1 with differing
// signs, so gives -1.
int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
}  // namespace

int64_t WeekStartUtc() {
  const int64_t now = platform::UtcNowSeconds();
  const int64_t day = FloorDiv(now, kSecondsPerDay);
  // Kept in 0..6 even for negative days: day 3 (a Sunday) gives (3 + 4) % 7 = 0.
  const int64_t weekday = ((day + kEpochWeekday) % 7 + 7) % 7;
  return (day - weekday) * kSecondsPerDay;
}

int64_t DateTimeToTime(const wxDateTime& dateTime, const wxDateTime::TimeZone& zone) {
  const wxDateTime::Tm tm = dateTime.GetTm(zone);
  return platform::LocalStandardTimeToSeconds(tm.year, static_cast<int>(tm.mon), tm.mday,
                                              tm.hour, tm.min, tm.sec);
}

int64_t CurrentTimeAsLocalStandard() {
  const wxDateTime now(static_cast<time_t>(platform::UtcNowSeconds()));
  return DateTimeToTime(now);
}

int32_t LocalUtcOffset() {
  return platform::LocalStandardOffsetSeconds();
}
