// libFuzzer target: what comes back from the pass-through call. The input
// gives the call's outcome (called, transport, status, transferred count),
// the sense and data bytes the device put into the block; the exchange must
// take a reply only when it is whole and good, and never read outside it.
// A read that fails leaves its part of the record as it was and its
// partsRead bit clear; one that succeeds sets the bit. The writes (MODE
// SELECT of the clock, settings and schedule pages) go out as whole
// parameter lists on a volume opened for writing, carrying exactly the
// record's part on its own page; a retry after UNIT ATTENTION sends the
// same request again, and a write counts only when the device took the
// whole list.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "recorder/byte_order.h"
#include "recorder/scsi_exchange.h"

namespace {

struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t Next() { return at < size ? data[at++] : 0; }
};

constexpr uint8_t kModeSelectOpcode = 0x15;

// What the last command's calls were, for the checks of the writes.
struct LastCommand {
  platform::PassThroughResult result;
  int calls = 0;
  platform::RequestBlock sent{};  // the request as it went out
};

class ReplyVolume : public platform::Volume {
 public:
  ReplyVolume(Input& input, platform::VolumeAccess access, LastCommand& last)
      : m_input(input), m_access(access), m_last(last) {
    m_last = LastCommand{};
  }
  platform::PassThroughResult PassThrough(platform::RequestBlock& block) override {
    // One command per open, sent at most twice, the second time as the first.
    if (m_last.calls == 0) {
      m_first = block;
      m_last.sent = block;
    } else if (m_last.calls > 1 || block != m_first) {
      __builtin_trap();
    }
    const bool dataIn = block[8] != 0;
    const bool modeSelect = block[kCdbOffset] == kModeSelectOpcode;
    // Only MODE SELECT writes, and only it needs the volume opened for writing.
    if (modeSelect == dataIn || modeSelect != (m_access == platform::VolumeAccess::kWrite))
      __builtin_trap();
    if (modeSelect) CheckParameterList(&block[kDataOffset]);

    platform::PassThroughResult result;
    const uint8_t flags = m_input.Next();
    result.called = flags & 1;
    result.transportOk = flags & 2;
    result.timedOut = flags & 4;
    result.scsiStatus = m_input.Next();
    result.transferred = m_input.Next();
    block[2] = result.scsiStatus;
    for (size_t i = kSenseOffset; i < kSenseOffset + kSenseLength; ++i) block[i] = m_input.Next();
    // Data out: the device reads the list, it writes nothing into it.
    const size_t moved = dataIn ? std::min<size_t>(result.transferred, kDataLength) : 0;
    for (size_t i = 0; i < moved; ++i) block[kDataOffset + i] = m_input.Next();
    ++m_last.calls;
    m_last.result = result;
    return result;
  }
  bool QueryGeometry() override { return m_input.Next() & 1; }

 private:
  // Mode parameter header (length, medium, device-specific, no block
  // descriptor), the page header, the payload, zeros after it.
  static void CheckParameterList(const uint8_t* data) {
    const size_t n = data[5];
    if (n > kMaxPagePayload || data[0] != n + 6 || data[1] != 0 || data[2] != 0 || data[3] != 0)
      __builtin_trap();
    for (size_t i = kModeSensePayloadOffset + n; i < kDataLength; ++i)
      if (data[i] != 0) __builtin_trap();
  }

  Input& m_input;
  platform::VolumeAccess m_access;
  LastCommand& m_last;
  platform::RequestBlock m_first{};
};

class ReplyStorage : public platform::Storage {
 public:
  explicit ReplyStorage(Input& input) : m_input(input) {}
  bool IsRemovable(char) override { return true; }
  std::unique_ptr<platform::Volume> OpenVolume(char, platform::VolumeAccess access) override {
    return std::make_unique<ReplyVolume>(m_input, access, m_last);
  }
  bool RootEntryExists(char, const std::string&) override { return false; }
  std::unique_ptr<platform::Directory> OpenRootFolder(char, const std::string&) override {
    return nullptr;
  }
  bool IsDiskReady(const std::string&) override { return true; }
  const LastCommand& Last() const { return m_last; }

 private:
  Input& m_input;
  LastCommand m_last;
};

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

// A write counts exactly when its last call went through in time with a good
// status and the whole parameter list moved; what went out is `payload` on
// `page`, whatever the device answered.
void CheckWrite(bool written, const ReplyStorage& storage, uint8_t page, const uint8_t* payload,
                size_t n) {
  const LastCommand& last = storage.Last();
  Check(last.calls > 0);
  const uint8_t* list = &last.sent[kDataOffset];
  Check(list[4] == page && list[5] == n);
  Check(std::equal(payload, payload + n, list + kModeSensePayloadOffset));
  const bool whole = last.calls > 0 && last.result.called && last.result.transportOk &&
                     !last.result.timedOut &&
                     last.result.scsiStatus == kScsiStatusGood &&
                     last.result.transferred >= kDataLength;
  if (written != whole) __builtin_trap();
}

}  // namespace

namespace {

// One read: on failure the record is as it was but for the part's bit, which
// is clear; on success the bit is set and nothing outside the part changed.
template <typename Read>
void CheckRead(DeviceRecord& record, DevicePart part, Read read) {
  DeviceRecord before = record;
  const bool good = read();
  Check(((record.partsRead & part) != 0) == good);
  before.partsRead = record.partsRead;
  if (!good) {
    Check(std::memcmp(&before, &record, sizeof record) == 0);
    return;
  }
  // Outside the part itself, nothing moved.
  DeviceRecord outside = record;
  switch (part) {
    case PART_IDENTITY:
      std::memcpy(outside.identity, before.identity, sizeof outside.identity);
      break;
    case PART_CLOCK:
      outside.clock = before.clock;
      outside.utcOffset = before.utcOffset;
      outside.dstFlag = before.dstFlag;
      break;
    case PART_SETTINGS:
      outside.settings = before.settings;
      break;
    case PART_SCHEDULE_PACKET:
      outside.schedulePacket = before.schedulePacket;
      break;
  }
  Check(std::memcmp(&before, &outside, sizeof outside) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input{data, size};
  ReplyStorage storage(input);
  IsRecorderDrive(storage, 'E');

  // Every part starts out as something no reply gives by accident, and with
  // its bit set, as left by an earlier read.
  DeviceRecord record = MakeClearedRecord('E');
  std::memset(record.identity, 0xA5, sizeof record.identity);
  record.clock = 0x1234567;
  record.utcOffset = -3600;
  record.dstFlag = 7;
  record.settings.fill(0x5A);
  record.schedulePacket.fill(0xC3);
  record.partsRead = PART_IDENTITY | PART_CLOCK | PART_SETTINGS | PART_SCHEDULE_PACKET;
  CheckRead(record, PART_IDENTITY, [&] { return bool(ReadIdentity(storage, record)); });
  CheckRead(record, PART_CLOCK, [&] { return bool(ReadClock(storage, record)); });
  CheckRead(record, PART_SETTINGS, [&] { return bool(ReadSettings(storage, record)); });
  record.SetPacketIndex(input.Next());
  CheckRead(record, PART_SCHEDULE_PACKET, [&] { return bool(ReadSchedulePacket(storage, record)); });

  // What was read (or left as it was) goes back out, each part on its page.
  const bool clockWritten = WriteClock(storage, record);
  uint8_t clock[kClockPageSize];
  PutLe32(clock, static_cast<uint32_t>(record.clock));
  PutLe32(clock + 4, static_cast<uint32_t>(record.utcOffset));
  PutLe32(clock + 8, static_cast<uint32_t>(record.dstFlag));
  CheckWrite(clockWritten, storage, MODE_PAGE_CLOCK, clock, sizeof clock);
  CheckWrite(WriteSettings(storage, record), storage, MODE_PAGE_SETTINGS, record.settings.data(),
             record.settings.size());
  CheckWrite(WriteSchedulePacket(storage, record), storage, MODE_PAGE_SCHEDULE,
             record.schedulePacket.data(), record.schedulePacket.size());
  return 0;
}
