// libFuzzer target: what comes back from the pass-through call. The input
// gives the call's outcome (called, transport, status, transferred count),
// the sense and data bytes the device put into the block; the exchange must
// take a reply only when it is whole and good, and never read outside it.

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

class ReplyVolume : public platform::Volume {
 public:
  explicit ReplyVolume(Input& input) : m_input(input) {}
  platform::PassThroughResult PassThrough(platform::RequestBlock& block) override {
    platform::PassThroughResult result;
    const uint8_t flags = m_input.Next();
    result.called = flags & 1;
    result.transportOk = flags & 2;
    result.timedOut = flags & 4;
    result.scsiStatus = m_input.Next();
    result.transferred = m_input.Next();
    block[2] = result.scsiStatus;
    for (size_t i = kSenseOffset; i < kSenseOffset + kSenseLength; ++i) block[i] = m_input.Next();
    const size_t moved = std::min<size_t>(result.transferred, kDataLength);
    for (size_t i = 0; i < moved; ++i) block[kDataOffset + i] = m_input.Next();
    return result;
  }
  bool QueryGeometry() override { return m_input.Next() & 1; }

 private:
  Input& m_input;
};

class ReplyStorage : public platform::Storage {
 public:
  explicit ReplyStorage(Input& input) : m_input(input) {}
  bool IsRemovable(char) override { return true; }
  std::unique_ptr<platform::Volume> OpenVolume(char, platform::VolumeAccess) override {
    return std::make_unique<ReplyVolume>(m_input);
  }
  bool RootEntryExists(char, const std::string&) override { return false; }
  std::unique_ptr<platform::Directory> OpenRootFolder(char, const std::string&) override {
    return nullptr;
  }

 private:
  Input& m_input;
};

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
  return 0;
}
