// The time services under several zones, given as POSIX TZ strings so that
// no tzdata is needed.

#include "platform/storage/system_time.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

constexpr int64_t kJanuary15Noon2024Utc = 1705320000;
constexpr int64_t kJuly1Noon2024Utc = 1719835200;

TEST(SystemTime, StandardOffsetAndStandardTimeInSeveralZones) {
  struct Case {
    const char* tz;
    int32_t offset;
    int64_t julyNoon;    // 2024-07-01 12:00 local, taken as standard time
    int64_t januaryNoon; // 2024-01-15 12:00 local, taken as standard time
  };
  const Case cases[] = {
      {"UTC0", 0, kJuly1Noon2024Utc, kJanuary15Noon2024Utc},
      // One hour east with summer time in force in July: 12:00 is 11:00 UTC,
      // not the true instant 10:00.
      {"CET-1CEST,M3.5.0,M10.5.0/3", 3600, kJuly1Noon2024Utc - 3600, kJanuary15Noon2024Utc - 3600},
      {"EST5EDT,M3.2.0,M11.1.0", -18000, kJuly1Noon2024Utc + 18000, kJanuary15Noon2024Utc + 18000},
      // Southern hemisphere: summer time in January.
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", 36000, kJuly1Noon2024Utc - 36000,
       kJanuary15Noon2024Utc - 36000},
      {"IST-5:30", 19800, kJuly1Noon2024Utc - 19800, kJanuary15Noon2024Utc - 19800},
      {"<-03>3", -10800, kJuly1Noon2024Utc + 10800, kJanuary15Noon2024Utc + 10800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tz);
    test_support::ScopedTimeZone zone(c.tz);
    for (int64_t now : {kJanuary15Noon2024Utc, kJuly1Noon2024Utc}) {
      platform::SetUtcNowForTesting([now] { return now; });
      EXPECT_EQ(platform::LocalStandardOffsetSeconds(), c.offset) << "now " << now;
    }
    platform::SetUtcNowForTesting(nullptr);
    EXPECT_EQ(platform::LocalStandardOffsetSeconds(), c.offset) << "this year";
    EXPECT_EQ(platform::LocalStandardTimeToSeconds(2024, 6, 1, 12, 0, 0), c.julyNoon);
    EXPECT_EQ(platform::LocalStandardTimeToSeconds(2024, 0, 15, 12, 0, 0), c.januaryNoon);
  }
}

// The real clock, as the one read: glibc's time() reads the coarse clock,
// which may still show the second before at a second's turn.
int64_t RealtimeSeconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

TEST(SystemTime, NowCanBeReplacedAndRestored) {
  const int64_t before = RealtimeSeconds();
  const int64_t now = platform::UtcNowSeconds();
  EXPECT_GE(now, before);
  EXPECT_LE(now, RealtimeSeconds());
  platform::SetUtcNowForTesting([] { return int64_t(4294967295); });
  EXPECT_EQ(platform::UtcNowSeconds(), 4294967295);
  platform::SetUtcNowForTesting(nullptr);
  EXPECT_GE(platform::UtcNowSeconds(), before);
}

}  // namespace
