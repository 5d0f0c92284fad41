/*
 * Builds SCSI pass-through request blocks for INQUIRY, MODE SENSE(6) and MODE SELECT(6), sends
 * them through a platform::Volume and sorts each reply into good, becoming ready, timed out or
 * failed. One RequestBlock holds the request, the CDB, the data buffer and the sense buffer, and
 * PassThrough writes the reply back into it. SendCommand repeats a command once after a unit
 * attention. The drive-level functions open their own volume for each command and read or write
 * one mode page. The reads record in DeviceRecord::partsRead whether each part came in.
 */
#include "recorder/scsi_exchange.h"

#include <algorithm>

#include "recorder/byte_order.h"
#include "recorder/clock_helpers.h"

// INQUIRY (0x12), with the allocation length in byte 4.
Cdb InquiryCdb() {
  return {0x12, 0, 0, 0, static_cast<uint8_t>(kDataLength), 0};
}

// MODE SENSE(6) (0x1A): page code in byte 2, subpage in byte 3, allocation length in byte 4.
Cdb ModeSenseCdb(uint8_t page, uint8_t subpage) {
  return {0x1A, 0, page, subpage, static_cast<uint8_t>(kDataLength), 0};
}

// MODE SELECT(6) (0x15): byte 4 gives the parameter list length; the PF and SP bits in byte 1 stay
// clear.
Cdb ModeSelectCdb() {
  return {0x15, 0, 0, 0, static_cast<uint8_t>(kDataLength), 0};
}

void BuildRequestBlock(platform::RequestBlock& block, const Cdb& cdb, bool dataIn) {
  // Clearing the whole block first zeroes the address bytes 2-5 and any data or sense left from an
  // earlier command.
  block.fill(0);
  // Layout: length at 0, CDB length at 6, sense length at 7, direction at 8 (1 = data in),
  // transfer length at 12, time-out in seconds at 16, then the data and sense offsets within this
  // same block.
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
  // A payload longer than kMaxPagePayload is cut to that size.
  n = std::min(n, kMaxPagePayload);
  uint8_t* data = &block[kDataOffset];
  // The whole data area is zeroed because MODE SELECT sends all kDataLength bytes, not only the
  // payload.
  std::fill(data, data + kDataLength, 0);
  // Header: byte 0 holds n + 6, bytes 1-3 stay zero, then the page code at 4 and the page length n
  // at 5.
  data[0] = static_cast<uint8_t>(n + 6);
  data[4] = page;
  data[5] = static_cast<uint8_t>(n);
  std::copy(payload, payload + n, data + kModeSensePayloadOffset);
}

int SenseKey(const uint8_t* sense, size_t length) {
  if (length < 3) return -1;
  // Bit 7 (valid) is masked off. Fixed-format sense (0x70/0x71) keeps the key in byte 2,
  // descriptor format (0x72/0x73) in byte 1, each in the low nibble.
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

// Returns ASC << 8 | ASCQ: ASC 0x3A with ASCQ 0x00 gives 0x3A00. Returns -1 for an unknown format
// or a reply too short to hold them.
int AdditionalSense(const uint8_t* sense, size_t length) {
  if (length < 1) return -1;
  switch (sense[0] & 0x7F) {
    case 0x70:
    case 0x71:
      // Byte 7 says how many bytes follow it; ASC and ASCQ are bytes 12-13.
      if (length < 14 || sense[7] < 6) return -1;
      return sense[12] << 8 | sense[13];
    case 0x72:
    case 0x73:
      if (length < 4) return -1;
      return sense[2] << 8 | sense[3];
    default:
      return -1;
  }
}

namespace {

bool IsCheckCondition(const platform::PassThroughResult& result,
                      const platform::RequestBlock& block, uint8_t senseKey) {
  // Only a command that went out, crossed the transport and came back with CHECK CONDITION has
  // sense worth reading.
  return result.called && result.transportOk && result.scsiStatus == kScsiStatusCheckCondition &&
         SenseKey(&block[kSenseOffset], kSenseLength) == senseKey;
}

CommandOutcome OutcomeOf(const platform::PassThroughResult& result,
                         const platform::RequestBlock& block, size_t minimumTransferred) {
  // A time-out wins over anything else in the reply.
  if (result.timedOut) return CommandOutcome::kTimedOut;
  // A good status with fewer than `minimumTransferred` bytes counts as failed.
  if (result.called && result.transportOk && result.scsiStatus == kScsiStatusGood &&
      result.transferred >= minimumTransferred) {
    return CommandOutcome::kGood;
  }
  // Not ready with the becoming-ready sense is the one failure kept apart, so a caller can wait
  // and ask again.
  if (IsCheckCondition(result, block, kSenseKeyNotReady) &&
      AdditionalSense(&block[kSenseOffset], kSenseLength) == kSenseBecomingReady) {
    return CommandOutcome::kBecomingReady;
  }
  return CommandOutcome::kFailed;
}

}  // namespace

CommandResult SendCommand(platform::Volume& volume, platform::RequestBlock& block,
                          size_t minimumTransferred) {
  // The copy is needed because PassThrough overwrites the block with the reply; the repeat must
  // send the original request. A second unit attention is not repeated and ends as kFailed.
  const platform::RequestBlock request = block;
  platform::PassThroughResult result = volume.PassThrough(block);
  if (IsCheckCondition(result, block, kSenseKeyUnitAttention)) {
    block = request;
    result = volume.PassThrough(block);
  }
  return OutcomeOf(result, block, minimumTransferred);
}

bool InquiryNamesRecorder(const uint8_t* data, size_t length) {
  // Compares the id with the reply from byte 8 on. A zero in the id ends the match only if the
  // reply has a zero there too. Bytes past `length` read as 0, so a short reply matches only where
  // the id holds a zero.
  for (size_t i = 0; i < kRecorderInquiryId.size(); ++i) {
    const uint8_t got = 8 + i < length ? data[8 + i] : 0;
    if (got != kRecorderInquiryId[i]) return false;
    if (got == 0) return true;
  }
  return true;
}

// Standard INQUIRY data is at least 36 bytes; fewer is a broken reply.
inline constexpr size_t kInquiryMinimum = 36;

CommandResult ScsiInquiry(platform::Volume& volume, platform::RequestBlock& block,
                          std::array<uint8_t, kDataLength>& out) {
  // The reply must carry at least kInquiryMinimum bytes; `out` is written only on success.
  BuildRequestBlock(block, InquiryCdb(), true);
  const CommandResult result = SendCommand(volume, block, kInquiryMinimum);
  if (result) std::copy_n(block.begin() + kDataOffset, kDataLength, out.begin());
  return result;
}

CommandResult ScsiModeSense(platform::Volume& volume, platform::RequestBlock& block, uint8_t* out,
                            size_t n, uint8_t page, uint8_t subpage) {
  // An oversized request is refused before anything is sent.
  if (n > kMaxPagePayload) return CommandOutcome::kFailed;
  BuildRequestBlock(block, ModeSenseCdb(page, subpage), true);
  // A short reply would leave part of the payload untransferred: refused.
  const CommandResult result = SendCommand(volume, block, kModeSensePayloadOffset + n);
  // The page payload starts after the mode header, at kModeSensePayloadOffset in the data area.
  if (result) std::copy_n(block.begin() + kDataOffset + kModeSensePayloadOffset, n, out);
  return result;
}

CommandResult ScsiModeSelect(platform::Volume& volume, platform::RequestBlock& block,
                             const uint8_t* payload, size_t n, uint8_t page) {
  if (n > kMaxPagePayload) return CommandOutcome::kFailed;
  BuildRequestBlock(block, ModeSelectCdb(), false);
  BuildModeSelectParameters(block, page, payload, n);
  // A parameter list that did not go out whole (an SG_IO residue) did not
  // reach the recorder as sent.
  return SendCommand(volume, block, kDataLength);
}

// The same inquiry as InquireRecorder, reduced to yes or no.
bool IsRecorderDrive(platform::Storage& storage, uint8_t letter) {
  return InquireRecorder(storage, letter);
}

CommandResult InquireRecorder(platform::Storage& storage, uint8_t letter) {
  const char drive = static_cast<char>(letter);
  // A drive that is not removable is refused without being opened.
  if (!storage.IsRemovable(drive)) return CommandOutcome::kFailed;
  std::unique_ptr<platform::Volume> volume =
      storage.OpenVolume(drive, platform::VolumeAccess::kRead);
  if (!volume) return CommandOutcome::kFailed;
  platform::RequestBlock block{};
  std::array<uint8_t, kDataLength> data{};
  const CommandResult answered = ScsiInquiry(*volume, block, data);
  volume.reset();
  // A time-out is passed on unchanged, so a caller can tell a drive that stopped answering from
  // one that is no recorder. Every other failure, and a reply naming another device, becomes
  // kFailed.
  if (answered.outcome() == CommandOutcome::kTimedOut) return answered;
  return answered && InquiryNamesRecorder(data.data(), data.size()) ? CommandOutcome::kGood
                                                                     : CommandOutcome::kFailed;
}

bool IsMediaPresent(platform::Storage& storage, uint8_t letter) {
  std::unique_ptr<platform::Volume> volume =
      storage.OpenVolume(static_cast<char>(letter), platform::VolumeAccess::kRead);
  // Media count as present only if the volume opens and its geometry query succeeds.
  return volume && volume->QueryGeometry();
}

namespace {

CommandResult ReadPage(platform::Storage& storage, uint8_t letter, uint8_t* out, size_t n,
                       uint8_t page, uint8_t subpage) {
  // Each page read opens its own read-only volume, which closes when the function returns.
  std::unique_ptr<platform::Volume> volume =
      storage.OpenVolume(static_cast<char>(letter), platform::VolumeAccess::kRead);
  if (!volume) return CommandOutcome::kFailed;
  platform::RequestBlock block{};
  return ScsiModeSense(*volume, block, out, n, page, subpage);
}

CommandResult WritePage(platform::Storage& storage, uint8_t letter, const uint8_t* payload,
                        size_t n, uint8_t page) {
  // MODE SELECT needs the volume opened for writing.
  std::unique_ptr<platform::Volume> volume =
      storage.OpenVolume(static_cast<char>(letter), platform::VolumeAccess::kWrite);
  if (!volume) return CommandOutcome::kFailed;
  platform::RequestBlock block{};
  return ScsiModeSelect(*volume, block, payload, n, page);
}

CommandResult Mark(DeviceRecord& record, DevicePart part, CommandResult read) {
  // A failed read clears the part's bit, so partsRead only shows parts whose latest read
  // succeeded. The result is returned unchanged.
  if (read) {
    record.partsRead |= part;
  } else {
    record.partsRead &= static_cast<uint8_t>(~part);
  }
  return read;
}

}  // namespace

CommandResult ReadIdentity(platform::Storage& storage, DeviceRecord& record) {
  // The identity is read straight into the record, so a failed read may leave part of it
  // overwritten.
  return Mark(record, PART_IDENTITY,
              ReadPage(storage, record.driveLetter, record.identity, kIdentitySize,
                       MODE_PAGE_IDENTITY, 0));
}

CommandResult ReadClock(platform::Storage& storage, DeviceRecord& record) {
  uint8_t page[kClockPageSize];
  // The clock page holds three little-endian 32-bit fields: clock at 0, UTC offset at 4, DST flag
  // at 8. On failure all three fields of the record stay as they were.
  const CommandResult read =
      ReadPage(storage, record.driveLetter, page, sizeof page, MODE_PAGE_CLOCK, 0);
  if (!read) return Mark(record, PART_CLOCK, read);
  record.clock = static_cast<int64_t>(GetLe32(page));  // unsigned: high half 0
  record.utcOffset = static_cast<int32_t>(GetLe32(page + 4));
  record.dstFlag = static_cast<int32_t>(GetLe32(page + 8));
  return Mark(record, PART_CLOCK, read);
}

CommandResult WriteClock(platform::Storage& storage, DeviceRecord& record) {
  // A clock of 0 means "now": the current local standard time goes into the record and stays there
  // after the write.
  if (record.clock == 0) record.clock = CurrentTimeAsLocalStandard();
  uint8_t page[kClockPageSize];
  PutLe32(page, static_cast<uint32_t>(record.clock));
  PutLe32(page + 4, static_cast<uint32_t>(record.utcOffset));
  PutLe32(page + 8, static_cast<uint32_t>(record.dstFlag));
  // Writes do not touch partsRead; only reads mark parts.
  return WritePage(storage, record.driveLetter, page, sizeof page, MODE_PAGE_CLOCK);
}

CommandResult ReadSettings(platform::Storage& storage, DeviceRecord& record) {
  return Mark(record, PART_SETTINGS,
              ReadPage(storage, record.driveLetter, record.settings.data(), kSettingsRecordSize,
                       MODE_PAGE_SETTINGS, 0));
}

CommandResult WriteSettings(platform::Storage& storage, const DeviceRecord& record) {
  return WritePage(storage, record.driveLetter, record.settings.data(), kSettingsRecordSize,
                   MODE_PAGE_SETTINGS);
}

CommandResult ReadSchedulePacket(platform::Storage& storage, DeviceRecord& record) {
  // The packet's index is sent as the mode page's subpage.
  return Mark(record, PART_SCHEDULE_PACKET,
              ReadPage(storage, record.driveLetter, record.schedulePacket.data(),
                       kSchedulePacketSize, MODE_PAGE_SCHEDULE, record.PacketIndex()));
}

CommandResult WriteSchedulePacket(platform::Storage& storage, const DeviceRecord& record) {
  // MODE SELECT(6) carries no subpage, so the packet goes out as stored, with its index in its own
  // byte 1.
  return WritePage(storage, record.driveLetter, record.schedulePacket.data(), kSchedulePacketSize,
                   MODE_PAGE_SCHEDULE);
}
