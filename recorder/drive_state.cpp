#include "recorder/drive_state.h"

#include <algorithm>
#include <iterator>

#include "recorder/dvr_info.h"
#include "recorder/drive_table.h"

namespace {

using S = DriveState;
using E = DriveEvent;
using A = DriveAction;

// What each event does to each state. A connection starts with kConnect and
// ends with any other row that leaves the drive in a state holding none
// (HoldsConnection), or tells that it ended; one let go waits, and kRejoin
// takes it up again.
constexpr DriveTransition kTransitions[] = {
    // A recorder plugged in: the only one without data files is connected.
    {S::kNoRecorder, E::kArrived, S::kNotRead, A::kConnect},
    {S::kNoRecorder, E::kArrivedBeside, S::kStandingBy, A::kNone},
    // Its first INQUIRY got no answer (a kernel resets a device that held a
    // command past its time-out, and sends no event when it is back): tried
    // again as a failed connect is.
    {S::kNoRecorder, E::kTimedOut, S::kUnanswering, A::kNone},

    // Never connected; a re-check asks only whether it is still there. One
    // that got no answer is tried again, and stands by again beside another.
    {S::kStandingBy, E::kStillThere, S::kStandingBy, A::kNone},
    {S::kStandingBy, E::kGone, S::kNoRecorder, A::kDisconnect},
    {S::kStandingBy, E::kTimedOut, S::kUnanswering, A::kDisconnect},

    // Connecting: the medium test, then the first full read says who it is.
    {S::kNotRead, E::kMedium, S::kNotRead, A::kRead},
    {S::kNotRead, E::kNoMedium, S::kNoCard, A::kTellNoCard},
    {S::kNotRead, E::kIdentityRead, S::kConnected, A::kNone},
    // Not known, not usable (the bridge says so); asked again once it may answer.
    {S::kNotRead, E::kIdentityUnread, S::kNotReady, A::kNone},
    {S::kNotRead, E::kStillThere, S::kNotRead, A::kNone},  // its read is on the way
    {S::kNotRead, E::kGone, S::kNoRecorder, A::kDisconnect},
    {S::kNotRead, E::kTimedOut, S::kUnanswering, A::kDisconnect},

    // Connected: a re-check and each sync's first write ask who answers.
    {S::kConnected, E::kStillThere, S::kConnected, A::kAskWho},
    {S::kConnected, E::kIdentityRead, S::kConnected, A::kNone},
    // Read to its end: the link's tries, if any were spent, are over.
    {S::kConnected, E::kRecordRead, S::kConnected, A::kNone},
    // Busy for a moment: still the same recorder. A write waiting on the
    // answer is refused, and the edit goes again with the next sync.
    {S::kConnected, E::kIdentityUnread, S::kConnected, A::kNone},
    // Put in place of the connected one: nothing of the first one's reaches it.
    {S::kConnected, E::kOtherIdentity, S::kNoRecorder, A::kEnterAgain},
    {S::kConnected, E::kNoMedium, S::kNoCard, A::kTellNoCard},
    {S::kConnected, E::kGone, S::kNoRecorder, A::kDisconnect},
    // A time-out, as NOT READY, is a transient answer, not a removal; but
    // every further command would wait out a time-out of its own. The link
    // lets it go: what the user set and the connection wait for it.
    {S::kConnected, E::kTimedOut, S::kLetGo, A::kTellLetGo},

    // Its connect failed: a recorder the user plugged in is connected once
    // it answers, and once it still answers INQUIRY as the recorder: the
    // drive under the letter may be another by now.
    {S::kNotReady, E::kStillThere, S::kNotRead, A::kConnect},
    {S::kNotReady, E::kRetryDue, S::kNotReady, A::kRecheck},
    {S::kNotReady, E::kGone, S::kNoRecorder, A::kDisconnect},
    {S::kNotReady, E::kTimedOut, S::kUnanswering, A::kDisconnect},

    // No card: told once; an event or rescan looks for one again.
    {S::kNoCard, E::kStillThere, S::kNoCard, A::kConnect},
    {S::kNoCard, E::kMedium, S::kNotRead, A::kRead},
    {S::kNoCard, E::kNoMedium, S::kNoCard, A::kNone},
    {S::kNoCard, E::kGone, S::kNoRecorder, A::kDisconnect},
    {S::kNoCard, E::kTimedOut, S::kUnanswering, A::kDisconnect},

    // Stopped answering while it held no connection: asked again as an arrival.
    {S::kUnanswering, E::kArrived, S::kNotRead, A::kConnect},
    {S::kUnanswering, E::kArrivedBeside, S::kStandingBy, A::kNone},
    {S::kUnanswering, E::kRetryDue, S::kUnanswering, A::kAskAgain},
    {S::kUnanswering, E::kGone, S::kNoRecorder, A::kNone},
    {S::kUnanswering, E::kTimedOut, S::kUnanswering, A::kNone},

    // Let go: it keeps its place in the table, so a recorder standing by
    // beside it stays standing by, and it is asked again as a re-check. Only
    // a removal, or another recorder read there, ends its connection.
    {S::kLetGo, E::kStillThere, S::kRejoining, A::kRejoin},
    {S::kLetGo, E::kRetryDue, S::kLetGo, A::kRecheck},
    {S::kLetGo, E::kGone, S::kNoRecorder, A::kDisconnect},
    {S::kLetGo, E::kTimedOut, S::kLetGo, A::kNone},

    // Answering again: the same recorder takes up its connection.
    {S::kRejoining, E::kMedium, S::kRejoining, A::kRead},
    {S::kRejoining, E::kNoMedium, S::kNoCard, A::kTellNoCard},
    {S::kRejoining, E::kIdentityRead, S::kConnected, A::kNone},
    {S::kRejoining, E::kOtherIdentity, S::kNoRecorder, A::kEnterAgain},
    // Not yet able to say who it is: it waits for the next try.
    {S::kRejoining, E::kIdentityUnread, S::kLetGo, A::kNone},
    {S::kRejoining, E::kStillThere, S::kRejoining, A::kNone},  // its read is on the way
    {S::kRejoining, E::kGone, S::kNoRecorder, A::kDisconnect},
    {S::kRejoining, E::kTimedOut, S::kLetGo, A::kNone},
};

bool EndsConnection(const DriveTransition& row) {
  return !HoldsConnection(row.to) || row.action == A::kDisconnect ||
         row.action == A::kTellNoCard || row.action == A::kEnterAgain;
}

// The states a failed connect or a time-out leaves a drive in that stays:
// the link tries it again on its own.
bool AwaitsRetry(DriveState state) {
  return state == S::kNotReady || state == S::kUnanswering || state == S::kLetGo;
}

// The states of a try under way: its failures still count.
bool Connecting(DriveState state) { return state == S::kNotRead || state == S::kRejoining; }

// Where the link's tries end: a whole read, or the drive in a state that
// holds no connection and awaits no retry (gone, standing by, without a
// card). A connection that read who answers and not yet all the rest is
// still a try: its time-out later in the read counts as one.
bool EndsTries(const DriveTransition& row) {
  return row.event == E::kRecordRead || !(HoldsConnection(row.to) || AwaitsRetry(row.to));
}

}  // namespace

std::span<const DriveTransition> DriveTransitions() { return kTransitions; }

namespace {
const DriveTransition* FindRow(DriveState state, DriveEvent event) {
  for (const DriveTransition& row : kTransitions) {
    if (row.from == state && row.event == event) return &row;
  }
  return nullptr;
}
}  // namespace

DriveTransition NextDriveState(DriveState state, DriveEvent event) {
  const DriveTransition* row = FindRow(state, event);
  return row != nullptr ? *row : DriveTransition{state, event, state, A::kNone};
}

bool InDriveTable(DriveState state) {
  return state != S::kNoRecorder && state != S::kUnanswering;
}

bool HoldsConnection(DriveState state) {
  return state == S::kNotRead || state == S::kConnected || state == S::kLetGo ||
         state == S::kRejoining;
}

bool Reachable(DriveState state) { return HoldsConnection(state) && state != S::kLetGo; }

const char* DriveStateName(DriveState state) {
  switch (state) {
    case S::kNoRecorder: return "no recorder";
    case S::kStandingBy: return "standing by";
    case S::kNotRead: return "not read";
    case S::kConnected: return "connected";
    case S::kNotReady: return "not ready";
    case S::kNoCard: return "no card";
    case S::kUnanswering: return "unanswering";
    case S::kLetGo: return "let go";
    case S::kRejoining: return "rejoining";
  }
  return "?";
}

const char* DriveEventName(DriveEvent event) {
  switch (event) {
    case E::kArrived: return "arrived";
    case E::kArrivedBeside: return "arrived beside";
    case E::kStillThere: return "still there";
    case E::kGone: return "gone";
    case E::kMedium: return "medium";
    case E::kNoMedium: return "no medium";
    case E::kIdentityRead: return "identity read";
    case E::kOtherIdentity: return "other identity";
    case E::kIdentityUnread: return "identity unread";
    case E::kTimedOut: return "timed out";
    case E::kRetryDue: return "retry due";
    case E::kRecordRead: return "record read";
  }
  return "?";
}

DriveTransition DriveStates::Apply(uint8_t letter, DriveEvent event, TimePoint now) {
  Drive& drive = At(letter);
  const DriveTransition* found = FindRow(drive.state, event);
  if (found == nullptr) return NextDriveState(drive.state, event);  // changes nothing
  const DriveTransition row = *found;
  drive.state = row.to;

  if (InDriveTable(row.to)) {
    if (!m_table.Contains(letter)) m_table.Add(letter);
  } else if (m_table.Contains(letter)) {
    m_table.Remove(letter);
  }

  if (row.action == A::kConnect) {
    // A new connection, also for a drive without a card: its medium test
    // comes with the connect.
    EndConnection(drive);
    m_lastConnection =
        static_cast<uint16_t>(m_lastConnection == UINT16_MAX ? 1 : m_lastConnection + 1);
    drive.connection = m_lastConnection;
  } else if (EndsConnection(row)) {
    EndConnection(drive);
  }

  if (event == E::kRetryDue) drive.retryAt.reset();
  if (AwaitsRetry(row.to) && event != E::kRetryDue) {
    // A failure: the next try, while any is left.
    drive.retryAt.reset();
    if (drive.retriesSpent < std::size(kConnectRetryPauses)) {
      drive.retryAt = now + kConnectRetryPauses[drive.retriesSpent];
      ++drive.retriesSpent;
    }
  } else if (!AwaitsRetry(row.to) && !Connecting(row.to)) {
    // Connected, standing by, gone or without a card: nothing to try again
    // now, and the next failure is a new series only once the tries end.
    drive.retryAt.reset();
    if (EndsTries(row)) drive.retriesSpent = 0;
  }
  return row;
}

void DriveStates::EndConnection(Drive& drive) {
  drive.connection = 0;
  drive.identified.reset();
  drive.checkedSync = 0;
  drive.checkedSame = false;
}

DriveState DriveStates::StateOf(uint8_t letter) const {
  const auto it = m_drives.find(letter);
  return it != m_drives.end() ? it->second.state : S::kNoRecorder;
}

uint16_t DriveStates::ConnectionOf(uint8_t letter) const {
  const auto it = m_drives.find(letter);
  return it != m_drives.end() ? it->second.connection : 0;
}

DriveEvent DriveStates::Identify(uint8_t letter, const DeviceRecord& read) {
  if (!(read.partsRead & PART_IDENTITY)) return E::kIdentityUnread;
  Drive& drive = At(letter);
  if (!drive.identified) {
    drive.identified = MakeClearedRecord(letter);
    std::copy_n(read.identity, kIdentitySize, drive.identified->identity);
    return E::kIdentityRead;
  }
  return SameRecorder(*drive.identified, read) ? E::kIdentityRead : E::kOtherIdentity;
}

std::optional<bool> DriveStates::CheckedSync(uint8_t letter, uint8_t tag) const {
  const auto it = m_drives.find(letter);
  if (it == m_drives.end() || it->second.checkedSync == 0 || it->second.checkedSync != tag)
    return std::nullopt;
  return it->second.checkedSame;
}

void DriveStates::CheckSync(uint8_t letter, uint8_t tag, bool same) {
  Drive& drive = At(letter);
  if (drive.state != S::kConnected) return;
  drive.checkedSync = tag;
  drive.checkedSame = same;
}

void DriveStates::EndSync(uint8_t letter) {
  const auto it = m_drives.find(letter);
  if (it == m_drives.end()) return;
  it->second.checkedSync = 0;
  it->second.checkedSame = false;
}

bool DriveStates::FailedSinceRead(uint8_t letter) const {
  const auto it = m_drives.find(letter);
  return it != m_drives.end() && it->second.retriesSpent > 0;
}

std::vector<uint8_t> DriveStates::TakeDueRetries(TimePoint now) {
  std::vector<uint8_t> due;
  for (auto& [letter, drive] : m_drives) {
    if (drive.retryAt && *drive.retryAt <= now) {
      drive.retryAt.reset();
      due.push_back(letter);
    }
  }
  return due;
}

std::optional<DriveStates::TimePoint> DriveStates::NextRetry(uint8_t letter) const {
  const auto it = m_drives.find(letter);
  return it != m_drives.end() ? it->second.retryAt : std::nullopt;
}
