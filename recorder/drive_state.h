#pragma once
// What the device module knows of the recorder behind each drive letter: one
// state per letter, and one table of what each event and each answer of the
// recorder does to it. The device module finds the event (it sends the
// INQUIRY, the medium test, the identity read; the bridge tells it when a
// read went to its end) and carries out the row's action; everything else a
// row implies (the drive's entry in the table, its connection, its retries)
// follows here, so that none of it can get out of step with the state.
//
// A recorder that is only busy for a moment is still the recorder it was:
// an identity that cannot be read is no other identity, and a command that
// timed out is no removal. Only another identity read back, a removal, or
// the drive gone ends a connection.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "recorder/device_record.h"

class DriveTable;

enum class DriveState : uint8_t {
  kNoRecorder,   // out of the table: no recorder answers there, or none was seen
  kStandingBy,   // in the table, never connected: it holds the four data files, or
                 // another recorder without them was there first
  kNotRead,      // connected; who answers is not read yet (its first full read is due)
  kConnected,    // connected, with the identity its recorder answered
  kNotReady,     // in the table; its connect could not read who answers: it is
                 // connected again by the next event, rescan or retry
  kNoCard,       // in the table; connected without a card in it, which was told
                 // once: it is connected again by the next event or rescan
  kUnanswering,  // out of the table; a command to it timed out while it held no
                 // connection: it is asked again by the next arrival or retry
  kLetGo,        // in the table; connected, and a command to it timed out: the
                 // link let it go rather than wait out a time-out for every
                 // command. Its connection waits for it: nothing is sent to it
                 // but INQUIRY, at the next event, rescan or retry
  kRejoining,    // in the table; the recorder let go answers INQUIRY again: its
                 // medium test and full read say whether it is the one let go
};

enum class DriveEvent : uint8_t {
  kArrived,         // it answers INQUIRY as the recorder, the only one without data files
  kArrivedBeside,   // it answers as a recorder, but holds the data files or another
                    // recorder without them is in the table
  kStillThere,      // a re-check (an event's or a retry's): it still answers INQUIRY as
                    // the recorder
  kGone,            // it no longer answers as a recorder (a re-check, a failed medium test)
  kMedium,          // the medium test of its connect passed
  kNoMedium,        // a medium test failed, and it still answers as the recorder
  kIdentityRead,    // its identity was read: the connection's first, or the same recorder
  kOtherIdentity,   // the identity read names another recorder than the connection's
  kIdentityUnread,  // its identity could not be read, the read's retries spent
  kTimedOut,        // a command to it got no answer within its time-out
  kRetryDue,        // the link's own retry after a failed connect or a time-out
  kRecordRead,      // the bridge took the connection's whole record: a read, the connect's
                    // or a sync's, went to its end with every command answered
};

// What the device module does on a transition.
enum class DriveAction : uint8_t {
  kNone,
  kConnect,     // MSG_CONNECT for a new connection: its medium test comes next
  kRead,        // MSG_CONNECTED and the connection's first full read
  kAskWho,      // read the identity: is the connected recorder still the one?
  kAskAgain,    // INQUIRY, taken as an arrival: does a recorder answer there again?
  kRecheck,     // INQUIRY, taken as a re-check: does the recorder still answer there?
  kRejoin,      // MSG_CONNECT for the connection that waits: its medium test comes next
  kDisconnect,  // MSG_DISCONNECTED (for a drive without data files)
  kTellNoCard,  // MSG_NO_SD_CARD
  kTellLetGo,   // MSG_LET_GO: the recorder is not removed, and what the user set waits for it
  kEnterAgain,  // MSG_DISCONNECTED, then entered again as an arrival: another recorder is there
};

struct DriveTransition {
  DriveState from;
  DriveEvent event;
  DriveState to;
  DriveAction action;
};

// Every row; an event a state has no row for changes nothing.
std::span<const DriveTransition> DriveTransitions();
DriveTransition NextDriveState(DriveState state, DriveEvent event);

// The states whose drive has an entry in the DriveTable.
bool InDriveTable(DriveState state);
// The states that hold a connection: what is written or read for it. A
// drive without a card holds one only while its connect waits for the medium
// test; a connection let go holds its number and identity for its recorder.
bool HoldsConnection(DriveState state);
// Whether the drive's recorder is sent what is written or read for its
// connection: not while the link has let it go.
bool Reachable(DriveState state);

const char* DriveStateName(DriveState state);
const char* DriveEventName(DriveEvent event);

// The link's own tries after a failed connect or a time-out, while the drive
// stays and no event comes: the pause before each, counted from the failure
// before it. A recorder initialising its card may answer "becoming ready"
// for several seconds after it is plugged in; five tries reach a minute.
// They are five in all until the recorder's whole record is read or the
// drive goes: a try that reads who answers and then times out further on in
// its read is one of them, or a recorder that never answers for one packet
// would be tried every 2 s without end.
inline constexpr std::chrono::seconds kConnectRetryPauses[] = {
    std::chrono::seconds(2), std::chrono::seconds(4), std::chrono::seconds(8),
    std::chrono::seconds(16), std::chrono::seconds(30)};

// The worker's own record of every drive letter: its state and what goes
// with it. No lock: only the device module's worker uses it.
class DriveStates {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  explicit DriveStates(DriveTable& table) : m_table(table) {}

  // The row of the drive's state and `event`, carried out but for its
  // action, which is returned for the device module to do: the drive enters
  // or leaves the table, a connection starts or ends, a retry is due
  // `kConnectRetryPauses` after the failure or none is left.
  DriveTransition Apply(uint8_t letter, DriveEvent event, TimePoint now);

  DriveState StateOf(uint8_t letter) const;
  // The drive's connection number; 0 for none.
  uint16_t ConnectionOf(uint8_t letter) const;

  // What an identity read (`read.partsRead`) says of the drive's recorder:
  // the first of its connection is remembered. The same recorder is the same
  // model name and firmware text, as the banner shows them: the bytes the
  // tool never reads do not count.
  DriveEvent Identify(uint8_t letter, const DeviceRecord& read);

  // The identity check of a sync before its first write: whether sync `tag`
  // was checked on this connection already, and what was found (true: the
  // recorder there is the connection's; false: it could not be asked).
  std::optional<bool> CheckedSync(uint8_t letter, uint8_t tag) const;
  void CheckSync(uint8_t letter, uint8_t tag, bool same);
  // The sync's last write went: the next sync asks who answers again.
  void EndSync(uint8_t letter);

  // A connect of the drive failed, or a command to it timed out, and its
  // tries have not ended since: that was told already.
  bool FailedSinceRead(uint8_t letter) const;

  // The drives whose retry is due at `now`, which is taken for each.
  std::vector<uint8_t> TakeDueRetries(TimePoint now);
  // Whether a retry is waiting (tests; the module's idle look).
  std::optional<TimePoint> NextRetry(uint8_t letter) const;

 private:
  struct Drive {
    DriveState state = DriveState::kNoRecorder;
    uint16_t connection = 0;
    std::optional<DeviceRecord> identified;  // the read that gave the connection's identity
    uint8_t checkedSync = 0;  // 0: none
    bool checkedSame = false;
    uint8_t retriesSpent = 0;
    std::optional<TimePoint> retryAt;
  };

  Drive& At(uint8_t letter) { return m_drives[letter]; }
  void EndConnection(Drive& drive);

  DriveTable& m_table;
  std::map<uint8_t, Drive> m_drives;
  uint16_t m_lastConnection = 0;
};
