#include "recorder/scsi_exchange.h"

#include <algorithm>

#include "recorder/byte_order.h"
#include "recorder/clock_helpers.h"

Cdb InquiryCdb() {
  return {0x12, 0, 0, 0, static_cast<uint8_t>(kDataLength), 0};
}

Cdb ModeSenseCdb(uint8_t page, uint8_t subpage) {
  return {0x1A, 0, page, subpage, static_cast<uint8_t>(kDataLength), 0};
}

Cdb ModeSelectCdb() {
  return {0x15, 0, 0, 0, static_cast<uint8_t>(kDataLength), 0};
}

void BuildRequestBlock(platform::RequestBlock& block, const Cdb& cdb, bool dataIn) {
  block.fill(0);
  PutLe16(&block[0], kPassThroughLength);
  block[6] = kCdbLength;
  block[7] = kSenseLength;
  block[8] = dataIn ? 1 : 0;
  PutLe32(&block[12], static_cast<uint32_t>(kDataLength));
  PutLe32(&block[16], kCommandTimeoutSeconds);
  PutLe32(&block[20], static_cast<uint32_t>(kDataOffset));
  PutLe32(&block[24], static_cast<uint32_t>(kSenseOffset));
  std::copy(cdb.begin(), cdb.end(), block.begin() + kCdbOffset);
}

void BuildModeSelectParameters(platform::RequestBlock& block, uint8_t page, const uint8_t* payload,
                               size_t n) {
  n = std::min(n, kMaxPagePayload);
  uint8_t* data = &block[kDataOffset];
  std::fill(data, data + kDataLength, 0);
  data[0] = static_cast<uint8_t>(n + 6);
  data[4] = page;
  data[5] = static_cast<uint8_t>(n);
  std::copy(payload, payload + n, data + kModeSensePayloadOffset);
}

int SenseKey(const uint8_t* sense, size_t length) {
  if (length < 3) return -1;
  switch (sense[0] & 0x7F) {
    case 0x70:
    case 0x71:
      return sense[2] & 0x0F;
    case 0x72:
    case 0x73:
      return sense[1] & 0x0F;
    default:
      return -1;
  }
}

namespace {

bool Succeeded(const platform::PassThroughResult& result, size_t minimumTransferred) {
  return result.called && result.transportOk && result.scsiStatus == kScsiStatusGood &&
         result.transferred >= minimumTransferred;
}

bool IsUnitAttention(const platform::PassThroughResult& result,
                     const platform::RequestBlock& block) {
  return result.called && result.transportOk && result.scsiStatus == kScsiStatusCheckCondition &&
         SenseKey(&block[kSenseOffset], kSenseLength) == kSenseKeyUnitAttention;
}

}  // namespace

bool SendCommand(platform::Volume& volume, platform::RequestBlock& block,
                 size_t minimumTransferred) {
  const platform::RequestBlock request = block;
  platform::PassThroughResult result = volume.PassThrough(block);
  if (IsUnitAttention(result, block)) {
    block = request;
    result = volume.PassThrough(block);
  }
  return Succeeded(result, minimumTransferred);
}

bool InquiryNamesRecorder(const uint8_t* data, size_t length) {
  for (size_t i = 0; i < kRecorderInquiryId.size(); ++i) {
    const uint8_t got = 8 + i < length ? data[8 + i] : 0;
    if (got != kRecorderInquiryId[i]) return false;
    if (got == 0) return true;
  }
  return true;
}

// Standard INQUIRY data is at least 36 bytes; fewer is a broken reply.
inline constexpr size_t kInquiryMinimum = 36;

bool ScsiInquiry(platform::Volume& volume, platform::RequestBlock& block,
                 std::array<uint8_t, kDataLength>& out) {
  BuildRequestBlock(block, InquiryCdb(), true);
  if (!SendCommand(volume, block, kInquiryMinimum)) return false;
  std::copy_n(block.begin() + kDataOffset, kDataLength, out.begin());
  return true;
}

bool ScsiModeSense(platform::Volume& volume, platform::RequestBlock& block, uint8_t* out, size_t n,
                   uint8_t page, uint8_t subpage) {
  if (n > kMaxPagePayload) return false;
  BuildRequestBlock(block, ModeSenseCdb(page, subpage), true);
  // A short reply would leave part of the payload untransferred: refused.
  if (!SendCommand(volume, block, kModeSensePayloadOffset + n)) return false;
  std::copy_n(block.begin() + kDataOffset + kModeSensePayloadOffset, n, out);
  return true;
}

bool ScsiModeSelect(platform::Volume& volume, platform::RequestBlock& block, const uint8_t* payload,
                    size_t n, uint8_t page) {
  if (n > kMaxPagePayload) return false;
  BuildRequestBlock(block, ModeSelectCdb(), false);
  BuildModeSelectParameters(block, page, payload, n);
  // A parameter list that did not go out whole (an SG_IO residue) did not
  // reach the recorder as sent.
  return SendCommand(volume, block, kDataLength);
}

bool IsRecorderDrive(platform::Storage& storage, uint8_t letter) {
  const char drive = static_cast<char>(letter);
  if (!storage.IsRemovable(drive)) return false;
  std::unique_ptr<platform::Volume> volume =
      storage.OpenVolume(drive, platform::VolumeAccess::kRead);
  if (!volume) return false;
  platform::RequestBlock block{};
  std::array<uint8_t, kDataLength> data{};
  const bool answered = ScsiInquiry(*volume, block, data);
  volume.reset();
  return answered && InquiryNamesRecorder(data.data(), data.size());
}

bool IsMediaPresent(platform::Storage& storage, uint8_t letter) {
  std::unique_ptr<platform::Volume> volume =
      storage.OpenVolume(static_cast<char>(letter), platform::VolumeAccess::kRead);
  return volume && volume->QueryGeometry();
}

namespace {

bool ReadPage(platform::Storage& storage, uint8_t letter, uint8_t* out, size_t n, uint8_t page,
              uint8_t subpage) {
  std::unique_ptr<platform::Volume> volume =
      storage.OpenVolume(static_cast<char>(letter), platform::VolumeAccess::kRead);
  if (!volume) return false;
  platform::RequestBlock block{};
  return ScsiModeSense(*volume, block, out, n, page, subpage);
}

bool WritePage(platform::Storage& storage, uint8_t letter, const uint8_t* payload, size_t n,
               uint8_t page) {
  std::unique_ptr<platform::Volume> volume =
      storage.OpenVolume(static_cast<char>(letter), platform::VolumeAccess::kWrite);
  if (!volume) return false;
  platform::RequestBlock block{};
  return ScsiModeSelect(*volume, block, payload, n, page);
}

bool Mark(DeviceRecord& record, DevicePart part, bool read) {
  if (read) {
    record.partsRead |= part;
  } else {
    record.partsRead &= static_cast<uint8_t>(~part);
  }
  return read;
}

}  // namespace

bool ReadIdentity(platform::Storage& storage, DeviceRecord& record) {
  return Mark(record, PART_IDENTITY,
              ReadPage(storage, record.driveLetter, record.identity, kIdentitySize,
                       MODE_PAGE_IDENTITY, 0));
}

bool ReadClock(platform::Storage& storage, DeviceRecord& record) {
  uint8_t page[kClockPageSize];
  if (!ReadPage(storage, record.driveLetter, page, sizeof page, MODE_PAGE_CLOCK, 0)) {
    return Mark(record, PART_CLOCK, false);
  }
  record.clock = static_cast<int64_t>(GetLe32(page));  // unsigned: high half 0
  record.utcOffset = static_cast<int32_t>(GetLe32(page + 4));
  record.dstFlag = static_cast<int32_t>(GetLe32(page + 8));
  return Mark(record, PART_CLOCK, true);
}

bool WriteClock(platform::Storage& storage, DeviceRecord& record) {
  if (record.clock == 0) record.clock = CurrentTimeAsLocalStandard();
  uint8_t page[kClockPageSize];
  PutLe32(page, static_cast<uint32_t>(record.clock));
  PutLe32(page + 4, static_cast<uint32_t>(record.utcOffset));
  PutLe32(page + 8, static_cast<uint32_t>(record.dstFlag));
  return WritePage(storage, record.driveLetter, page, sizeof page, MODE_PAGE_CLOCK);
}

bool ReadSettings(platform::Storage& storage, DeviceRecord& record) {
  return Mark(record, PART_SETTINGS,
              ReadPage(storage, record.driveLetter, record.settings.data(), kSettingsRecordSize,
                       MODE_PAGE_SETTINGS, 0));
}

bool WriteSettings(platform::Storage& storage, const DeviceRecord& record) {
  return WritePage(storage, record.driveLetter, record.settings.data(), kSettingsRecordSize,
                   MODE_PAGE_SETTINGS);
}

bool ReadSchedulePacket(platform::Storage& storage, DeviceRecord& record) {
  return Mark(record, PART_SCHEDULE_PACKET,
              ReadPage(storage, record.driveLetter, record.schedulePacket.data(),
                       kSchedulePacketSize, MODE_PAGE_SCHEDULE, record.PacketIndex()));
}

bool WriteSchedulePacket(platform::Storage& storage, const DeviceRecord& record) {
  return WritePage(storage, record.driveLetter, record.schedulePacket.data(), kSchedulePacketSize,
                   MODE_PAGE_SCHEDULE);
}
