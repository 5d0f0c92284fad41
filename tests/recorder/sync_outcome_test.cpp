// A sync's outcome per part: how a part's outcome moves, the one rule that
// makes the sync's result of its parts, and the clock's check by the time
// since its write, each as a table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recorder/sync_outcome.h"

namespace {

using P = PartOutcome;
using R = SyncResult;

// Gives readable failure output; "?" covers any value outside the enum.
std::string Name(R result) {
  switch (result) {
    case R::kNone: return "none";
    case R::kConfirmed: return "confirmed";
    case R::kRefused: return "refused";
    case R::kUnconfirmed: return "unconfirmed";
    case R::kNotKept: return "not kept";
  }
  return "?";
}

// ReadBack(part, held): kSent or kReadBack go to kReadBack if held, otherwise to kNotKept.
// kNotKept, kRefused and kNotSent stay put. Refuse moves every part in the table that was sent to
// kRefused.
TEST(SyncOutcome, APartMovesByWhatTheRecorderDoes) {
  enum class Then { kRefuse, kHeld, kOther };
  struct Case {
    P from;
    Then then;
    P to;
  };
  const Case cases[] = {
      {P::kSent, Then::kHeld, P::kReadBack},
      {P::kSent, Then::kOther, P::kNotKept},
      {P::kSent, Then::kRefuse, P::kRefused},
      {P::kReadBack, Then::kHeld, P::kReadBack},
      // read back again, now otherwise (a later packet's re-read)
      {P::kReadBack, Then::kOther, P::kNotKept},
      {P::kReadBack, Then::kRefuse, P::kRefused},
      // once not kept, a later read as written does not save it
      {P::kNotKept, Then::kHeld, P::kNotKept},
      {P::kNotKept, Then::kRefuse, P::kRefused},
      // a refusal stands whatever is read afterwards
      {P::kRefused, Then::kHeld, P::kRefused},
      {P::kRefused, Then::kOther, P::kRefused},
      // what the sync did not write is not its to judge
      {P::kNotSent, Then::kHeld, P::kNotSent},
      {P::kNotSent, Then::kOther, P::kNotSent},
  };
  for (const Case& c : cases) {
    // The enum values are cast to int so the trace message can print them.
    SCOPED_TRACE(testing::Message() << "from " << int(c.from) << ", then " << int(c.then));
    P part = c.from;
    if (c.then == Then::kRefuse) {
      Refuse(part);
    } else {
      ReadBack(part, c.then == Then::kHeld);
    }
    EXPECT_EQ(int(part), int(c.to));
  }
}

// The table ranks refused above not kept, not kept above not read back (kSent), and that above
// read back; kNotSent parts are ignored. Result covers the clock, the settings and the packets.
// ScheduleResult covers the packets alone and is kConfirmed when none were sent.
TEST(SyncOutcome, TheWorstPartDecidesTheResult) {
  struct Case {
    const char* what;
    P clock;
    P settings;
    std::vector<P> packets;  // from packet 0 on; the rest not sent
    R result;
    R schedule;
  };
  const Case cases[] = {
      {"the clock, read back", P::kReadBack, P::kNotSent, {}, R::kConfirmed, R::kConfirmed},
      {"the clock, not read back", P::kSent, P::kNotSent, {}, R::kUnconfirmed, R::kConfirmed},
      {"the clock, not kept", P::kNotKept, P::kNotSent, {}, R::kNotKept, R::kConfirmed},
      {"the clock, refused", P::kRefused, P::kNotSent, {}, R::kRefused, R::kConfirmed},
      {"settings and week read back", P::kNotSent, P::kReadBack,
       {P::kReadBack, P::kReadBack, P::kReadBack}, R::kConfirmed, R::kConfirmed},
      {"settings read back, a packet not", P::kNotSent, P::kReadBack,
       {P::kReadBack, P::kSent, P::kReadBack}, R::kUnconfirmed, R::kUnconfirmed},
      {"not kept outweighs not read back", P::kNotSent, P::kSent,
       {P::kReadBack, P::kNotKept}, R::kNotKept, R::kNotKept},
      {"refused outweighs not kept", P::kNotSent, P::kNotKept, {P::kRefused},
       R::kRefused, R::kRefused},
      {"the settings refused, the week read back", P::kNotSent, P::kRefused,
       {P::kReadBack, P::kReadBack, P::kReadBack}, R::kRefused, R::kConfirmed},
      {"a week that could not be sent", P::kNotSent, P::kReadBack,
       {P::kRefused, P::kRefused, P::kRefused}, R::kRefused, R::kRefused},
      {"the last of eight packets not kept", P::kNotSent, P::kReadBack,
       {P::kReadBack, P::kReadBack, P::kReadBack, P::kReadBack, P::kReadBack, P::kReadBack,
        P::kReadBack, P::kNotKept},
       R::kNotKept, R::kNotKept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SyncOutcome outcome;
    outcome.clock = c.clock;
    outcome.settings = c.settings;
    // Packets past those listed keep their default, which the table treats as not sent.
    for (size_t i = 0; i < c.packets.size(); ++i) outcome.packets[i] = c.packets[i];
    EXPECT_EQ(Name(outcome.Result()), Name(c.result));
    EXPECT_EQ(Name(outcome.ScheduleResult()), Name(c.schedule));
    // Every listed packet was sent, so the schedule counts as present exactly when the list is
    // non-empty.
    EXPECT_EQ(outcome.HasSchedule(), !c.packets.empty());
  }
}

TEST(SyncOutcome, AFailedWriteNamesItsPart) {
  SyncOutcome outcome;
  // The index picks a packet only for PART_SCHEDULE_PACKET; the settings slot is returned for
  // index 5 all the same.
  EXPECT_EQ(outcome.Of(PART_CLOCK, 0), &outcome.clock);
  EXPECT_EQ(outcome.Of(PART_SETTINGS, 5), &outcome.settings);
  EXPECT_EQ(outcome.Of(PART_SCHEDULE_PACKET, 2), &outcome.packets[2]);
  EXPECT_EQ(outcome.Of(PART_IDENTITY, 0), nullptr) << "no sync writes the identity";
}

// The clock written at second 1000; the write went out at 0 ms and came back
// after `answered`, the re-read ran from `from` to `to`.
TEST(ClockWrites, TheClockReadBackIsTheOneWrittenMovedOnByTheTimeSince) {
  using ms = std::chrono::milliseconds;
  struct Case {
    const char* what;
    ms answered, from, to;
    int64_t read;
    bool kept;
  };
  // With a 100 ms write and a re-read at 200-300 ms, 999 through 1002 pass and 997 and 1003 fail.
  // A re-read 30 s later expects about 1030. A 4 s write widens the window so that both 999 and
  // 1006 pass, while 1060 still fails.
  const Case cases[] = {
      {"read at once", ms(100), ms(200), ms(300), 1000, true},
      {"moved on by the time since", ms(100), ms(30000), ms(30100), 1030, true},
      {"within the tolerance ahead", ms(100), ms(200), ms(300), 1002, true},
      {"within the tolerance behind", ms(100), ms(200), ms(300), 999, true},
      {"ahead by more", ms(100), ms(200), ms(300), 1003, false},
      {"behind by more", ms(100), ms(200), ms(300), 997, false},
      {"a slow write: set as the command arrived", ms(4000), ms(4100), ms(4200), 1006, true},
      {"a slow write: set as it answered", ms(4000), ms(4100), ms(4200), 999, true},
      {"a slow write, and not kept", ms(4000), ms(4100), ms(4200), 1060, false},
      {"the recorder's own clock, not moved on", ms(100), ms(30000), ms(30100), 1000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the differences from this default time point matter.
    const ClockWrites::TimePoint start{};
    ClockWrites writes;
    DeviceRecord written = MakeClearedRecord('E');
    written.syncTag = 7;
    written.clock = 1000;
    writes.Remember(written, start, start + c.answered);
    DeviceRecord read = written;
    read.partsRead = PART_CLOCK;
    read.clock = c.read;
    // A clock read far from the written one must not be called kept.
    EXPECT_EQ(writes.Kept(read, start + c.from, start + c.to), c.kept);
    // The check forgets the write it judged.
    EXPECT_TRUE(writes.Kept(read, start + c.from, start + c.to));
  }
}

// The written clock is judged only for a read from the same drive, carrying the same non-zero sync
// tag, with PART_CLOCK read. Every other read, and any read after Forget of its drive, counts as
// kept.
TEST(ClockWrites, OnlyTheSyncThatWroteAClockIsJudged) {
  const ClockWrites::TimePoint start{};
  DeviceRecord written = MakeClearedRecord('E');
  written.syncTag = 7;
  written.clock = 1000;
  DeviceRecord wrong = written;
  wrong.partsRead = PART_CLOCK;
  wrong.clock = 5000;
  struct Case {
    const char* what;
    uint8_t letter, tag, partsRead;
    bool forgetDrive;
    bool kept;
  };
  const Case cases[] = {
      {"the write judged", 'E', 7, PART_CLOCK, false, false},
      {"no sync's read", 'E', 0, PART_CLOCK, false, true},
      {"another sync's re-read", 'E', 8, PART_CLOCK, false, true},
      {"another drive's", 'F', 7, PART_CLOCK, false, true},
      {"its connection ended", 'E', 7, PART_CLOCK, true, true},
      {"the clock not read: the bridge's to tell", 'E', 7, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClockWrites writes;
    writes.Remember(written, start, start);
    DeviceRecord noSync = written;
    noSync.syncTag = 0;
    writes.Remember(noSync, start, start);  // no sync's: not kept for a re-read
    if (c.forgetDrive) writes.Forget('E');
    // Clock 5000 is far from the written 1000, so any read that does get judged fails.
    DeviceRecord read = wrong;
    read.driveLetter = c.letter;
    read.syncTag = c.tag;
    read.partsRead = c.partsRead;
    EXPECT_EQ(writes.Kept(read, start, start), c.kept);
  }
}

}  // namespace
