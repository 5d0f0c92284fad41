// libFuzzer target: what comes back from the pass-through call. The input
// gives the call's outcome (called, transport, status, transferred count),
// the sense and data bytes the device put into the block; the exchange must
// take a reply only when it is whole and good, and never read outside it.
// The writes (MODE SELECT of the clock, settings and schedule pages) go out
// as whole parameter lists on a volume opened for writing, a retry after
// UNIT ATTENTION sends the same request again, and a write counts only when
// the device took the whole list.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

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
  const LastCommand& Last() const { return m_last; }

 private:
  Input& m_input;
  LastCommand m_last;
};

// A write counts exactly when its last call went through in time with a good
// status and the whole parameter list moved.
void CheckWrite(bool written, const ReplyStorage& storage) {
  const LastCommand& last = storage.Last();
  const bool whole = last.calls > 0 && last.result.called && last.result.transportOk &&
                     !last.result.timedOut &&
                     last.result.scsiStatus == kScsiStatusGood &&
                     last.result.transferred >= kDataLength;
  if (written != whole) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input{data, size};
  ReplyStorage storage(input);
  IsRecorderDrive(storage, 'E');

  DeviceRecord record = MakeClearedRecord('E');
  std::memset(record.identity, 0xA5, sizeof record.identity);
  const DeviceRecord untouched = record;
  if (!ReadIdentity(storage, record) &&
      std::memcmp(record.identity, untouched.identity, sizeof record.identity) != 0) {
    __builtin_trap();  // a failed read must leave its part as it was
  }
  ReadClock(storage, record);
  ReadSettings(storage, record);
  record.SetPacketIndex(input.Next());
  ReadSchedulePacket(storage, record);

  // What was read (or left as it was) goes back out.
  CheckWrite(WriteClock(storage, record), storage);
  CheckWrite(WriteSettings(storage, record), storage);
  CheckWrite(WriteSchedulePacket(storage, record), storage);
  return 0;
}
