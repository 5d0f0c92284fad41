#pragma once
// The recorder's clock as the date/time page shows it, and the check that
// keeps a catalogue's version of a number format safe to use. No window here.

#include <cstdint>
#include <optional>
#include <string_view>

// A broken-down time. month 1..12, weekday 0 (Sunday) .. 6.
struct ClockFields {
  int year;
  int month;
  int day;
  int hour;
  int minute;
  int second;
  int weekday;
};

// Whether the recorder counts `t` (its own wall-clock time, broken down as
// UTC) as daylight time: May to September, April from 02:00 of its first
// Sunday (its last Sunday up to 1986), October until 02:00 of its last Sunday.
bool InRecorderDaylight(const ClockFields& t);

// What the page shows for the recorder's clock: clock + utcOffset broken down
// as UTC, one hour later inside the daylight period when dstFlag is set.
// None for a time in 1970 or earlier (a negative sum counts as 0): the page
// then keeps what it shows.
std::optional<ClockFields> RecorderClockShown(int64_t clock, int32_t utcOffset, int32_t dstFlag);

// "Jan" .. "Dec" for month 1..12; the recorder's date is English in every
// language.
const char* EnglishMonthAbbreviation(int month);

// Whether `translated` has the same printf conversions as `english`, in the
// same order, so that it can be given the same arguments. A catalogue could
// otherwise turn "%02u" into "%s" and make the formatting read a number as a
// pointer.
bool SameFormatConversions(std::string_view english, std::string_view translated);
