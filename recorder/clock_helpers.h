#pragma once
// The tool's time conventions: the recorder's clock counts the local
// wall-clock time as if it were standard time, and schedule packets carry the
// start of the current week.

#include <cstdint>

#include <wx/datetime.h>

// The latest Sunday 00:00:00 UTC at or before now.
int64_t WeekStartUtc();

// Seconds since 1970 of the date and time broken down in `zone` and taken as
// local standard time (daylight saving forced off). During daylight saving
// the result lies an hour after the true instant, so that the recorder, which
// adds the standard offset, shows the PC's wall-clock time.
int64_t DateTimeToTime(const wxDateTime& dateTime,
                       const wxDateTime::TimeZone& zone = wxDateTime::TimeZone(wxDateTime::Local));

// DateTimeToTime of the PC's current time (injectable through
// platform::SetUtcNowForTesting).
int64_t CurrentTimeAsLocalStandard();

// The PC's offset east of UTC in seconds, without daylight saving.
int32_t LocalUtcOffset();
