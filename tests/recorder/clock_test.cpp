// The clock helpers under several time zones, with "now" injected.

#include <gtest/gtest.h>

#include <wx/datetime.h>

#include "recorder/clock_helpers.h"
#include "tests/recorder/recorder_test_support.h"

namespace {

using recorder_test::ScopedNow;
using recorder_test::ScopedTimeZone;

constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char* kUsEastern = "EST5EDT,M3.2.0,M11.1.0";
constexpr const char* kSydney = "AEST-10AEDT,M10.1.0,M4.1.0/3";

constexpr int64_t kSunday20240512 = 1715472000;           // 00:00:00 UTC
constexpr int64_t kWednesday20240515At10 = 1715767200;    // 10:00:00 UTC
constexpr int64_t kJuly1st2024 = 1719792000;              // 00:00:00 UTC
constexpr int64_t kJanuary15th2024 = 1705276800;          // 00:00:00 UTC

TEST(ClockHelpers, WeekStartIsTheLatestSundayMidnightUtc) {
  struct Case {
    int64_t now;
    int64_t weekStart;
  } cases[] = {
      {kWednesday20240515At10, kSunday20240512},
      {kSunday20240512, kSunday20240512},                 // exactly Sunday 00:00
      {kSunday20240512 - 1, kSunday20240512 - 7 * 86400},  // Saturday 23:59:59
      {kSunday20240512 + 7 * 86400 - 1, kSunday20240512},
      {0, -4 * 86400},  // 1970-01-01 was a Thursday
  };
  for (const Case& c : cases) {
    ScopedNow now(c.now);
    EXPECT_EQ(WeekStartUtc(), c.weekStart) << "now " << c.now;
  }
}

TEST(ClockHelpers, LocalUtcOffsetLeavesDaylightSavingOut) {
  struct Case {
    const char* tz;
    int64_t now;
    int32_t offset;
  } cases[] = {
      {"UTC0", kJuly1st2024, 0},
      {"XXX-1", kJuly1st2024, 3600},   // a bias of -60 minutes
      {"EST5", kJuly1st2024, -18000},  // a bias of 300 minutes
      {kCentralEurope, kJuly1st2024, 3600},
      {kCentralEurope, kJanuary15th2024, 3600},
      {kUsEastern, kJuly1st2024, -18000},
      {kSydney, kJanuary15th2024, 36000},
      {"IST-5:30", kJuly1st2024, 19800},
  };
  for (const Case& c : cases) {
    ScopedTimeZone zone(c.tz);
    ScopedNow now(c.now);
    EXPECT_EQ(LocalUtcOffset(), c.offset) << c.tz;
  }
}

TEST(ClockHelpers, DateTimeToTimeCountsTheWallClockAsStandardTime) {
  struct Case {
    const char* tz;
    int year;
    wxDateTime::Month month;
    int day;
    int hour;
    int64_t expected;
  } cases[] = {
      {"UTC0", 2024, wxDateTime::Jul, 1, 12, kJuly1st2024 + 12 * 3600},
      // Daylight saving in force: 11:00 UTC, not the true instant 10:00 UTC.
      {kCentralEurope, 2024, wxDateTime::Jul, 1, 12, kJuly1st2024 + 11 * 3600},
      {kCentralEurope, 2024, wxDateTime::Jan, 15, 12, kJanuary15th2024 + 11 * 3600},
      {kUsEastern, 2024, wxDateTime::Jul, 1, 12, kJuly1st2024 + 17 * 3600},
      {"JST-9", 2024, wxDateTime::Jul, 1, 12, kJuly1st2024 + 3 * 3600},
      // Southern summer: daylight saving in January.
      {kSydney, 2024, wxDateTime::Jan, 15, 12, kJanuary15th2024 + 2 * 3600},
  };
  for (const Case& c : cases) {
    ScopedTimeZone zone(c.tz);
    const wxDateTime picked(static_cast<wxDateTime::wxDateTime_t>(c.day), c.month, c.year,
                            static_cast<wxDateTime::wxDateTime_t>(c.hour), 0, 0);
    EXPECT_EQ(DateTimeToTime(picked), c.expected) << c.tz << " " << c.year << "-" << c.month;
  }
}

TEST(ClockHelpers, CurrentTimeIsTheWallClockAsStandardTime) {
  ScopedTimeZone zone(kCentralEurope);
  ScopedNow now(kJuly1st2024 + 10 * 3600);  // 12:00 CEST
  EXPECT_EQ(CurrentTimeAsLocalStandard(), kJuly1st2024 + 11 * 3600);
}

}  // namespace
