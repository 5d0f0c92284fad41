#include "pages/time_clock.h"

#include <ctime>
#include <string>
#include <vector>

namespace {

// The weekday of another day of the same month, from a known one.
int WeekdayOf(int day, const ClockFields& known) {
  return ((known.weekday + day - known.day) % 7 + 7) % 7;
}

// The last Sunday on or before `lastDay`.
int LastSundayUpTo(int lastDay, const ClockFields& t) {
  return lastDay - WeekdayOf(lastDay, t);
}

// Days of the months in which the added hour can cross midnight.
int DaysInDaylightMonth(int month) {
  return (month == 4 || month == 6 || month == 9) ? 30 : 31;
}

// Each conversion of a printf format as its length modifiers and conversion
// letter; flags, width and precision do not change what argument it takes.
// A '*' or a '$' keeps its conversion whole, so that it never matches a plain one.
std::vector<std::string> Conversions(std::string_view format) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (++i < format.size() && format[i] == '%') continue;
    const std::size_t start = i;
    bool whole = false;
    while (i < format.size() && std::string_view("-+ #0'123456789.*$").find(format[i]) !=
                                    std::string_view::npos) {
      if (format[i] == '*' || format[i] == '$') whole = true;
      ++i;
    }
    const std::size_t lengthStart = i;
    while (i < format.size() && std::string_view("hlLqjzt").find(format[i]) != std::string_view::npos)
      ++i;
    if (i >= format.size()) {
      out.emplace_back("%");  // a conversion cut off at the end
      break;
    }
    const std::size_t from = whole ? start : lengthStart;
    out.emplace_back(format.substr(from, i + 1 - from));
  }
  return out;
}

}  // namespace

bool InRecorderDaylight(const ClockFields& t) {
  switch (t.month) {
    case 5: case 6: case 7: case 8: case 9:
      return true;
    case 4: {
      const int start = t.year >= 1987 ? 1 + (7 - WeekdayOf(1, t)) % 7 : LastSundayUpTo(30, t);
      return t.day > start || (t.day == start && t.hour >= 2);
    }
    case 10: {
      const int end = LastSundayUpTo(31, t);
      return t.day < end || (t.day == end && t.hour < 2);
    }
    default:
      return false;
  }
}

std::optional<ClockFields> RecorderClockShown(int64_t clock, int32_t utcOffset, int32_t dstFlag) {
  int64_t t = clock + static_cast<int64_t>(utcOffset);
  if (t < 0) t = 0;
  const std::time_t seconds = static_cast<std::time_t>(t);
  std::tm tm{};
  if (gmtime_r(&seconds, &tm) == nullptr) return std::nullopt;
  ClockFields f{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                tm.tm_min,         tm.tm_sec,     tm.tm_wday};
  if (dstFlag != 0 && InRecorderDaylight(f)) {
    if (++f.hour == 24) {
      f.hour = 0;
      f.weekday = (f.weekday + 1) % 7;
      if (++f.day > DaysInDaylightMonth(f.month)) {
        f.day = 1;
        ++f.month;
      }
    }
  }
  if (f.year <= 1970) return std::nullopt;
  return f;
}

const char* EnglishMonthAbbreviation(int month) {
  static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return month >= 1 && month <= 12 ? kMonths[month - 1] : "---";
}

bool SameFormatConversions(std::string_view english, std::string_view translated) {
  return Conversions(english) == Conversions(translated);
}
