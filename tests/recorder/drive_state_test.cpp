// What each event and each answer does to the state of a drive: the table
// walked without threads, a step at a time, with the drive's place in the
// table, its connection and its next retry after each step; and who counts
// as the same recorder.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "recorder/drive_state.h"
#include "recorder/drive_table.h"
#include "tests/support/emulated_recorder.h"

namespace {

using S = DriveState;
using E = DriveEvent;
using A = DriveAction;
using Clock = std::chrono::steady_clock;

// Marks a step after which the drive has no retry waiting; the walk test checks it against
// NextRetry returning an empty optional.
constexpr int kNone = -1;

// One event given to drive 'E' and everything expected right after it: the state it ends in, the
// action the row asks for, whether the drive table still holds the letter, whether the drive has a
// connection, and when its next retry falls.
struct Step {
  // Added to the walk's start time before the event goes to Apply, so every time in a walk is an
  // offset from one shared start.
  int at;  // seconds from the walk's start
  E event;
  // Checked twice: against the row Apply returns and against StateOf, so the row and the stored
  // state must agree.
  S state;  // after it
  A action;
  bool inTable;
  // Only says whether the connection number is nonzero; whether the number changed is worked out
  // from the action and the step before.
  bool connected;
  // An offset from the walk's start, not a delay from this step. In the not-ready walk, a failed
  // read at 2 s gives 6 (4 s later) and one at 6 s gives 14 (8 s later).
  int retryAt;  // the next retry, in seconds from the start; kNone
};

// One life of a drive. Its text goes into SCOPED_TRACE, so a failure names the walk as well as the
// step.
struct Walk {
  const char* what;
  std::vector<Step> steps;
};

// Each walk starts from a new storage, table and state set, so no walk depends on another. The
// tables expect retry delays of 2, 4, 8, 16 and then 30 s: 0→2, 2→6, 6→14, 14→30, 30→60, with no
// retry after the fifth. An event with no row (kMedium while kNotReady) changes neither the state
// nor the retry. While a drive is let go it keeps its connection number, and a kRejoin picks up
// that same number.
const Walk kWalks[] = {
    {"plugged in alone: connected once read; busy for a moment, still connected; pulled out",
     {{0, E::kArrived, S::kNotRead, A::kConnect, true, true, kNone},
      {0, E::kMedium, S::kNotRead, A::kRead, true, true, kNone},
      {0, E::kIdentityRead, S::kConnected, A::kNone, true, true, kNone},
      {5, E::kStillThere, S::kConnected, A::kAskWho, true, true, kNone},
      {5, E::kIdentityUnread, S::kConnected, A::kNone, true, true, kNone},
      {9, E::kIdentityRead, S::kConnected, A::kNone, true, true, kNone},
      {9, E::kArrived, S::kConnected, A::kNone, true, true, kNone},
      {20, E::kGone, S::kNoRecorder, A::kDisconnect, false, false, kNone}}},
    {"another recorder in the place of the connected one: entered again",
     {{0, E::kArrived, S::kNotRead, A::kConnect, true, true, kNone},
      {0, E::kMedium, S::kNotRead, A::kRead, true, true, kNone},
      {0, E::kIdentityRead, S::kConnected, A::kNone, true, true, kNone},
      {3, E::kOtherIdentity, S::kNoRecorder, A::kEnterAgain, false, false, kNone},
      {3, E::kArrived, S::kNotRead, A::kConnect, true, true, kNone}}},
    {"beside another recorder: it stands by, never tried again",
     {{0, E::kArrivedBeside, S::kStandingBy, A::kNone, true, false, kNone},
      {1, E::kStillThere, S::kStandingBy, A::kNone, true, false, kNone},
      {2, E::kRetryDue, S::kStandingBy, A::kNone, true, false, kNone},
      {3, E::kGone, S::kNoRecorder, A::kDisconnect, false, false, kNone}}},
    {"not ready at its connect: tried after 2, 4, 8, 16 and 30 s, INQUIRY first, then no "
     "more; an event connects it",
     {{0, E::kArrived, S::kNotRead, A::kConnect, true, true, kNone},
      {0, E::kMedium, S::kNotRead, A::kRead, true, true, kNone},
      {0, E::kIdentityUnread, S::kNotReady, A::kNone, true, false, 2},
      {1, E::kMedium, S::kNotReady, A::kNone, true, false, 2},  // no row: nothing changes
      {2, E::kRetryDue, S::kNotReady, A::kRecheck, true, false, kNone},
      {2, E::kStillThere, S::kNotRead, A::kConnect, true, true, kNone},
      {2, E::kMedium, S::kNotRead, A::kRead, true, true, kNone},
      {2, E::kIdentityUnread, S::kNotReady, A::kNone, true, false, 6},
      {6, E::kRetryDue, S::kNotReady, A::kRecheck, true, false, kNone},
      {6, E::kStillThere, S::kNotRead, A::kConnect, true, true, kNone},
      {6, E::kIdentityUnread, S::kNotReady, A::kNone, true, false, 14},
      {14, E::kRetryDue, S::kNotReady, A::kRecheck, true, false, kNone},
      {14, E::kStillThere, S::kNotRead, A::kConnect, true, true, kNone},
      {14, E::kIdentityUnread, S::kNotReady, A::kNone, true, false, 30},
      {30, E::kRetryDue, S::kNotReady, A::kRecheck, true, false, kNone},
      {30, E::kStillThere, S::kNotRead, A::kConnect, true, true, kNone},
      {30, E::kIdentityUnread, S::kNotReady, A::kNone, true, false, 60},
      {60, E::kRetryDue, S::kNotReady, A::kRecheck, true, false, kNone},
      {60, E::kStillThere, S::kNotRead, A::kConnect, true, true, kNone},
      {60, E::kIdentityUnread, S::kNotReady, A::kNone, true, false, kNone},
      {100, E::kStillThere, S::kNotRead, A::kConnect, true, true, kNone},
      {100, E::kMedium, S::kNotRead, A::kRead, true, true, kNone},
      {100, E::kIdentityRead, S::kConnected, A::kNone, true, true, kNone}}},
    {"not ready at its connect, then a drive that is no recorder under its letter: the "
     "retry's INQUIRY finds it gone",
     {{0, E::kArrived, S::kNotRead, A::kConnect, true, true, kNone},
      {0, E::kMedium, S::kNotRead, A::kRead, true, true, kNone},
      {0, E::kIdentityUnread, S::kNotReady, A::kNone, true, false, 2},
      {2, E::kRetryDue, S::kNotReady, A::kRecheck, true, false, kNone},
      {2, E::kGone, S::kNoRecorder, A::kDisconnect, false, false, kNone}}},
    {"timed out while connected: let go with its connection; tried again, INQUIRY first; the "
     "same recorder takes its connection up again",
     {{0, E::kArrived, S::kNotRead, A::kConnect, true, true, kNone},
      {0, E::kMedium, S::kNotRead, A::kRead, true, true, kNone},
      {0, E::kIdentityRead, S::kConnected, A::kNone, true, true, kNone},
      {10, E::kTimedOut, S::kLetGo, A::kTellLetGo, true, true, 12},
      {12, E::kRetryDue, S::kLetGo, A::kRecheck, true, true, kNone},
      {12, E::kTimedOut, S::kLetGo, A::kNone, true, true, 16},
      {16, E::kRetryDue, S::kLetGo, A::kRecheck, true, true, kNone},
      {16, E::kStillThere, S::kRejoining, A::kRejoin, true, true, kNone},
      {16, E::kMedium, S::kRejoining, A::kRead, true, true, kNone},
      {16, E::kIdentityUnread, S::kLetGo, A::kNone, true, true, 24},
      {20, E::kStillThere, S::kRejoining, A::kRejoin, true, true, 24},  // an event's re-check
      {20, E::kMedium, S::kRejoining, A::kRead, true, true, 24},
      {20, E::kIdentityRead, S::kConnected, A::kNone, true, true, kNone}}},
    {"let go; each try reads who answers and times out further on in its read: five tries in "
     "all, then one for each event; a whole read ends the tries, and the next time-out starts "
     "them anew",
     {{0, E::kArrived, S::kNotRead, A::kConnect, true, true, kNone},
      {0, E::kMedium, S::kNotRead, A::kRead, true, true, kNone},
      {0, E::kIdentityRead, S::kConnected, A::kNone, true, true, kNone},
      {0, E::kTimedOut, S::kLetGo, A::kTellLetGo, true, true, 2},
      {2, E::kRetryDue, S::kLetGo, A::kRecheck, true, true, kNone},
      {2, E::kStillThere, S::kRejoining, A::kRejoin, true, true, kNone},
      {2, E::kIdentityRead, S::kConnected, A::kNone, true, true, kNone},
      {2, E::kTimedOut, S::kLetGo, A::kTellLetGo, true, true, 6},
      {6, E::kRetryDue, S::kLetGo, A::kRecheck, true, true, kNone},
      {6, E::kStillThere, S::kRejoining, A::kRejoin, true, true, kNone},
      {6, E::kIdentityRead, S::kConnected, A::kNone, true, true, kNone},
      {6, E::kTimedOut, S::kLetGo, A::kTellLetGo, true, true, 14},
      {14, E::kRetryDue, S::kLetGo, A::kRecheck, true, true, kNone},
      {14, E::kStillThere, S::kRejoining, A::kRejoin, true, true, kNone},
      {14, E::kIdentityRead, S::kConnected, A::kNone, true, true, kNone},
      {14, E::kTimedOut, S::kLetGo, A::kTellLetGo, true, true, 30},
      {30, E::kRetryDue, S::kLetGo, A::kRecheck, true, true, kNone},
      {30, E::kStillThere, S::kRejoining, A::kRejoin, true, true, kNone},
      {30, E::kIdentityRead, S::kConnected, A::kNone, true, true, kNone},
      {30, E::kTimedOut, S::kLetGo, A::kTellLetGo, true, true, 60},
      {60, E::kRetryDue, S::kLetGo, A::kRecheck, true, true, kNone},
      {60, E::kStillThere, S::kRejoining, A::kRejoin, true, true, kNone},
      {60, E::kIdentityRead, S::kConnected, A::kNone, true, true, kNone},
      {60, E::kTimedOut, S::kLetGo, A::kTellLetGo, true, true, kNone},
      {61, E::kRecordRead, S::kLetGo, A::kNone, true, true, kNone},  // of before it, come late
      {100, E::kStillThere, S::kRejoining, A::kRejoin, true, true, kNone},  // an event's re-check
      {100, E::kIdentityRead, S::kConnected, A::kNone, true, true, kNone},
      {100, E::kTimedOut, S::kLetGo, A::kTellLetGo, true, true, kNone},
      {200, E::kStillThere, S::kRejoining, A::kRejoin, true, true, kNone},
      {200, E::kMedium, S::kRejoining, A::kRead, true, true, kNone},
      {200, E::kIdentityRead, S::kConnected, A::kNone, true, true, kNone},
      {200, E::kRecordRead, S::kConnected, A::kNone, true, true, kNone},
      {300, E::kTimedOut, S::kLetGo, A::kTellLetGo, true, true, 302}}},
    {"let go, then another recorder read there: the connection ends, the other is entered",
     {{0, E::kArrived, S::kNotRead, A::kConnect, true, true, kNone},
      {0, E::kMedium, S::kNotRead, A::kRead, true, true, kNone},
      {0, E::kIdentityRead, S::kConnected, A::kNone, true, true, kNone},
      {1, E::kTimedOut, S::kLetGo, A::kTellLetGo, true, true, 3},
      {3, E::kRetryDue, S::kLetGo, A::kRecheck, true, true, kNone},
      {3, E::kStillThere, S::kRejoining, A::kRejoin, true, true, kNone},
      {3, E::kMedium, S::kRejoining, A::kRead, true, true, kNone},
      {3, E::kOtherIdentity, S::kNoRecorder, A::kEnterAgain, false, false, kNone},
      {3, E::kArrived, S::kNotRead, A::kConnect, true, true, kNone}}},
    {"let go, then removed: the connection ends",
     {{0, E::kArrived, S::kNotRead, A::kConnect, true, true, kNone},
      {0, E::kMedium, S::kNotRead, A::kRead, true, true, kNone},
      {0, E::kIdentityRead, S::kConnected, A::kNone, true, true, kNone},
      {1, E::kTimedOut, S::kLetGo, A::kTellLetGo, true, true, 3},
      {2, E::kGone, S::kNoRecorder, A::kDisconnect, false, false, kNone}}},
    {"standing by, its re-check timed out: tried again, it stands by again",
     {{0, E::kArrivedBeside, S::kStandingBy, A::kNone, true, false, kNone},
      {1, E::kTimedOut, S::kUnanswering, A::kDisconnect, false, false, 3},
      {3, E::kRetryDue, S::kUnanswering, A::kAskAgain, false, false, kNone},
      {3, E::kArrivedBeside, S::kStandingBy, A::kNone, true, false, kNone}}},
    {"its first INQUIRY timed out: tried again as a failed connect is",
     {{0, E::kTimedOut, S::kUnanswering, A::kNone, false, false, 2},
      {2, E::kRetryDue, S::kUnanswering, A::kAskAgain, false, false, kNone},
      {2, E::kArrived, S::kNotRead, A::kConnect, true, true, kNone},
      {2, E::kMedium, S::kNotRead, A::kRead, true, true, kNone},
      {2, E::kIdentityRead, S::kConnected, A::kNone, true, true, kNone}}},
    {"timed out while connecting, then gone: no more tries",
     {{0, E::kArrived, S::kNotRead, A::kConnect, true, true, kNone},
      {0, E::kTimedOut, S::kUnanswering, A::kDisconnect, false, false, 2},
      {2, E::kRetryDue, S::kUnanswering, A::kAskAgain, false, false, kNone},
      {2, E::kGone, S::kNoRecorder, A::kNone, false, false, kNone}}},
    {"no card: told once, looked for again by each re-check, read once it is in",
     {{0, E::kArrived, S::kNotRead, A::kConnect, true, true, kNone},
      {0, E::kNoMedium, S::kNoCard, A::kTellNoCard, true, false, kNone},
      {4, E::kStillThere, S::kNoCard, A::kConnect, true, true, kNone},
      {4, E::kNoMedium, S::kNoCard, A::kNone, true, false, kNone},
      {8, E::kStillThere, S::kNoCard, A::kConnect, true, true, kNone},
      {8, E::kMedium, S::kNotRead, A::kRead, true, true, kNone},
      {8, E::kIdentityRead, S::kConnected, A::kNone, true, true, kNone},
      {9, E::kNoMedium, S::kNoCard, A::kTellNoCard, true, false, kNone}}},
};

// Replays every walk one step at a time, with no threads, and after each step checks the row, the
// stored state, the table, the connection and the retry time.
TEST(DriveStates, EachEventOfADrivesLife) {
  for (const Walk& walk : kWalks) {
    SCOPED_TRACE(walk.what);
    // The emulated storage has a recorder under 'E', the only letter the walks use; the table and
    // the states are built over it.
    test_support::EmulatedStorage storage;
    storage.AddRecorder('E');
    DriveTable table(storage);
    DriveStates drives(table);
    const Clock::time_point start = Clock::now();
    // The connection number seen after the last step; it starts at 0, which stands for no
    // connection.
    uint16_t connection = 0;
    int n = 0;
    for (const Step& step : walk.steps) {
      // The step number counts from 1, so it matches where the step sits in its walk's list.
      SCOPED_TRACE("step " + std::to_string(++n) + ": " + DriveEventName(step.event));
      const DriveTransition row =
          drives.Apply('E', step.event, start + std::chrono::seconds(step.at));
      // The names are compared as std::string, because EXPECT_EQ on two const char* would compare
      // the pointers and not the text.
      EXPECT_EQ(DriveStateName(row.to), std::string(DriveStateName(step.state)));
      EXPECT_EQ(DriveStateName(drives.StateOf('E')), std::string(DriveStateName(step.state)));
      EXPECT_EQ(row.action, step.action);
      EXPECT_EQ(table.Contains('E'), step.inTable);
      const uint16_t now = drives.ConnectionOf('E');
      EXPECT_EQ(now != 0, step.connected);
      // A connect must give a number other than the one before. After a disconnect the number
      // before is 0, so any nonzero number passes.
      if (step.action == A::kConnect) {
        EXPECT_NE(now, connection) << "a connect is a new connection";
      } else if (step.connected) {
        EXPECT_EQ(now, connection) << "the connection goes on";
      }
      // Stored even when it is 0, so the next step is compared with what the drive really holds.
      connection = now;
      const std::optional<Clock::time_point> retry = drives.NextRetry('E');
      // ASSERT rather than EXPECT, so *retry is never read when it is empty. A failure here ends
      // the whole test, and the walks after it are not run.
      ASSERT_EQ(retry.has_value(), step.retryAt != kNone);
      if (retry) {
        EXPECT_EQ(*retry, start + std::chrono::seconds(step.retryAt));
      }
    }
  }
}

// A retry comes due once, at its time and not before; a connected recorder
// has none.
TEST(DriveStates, ARetryIsTakenOnceWhenItIsDue) {
  // Two drives: 'E' ends not ready with a retry at 2 s, and 'F' ends connected with none.
  test_support::EmulatedStorage storage;
  storage.AddRecorder('E');
  storage.AddRecorder('F');
  DriveTable table(storage);
  DriveStates drives(table);
  const Clock::time_point start = Clock::now();
  for (const E event : {E::kArrived, E::kMedium, E::kIdentityUnread}) {
    drives.Apply('E', event, start);
  }
  for (const E event : {E::kArrived, E::kMedium, E::kIdentityRead}) {
    drives.Apply('F', event, start);
  }
  // 1999 ms is one millisecond short of the 2 s retry, so nothing is due yet.
  EXPECT_TRUE(drives.TakeDueRetries(start + std::chrono::milliseconds(1999)).empty());
  // At exactly 2 s only 'E' comes back. The due time is included, so a retry is due at its own
  // time.
  EXPECT_EQ(drives.TakeDueRetries(start + std::chrono::seconds(2)), std::vector<uint8_t>{'E'});
  // An hour later nothing is returned: taking a retry removes it, so it never fires a second time.
  EXPECT_TRUE(drives.TakeDueRetries(start + std::chrono::hours(1)).empty());
  EXPECT_FALSE(drives.NextRetry('F'));
}

// Every row is the only one of its state and event, and leads to a state
// that keeps the promises of its action. A retry asks INQUIRY before
// anything else, and a time-out has a row in every state: a command can
// time out in each.
TEST(DriveStates, EachStateAndEventHaveOneRow) {
  // seen holds every (from, event) pair met so far. insert().second is false for a pair already
  // there, which marks a second row.
  std::set<std::pair<S, E>> seen;
  std::set<S> timeOuts;
  for (const DriveTransition& row : DriveTransitions()) {
    SCOPED_TRACE(std::string(DriveStateName(row.from)) + ", " + DriveEventName(row.event));
    EXPECT_TRUE(seen.insert({row.from, row.event}).second) << "a second row";
    // An action that talks to the drive must lead to a state the drive table holds.
    if (row.action == A::kConnect || row.action == A::kRejoin || row.action == A::kRead) {
      EXPECT_TRUE(InDriveTable(row.to));
    }
    // Letting go of a recorder or entering it again must leave a state with no connection.
    if (row.action == A::kDisconnect || row.action == A::kEnterAgain) {
      EXPECT_FALSE(HoldsConnection(row.to));
    }
    if (row.event == E::kRetryDue) {
      EXPECT_TRUE(row.action == A::kRecheck || row.action == A::kAskAgain)
          << "a retry asks INQUIRY first";
    }
    // Collects each state that has a time-out row; the loop below needs all of them to be there.
    if (row.event == E::kTimedOut) timeOuts.insert(row.from);
  }
  // The nine states are listed by hand. A new state must be added here, or its time-out row goes
  // unchecked.
  for (const S state : {S::kNoRecorder, S::kStandingBy, S::kNotRead, S::kConnected, S::kNotReady,
                        S::kNoCard, S::kUnanswering, S::kLetGo, S::kRejoining}) {
    EXPECT_TRUE(timeOuts.count(state)) << "no row for a time-out in " << DriveStateName(state);
  }
  // Nothing is ever sent to a drive once its retries and events are over:
  // no row leaves a connected recorder on its own.
  for (const DriveTransition& row : DriveTransitions()) {
    // A connected drive has no retry row, so once connected it is only acted on because of events.
    if (row.from == S::kConnected) {
      EXPECT_NE(row.event, E::kRetryDue);
    }
  }
}

// Builds a record for 'E' whose only part read is the identity. It sets byte 0, copies the model
// name and the firmware text to their offsets, and sets the length byte apart from the text, so
// the two can disagree. The pairs in `more` overwrite single bytes last. The text lengths are not
// checked against the fields, so callers pass short texts.
DeviceRecord Identity(uint8_t byte0, const std::string& model, uint8_t firmwareLength,
                      const std::string& firmware,
                      std::vector<std::pair<size_t, uint8_t>> more = {}) {
  DeviceRecord record = MakeClearedRecord('E');
  record.partsRead = PART_IDENTITY;
  record.identity[0] = byte0;
  std::copy(model.begin(), model.end(), record.identity + kModelNameOffset);
  record.identity[kFirmwareLengthOffset] = firmwareLength;
  std::copy(firmware.begin(), firmware.end(), record.identity + kFirmwareTextOffset);
  for (const auto& [at, value] : more) record.identity[at] = value;
  return record;
}

// The same recorder is the same model name and firmware text, as the banner
// shows them: byte 0 and the bytes past either text are not read by the tool.
TEST(DriveStates, TheSameRecorderIsTheSameModelNameAndFirmwareText) {
  // The identity that the connection's first Identify takes as its recorder; each case then
  // compares another record with it.
  const DeviceRecord first = Identity(0, "TM-5190", 4, "1.02");
  const struct Case {
    const char* what;
    DeviceRecord again;
    E event;
  } cases[] = {
      {"all 32 bytes alike", first, E::kIdentityRead},
      {"byte 0 differs", Identity(0x5A, "TM-5190", 4, "1.02"), E::kIdentityRead},
      {"a byte past the model name's zero", Identity(0, "TM-5190", 4, "1.02", {{12, 0x33}}),
       E::kIdentityRead},
      {"a byte past the firmware text", Identity(0, "TM-5190", 4, "1.02", {{25, 0x44}}),
       E::kIdentityRead},
      {"a firmware length past the field", Identity(0, "TM-5190", 200, "1.02"),
       E::kIdentityRead},
      {"another model name", Identity(0, "TM-5073", 4, "1.02"), E::kOtherIdentity},
      {"another firmware text", Identity(0, "TM-5190", 4, "1.03"), E::kOtherIdentity},
      {"a shorter firmware text", Identity(0, "TM-5190", 3, "1.02"), E::kOtherIdentity},
      {"not read", MakeClearedRecord('E'), E::kIdentityUnread},
  };
  // Each case uses fresh drive states. Arrived and then Medium bring 'E' to where its identity can
  // be read. The first Identify of a connection is expected to give kIdentityRead; the second then
  // shows whether c.again counts as the same recorder.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::EmulatedStorage storage;
    storage.AddRecorder('E');
    DriveTable table(storage);
    DriveStates drives(table);
    for (const E event : {E::kArrived, E::kMedium}) drives.Apply('E', event, Clock::now());
    ASSERT_EQ(drives.Identify('E', first), E::kIdentityRead) << "the connection's first";
    EXPECT_EQ(DriveEventName(drives.Identify('E', c.again)),
              std::string(DriveEventName(c.event)));
  }
}

}  // namespace
