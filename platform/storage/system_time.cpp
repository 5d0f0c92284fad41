#include "platform/storage/system_time.h"

#include <ctime>
#include <mutex>

namespace platform {
namespace {

struct NowSource {
  std::mutex lock;
  std::function<int64_t()> now;  // empty: the system clock
};

// Never destroyed: a device worker left behind at exit may still ask the time.
NowSource& Now() {
  static auto* source = new NowSource;
  return *source;
}

std::tm LocalTime(time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

}  // namespace

int64_t UtcNowSeconds() {
  {
    NowSource& source = Now();
    std::lock_guard lock(source.lock);
    if (source.now) return source.now();
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

void SetUtcNowForTesting(std::function<int64_t()> now) {
  NowSource& source = Now();
  std::lock_guard lock(source.lock);
  source.now = std::move(now);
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

// From the fields and the standard offset, not mktime with the daylight flag
// 0: a zone whose database marks winter as the daylight time (Europe/Dublin,
// with IST as its standard time) would have mktime apply the summer offset.
// The same standard offset goes to the recorder with the clock, so the
// recorder shows these fields.
int64_t LocalStandardTimeToSeconds(int year, int month, int day, int hour, int minute,
                                   int second) {
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  return int64_t(timegm(&fields)) - LocalStandardOffsetSeconds();
}

}  // namespace platform
