#include "platform/storage/system_time.h"

#include <ctime>
#include <mutex>

namespace platform {
namespace {

std::mutex g_nowLock;
std::function<int64_t()> g_now;  // empty: the system clock

std::tm LocalTime(time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

}  // namespace

int64_t UtcNowSeconds() {
  {
    std::lock_guard lock(g_nowLock);
    if (g_now) return g_now();
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

void SetUtcNowForTesting(std::function<int64_t()> now) {
  std::lock_guard lock(g_nowLock);
  g_now = std::move(now);
}

// The smaller offset of midwinter and midsummer is the standard one in either
// hemisphere. The global `timezone` would give it too, but reading it races
// with tzset() on other threads.
int32_t LocalStandardOffsetSeconds() {
  const std::tm today = LocalTime(time_t(UtcNowSeconds()));
  std::tm january{};
  january.tm_year = today.tm_year;
  january.tm_mday = 1;
  january.tm_hour = 12;
  std::tm july = january;
  july.tm_mon = 6;
  const long winter = LocalTime(timegm(&january)).tm_gmtoff;
  const long summer = LocalTime(timegm(&july)).tm_gmtoff;
  return int32_t(winter < summer ? winter : summer);
}

int64_t LocalStandardTimeToSeconds(int year, int month, int day, int hour, int minute,
                                   int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = 0;  // standard time, also while daylight saving is in force
  return int64_t(mktime(&local));
}

}  // namespace platform
