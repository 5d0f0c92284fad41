// The clock helpers under several time zones, with "now" injected.

#include <gtest/gtest.h>

#include <wx/datetime.h>

#include <ctime>
#include <string>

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

// Real zone names from the time-zone database, not only POSIX strings: the
// database marks Dublin's winter (GMT) as its daylight time and IST as its
// standard time, and has half-hour and 45-minute offsets and a half-hour
// daylight shift. In each, the count sent is the wall clock taken as UTC
// less the standard offset sent beside it.
TEST(ClockHelpers, TheClockSentShowsTheWallClockInRealZones) {
  constexpr int64_t kJanuary1st2024Noon = 1704110400;  // 12:00:00 UTC
  constexpr int64_t kJuly1st2024Noon = 1719835200;     // 12:00:00 UTC
  constexpr int64_t kHour = 3600;
  struct Case {
    const char* zone;
    int64_t now;
    int32_t offset;  // LocalUtcOffset
    wxDateTime::Month month;
    int day, hour, minute;  // the wall clock at `now`
    int64_t clock;          // what the clock sync sends
  } cases[] = {
      {"Europe/Dublin", kJanuary1st2024Noon, 0, wxDateTime::Jan, 1, 12, 0, kJanuary1st2024Noon},
      {"Europe/Dublin", kJuly1st2024Noon, 0, wxDateTime::Jul, 1, 13, 0, kJuly1st2024Noon + kHour},
      {"Europe/London", kJanuary1st2024Noon, 0, wxDateTime::Jan, 1, 12, 0, kJanuary1st2024Noon},
      {"Europe/London", kJuly1st2024Noon, 0, wxDateTime::Jul, 1, 13, 0, kJuly1st2024Noon + kHour},
      // +10:30, and +11:00 in the southern summer.
      {"Australia/Lord_Howe", kJanuary1st2024Noon, 37800, wxDateTime::Jan, 1, 23, 0,
       kJanuary1st2024Noon + kHour / 2},
      {"Australia/Lord_Howe", kJuly1st2024Noon, 37800, wxDateTime::Jul, 1, 22, 30,
       kJuly1st2024Noon},
      // -3:30, and -2:30 in summer.
      {"America/St_Johns", kJanuary1st2024Noon, -12600, wxDateTime::Jan, 1, 8, 30,
       kJanuary1st2024Noon},
      {"America/St_Johns", kJuly1st2024Noon, -12600, wxDateTime::Jul, 1, 9, 30,
       kJuly1st2024Noon + kHour},
      {"Asia/Kathmandu", kJanuary1st2024Noon, 20700, wxDateTime::Jan, 1, 17, 45,
       kJanuary1st2024Noon},
      {"Asia/Kathmandu", kJuly1st2024Noon, 20700, wxDateTime::Jul, 1, 17, 45, kJuly1st2024Noon},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " at " + std::to_string(c.now));
    ScopedTimeZone zone(c.zone);
    ScopedNow now(c.now);
    EXPECT_EQ(LocalUtcOffset(), c.offset);
    EXPECT_EQ(CurrentTimeAsLocalStandard(), c.clock);
    // The same wall clock picked on the date/time page gives the same count.
    const wxDateTime picked(static_cast<wxDateTime::wxDateTime_t>(c.day), c.month, 2024,
                            static_cast<wxDateTime::wxDateTime_t>(c.hour),
                            static_cast<wxDateTime::wxDateTime_t>(c.minute), 0);
    EXPECT_EQ(DateTimeToTime(picked), c.clock);
    // The recorder adds the offset and shows the PC's wall clock.
    const time_t shown = static_cast<time_t>(c.clock + c.offset);
    std::tm fields{};
    gmtime_r(&shown, &fields);
    EXPECT_EQ(fields.tm_hour * 60 + fields.tm_min, c.hour * 60 + c.minute);
  }
}

TEST(ClockHelpers, CurrentTimeIsTheWallClockAsStandardTime) {
  ScopedTimeZone zone(kCentralEurope);
  ScopedNow now(kJuly1st2024 + 10 * 3600);  // 12:00 CEST
  EXPECT_EQ(CurrentTimeAsLocalStandard(), kJuly1st2024 + 11 * 3600);
}

}  // namespace
