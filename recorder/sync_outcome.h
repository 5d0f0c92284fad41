#pragma once
// What became of each part a sync writes, and the one rule that makes the
// sync's SyncResult of them (the answer an EditAccount takes).
//
//   a part's outcome | how it comes about                   | its share
//   -----------------+--------------------------------------+--------------
//   kNotSent         | the sync does not write it           | nothing
//   kSent            | written and taken, not read back     | kUnconfirmed
//                    |   (or sent and never answered: a     |
//                    |   time-out)                          |
//   kRefused         | the recorder did not take the write, | kRefused
//                    |   or it could not be sent at all     |
//                    |   (the link had let the recorder go) |
//   kReadBack        | the re-read holds what was written   | kConfirmed
//   kNotKept         | the re-read holds other values       | kNotKept
//
// The sync's result is the worst share among its parts: refused over not
// kept, over unconfirmed, over confirmed. A refusal stands whatever is read
// afterwards, and so does a part once read back other than it was written.
//
// Holding what was written means: of the settings, the bytes the sending
// page sets from its controls (a recorder may keep values of its own in the
// others); of a schedule packet, its slots; of the clock, the time written
// moved on by the time since, which only the device module can judge, for
// it alone knows when the write went out (ClockWrites, below). A schedule
// with a packet whose slots this connection could not read is not sent: its
// packets are refused.

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "recorder/device_record.h"
#include "recorder/schedule_codec.h"
#include "recorder/sync_account.h"

enum class PartOutcome : uint8_t {
  kNotSent = 0,
  kSent,
  kRefused,
  kReadBack,
  kNotKept,
};

// One sync's parts: the clock, the settings and each schedule packet.
struct SyncOutcome {
  PartOutcome clock = PartOutcome::kNotSent;
  PartOutcome settings = PartOutcome::kNotSent;
  std::array<PartOutcome, kMaxSchedulePackets> packets{};  // by packet index

  // The part a write carries (a DevicePart; a packet's by its index); null
  // for no part a sync writes.
  PartOutcome* Of(uint8_t part, uint8_t packetIndex);
  // Whether the sync had a schedule to send, sent or not.
  bool HasSchedule() const;

  // The whole sync's result, for the page that sent it.
  SyncResult Result() const;
  // Its packets' alone, for the schedule's account.
  SyncResult ScheduleResult() const;
};

// The recorder did not take the part's write.
void Refuse(PartOutcome& part);
// A re-read read the part back; `held`: as it was written.
void ReadBack(PartOutcome& part, bool held);

// The clocks the device module wrote whose syncs' re-reads have not come yet.
class ClockWrites {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  // How far a clock read back may lie from the time written moved on by the
  // time since: the recorder counts whole seconds, and the written time was
  // cut to a whole second.
  static constexpr std::chrono::seconds kTolerance{2};

  // The recorder took the clock `written` of a sync: the command went out at
  // `sent` and came back at `answered`. Forgotten for a write no sync made.
  void Remember(const DeviceRecord& written, TimePoint sent, TimePoint answered);
  // Whether the clock in `read`, read between `from` and `to`, is the one
  // that sync wrote moved on by the time since; forgets that write. True when
  // the sync wrote no clock, and when the clock was not read (the bridge
  // tells that from the parts read).
  bool Kept(const DeviceRecord& read, TimePoint from, TimePoint to);
  // The drive's connection ended: no re-read of its writes will come.
  void Forget(uint8_t letter);

 private:
  struct Write {
    uint8_t letter;
    uint8_t syncTag;
    uint32_t written;
    TimePoint sent;
    TimePoint answered;
  };
  std::vector<Write> m_writes;  // oldest first
};
