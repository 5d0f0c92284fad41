#include "recorder/sync_outcome.h"

#include <algorithm>

namespace {

// Syncs whose clock write waits for its re-read; far more than can be queued.
constexpr size_t kClockWritesKept = 16;

struct Share {
  PartOutcome outcome;
  SyncResult result;
  int weight;  // the heavier decides the sync's result
};

// The table of the header.
constexpr Share kShares[] = {
    {PartOutcome::kNotSent, SyncResult::kConfirmed, 0},
    {PartOutcome::kReadBack, SyncResult::kConfirmed, 0},
    {PartOutcome::kSent, SyncResult::kUnconfirmed, 1},
    {PartOutcome::kNotKept, SyncResult::kNotKept, 2},
    {PartOutcome::kRefused, SyncResult::kRefused, 3},
};

const Share& ShareOf(PartOutcome outcome) {
  for (const Share& share : kShares) {
    if (share.outcome == outcome) return share;
  }
  return kShares[0];
}

template <typename Parts>
SyncResult WorstOf(const Parts& parts) {
  const Share* worst = &kShares[0];
  for (PartOutcome part : parts) {
    const Share& share = ShareOf(part);
    if (share.weight > worst->weight) worst = &share;
  }
  return worst->result;
}

}  // namespace

PartOutcome* SyncOutcome::Of(uint8_t part, uint8_t packetIndex) {
  switch (part) {
    case PART_CLOCK:
      return &clock;
    case PART_SETTINGS:
      return &settings;
    case PART_SCHEDULE_PACKET:
      return &packets[packetIndex % kMaxSchedulePackets];
    default:
      return nullptr;
  }
}

bool SyncOutcome::HasSchedule() const {
  return std::any_of(packets.begin(), packets.end(),
                     [](PartOutcome p) { return p != PartOutcome::kNotSent; });
}

SyncResult SyncOutcome::Result() const {
  std::array<PartOutcome, kMaxSchedulePackets + 2> parts{clock, settings};
  std::copy(packets.begin(), packets.end(), parts.begin() + 2);
  return WorstOf(parts);
}

SyncResult SyncOutcome::ScheduleResult() const { return WorstOf(packets); }

void Refuse(PartOutcome& part) { part = PartOutcome::kRefused; }

void ReadBack(PartOutcome& part, bool held) {
  if (part != PartOutcome::kSent && part != PartOutcome::kReadBack) return;
  part = held ? PartOutcome::kReadBack : PartOutcome::kNotKept;
}

void ClockWrites::Remember(const DeviceRecord& written, TimePoint sent, TimePoint answered) {
  if (written.syncTag == 0) return;
  if (m_writes.size() == kClockWritesKept) m_writes.erase(m_writes.begin());
  m_writes.push_back({written.driveLetter, written.syncTag, static_cast<uint32_t>(written.clock),
                      sent, answered});
}

bool ClockWrites::Kept(const DeviceRecord& read, TimePoint from, TimePoint to) {
  if (read.syncTag == 0) return true;  // no sync's re-read
  const auto write = std::find_if(m_writes.begin(), m_writes.end(), [&](const Write& w) {
    return w.letter == read.driveLetter && w.syncTag == read.syncTag;
  });
  if (write == m_writes.end()) return true;  // the sync wrote no clock
  const Write written = *write;
  m_writes.erase(write);
  // Not read back at all is the bridge's to tell.
  if (!(read.partsRead & PART_CLOCK)) return true;
  // The recorder set its clock somewhere between the write's start and its
  // answer (one that answers late may have set it as the command arrived),
  // and the clock was read somewhere between `from` and `to`: the least it
  // can have moved on is from the answer to `from`, the most from the start
  // to `to`.
  using Seconds = std::chrono::duration<double>;
  const double earliest = written.written + Seconds(from - written.answered).count() -
                          Seconds(kTolerance).count();
  const double latest =
      written.written + Seconds(to - written.sent).count() + Seconds(kTolerance).count();
  const double clock = static_cast<double>(read.clock);
  return clock >= earliest && clock <= latest;
}

void ClockWrites::Forget(uint8_t letter) {
  std::erase_if(m_writes, [letter](const Write& w) { return w.letter == letter; });
}
