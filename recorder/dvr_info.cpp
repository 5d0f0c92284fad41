#include "recorder/dvr_info.h"

#include <string>

#include "recorder/schedule_codec.h"
#include "shared/model_table.h"

namespace {

// Latin-1 is the first 256 code points: byte b is character b. Built without
// wx's converters, which keep state and are not for worker threads.
wxString Latin1Text(const uint8_t* bytes, size_t maxLength) {
  std::wstring text;
  for (size_t i = 0; i < maxLength && bytes[i] != 0; ++i) text.push_back(static_cast<wchar_t>(bytes[i]));
  return wxString(text);
}

}  // namespace

wxString IdentityModelName(const DeviceRecord& record) {
  return Latin1Text(record.identity + kModelNameOffset, kModelNameMax);
}

wxString IdentityFirmwareText(const DeviceRecord& record) {
  const size_t length = record.identity[kFirmwareLengthOffset];
  return Latin1Text(record.identity + kFirmwareTextOffset,
                    length < kFirmwareTextMax ? length : kFirmwareTextMax);
}

DvrInfo::DvrInfo() : scheduleSerial(0) {
  Reset();
}

DvrInfo::~DvrInfo() = default;

void DvrInfo::Reset() {
  std::lock_guard<std::recursive_mutex> guard(stateLock);
  modelId = DEFAULT_MODEL_ID;
  // The empty text stays empty: a catalog's translation of "" is its header.
  firmwareText.clear();
  utcOffset = 0;
  dstFlag = 0;
  clock = 0;
  settings = MakeUnsetSettingsRecord();
  partsRead = 0;
  reportedSync = 0;
  writeFailed = false;
  FreeSchedule();
}

void DvrInfo::FreeSchedule() {
  std::lock_guard<std::recursive_mutex> guard(stateLock);
  packetsRead = 0;
  scheduleEdited = false;
  if (!schedule) return;
  ::FreeSchedule(*schedule);
  schedule.reset();
  ++scheduleSerial;
}

bool DvrInfo::ScheduleComplete() const {
  std::lock_guard<std::recursive_mutex> guard(stateLock);
  if (!schedule) return false;
  const unsigned all = (1u << SchedulePacketCount(schedule->kind)) - 1;
  return (packetsRead & all) == all;
}

bool DvrInfo::ApplyRecord(DeviceRecord& record) {
  return ApplyRecord(record, TheModelTable());
}

bool DvrInfo::ApplyRecord(DeviceRecord& record, const ModelTable& models) {
  std::lock_guard<std::recursive_mutex> guard(stateLock);
  if (record.partsRead & PART_IDENTITY) {
    // LookupByName compares with == only and gives the default model's
    // record for a name it lacks.
    modelId = models.LookupByName(IdentityModelName(record)).id;
    firmwareText = IdentityFirmwareText(record);
  }
  if (record.partsRead & PART_CLOCK) {
    clock = record.clock;
    utcOffset = record.utcOffset;
    dstFlag = record.dstFlag;
  }
  if (record.partsRead & PART_SETTINGS) settings = record.settings;
  partsRead |= record.partsRead & (PART_IDENTITY | PART_CLOCK | PART_SETTINGS);

  const ModelInfo& model = models.Lookup(modelId);
  if (model.scheduleKind == SCHEDULE_KIND_NONE) {
    FreeSchedule();
    return false;
  }
  if (schedule && schedule->kind != model.scheduleKind) FreeSchedule();
  // A packet whose read failed holds the previous packet's slots under the
  // next index: decoding it would put them in the wrong places.
  const bool taken = (record.partsRead & PART_SCHEDULE_PACKET) &&
                     TakePacket(record.schedulePacket, model.scheduleKind);
  if (!schedule) {
    schedule = MakeEmptySchedule(static_cast<ScheduleKind>(model.scheduleKind));
    ++scheduleSerial;
    record.SetPacketIndex(SchedulePacketCount(model.scheduleKind));
  }
  schedule->caps = model.caps;
  return taken;
}

bool DvrInfo::TakePacket(const SchedulePacket& packet, int32_t kind) {
  // A packet of another kind is not this model's: its slots would not fit.
  if (packet[0] != kind || packet[1] >= SchedulePacketCount(kind)) return false;
  const uint8_t bit = static_cast<uint8_t>(1u << packet[1]);
  if (scheduleEdited && schedule) {
    // The user's week stands. A packet this connection never read showed
    // as empty slots: the recorder's own fill those the user left empty.
    if (packetsRead & bit) return true;
    std::unique_ptr<ScheduleRecord> read;
    if (!DecodeSchedulePacket(packet, read)) return false;
    for (size_t s = 0; s < schedule->slots.size() && s < read->slots.size(); ++s) {
      if (schedule->slots[s].task == 0 && read->slots[s].task != 0) schedule->slots[s] = read->slots[s];
    }
  } else {
    const bool hadSchedule = static_cast<bool>(schedule);
    if (!DecodeSchedulePacket(packet, schedule)) return false;
    if (!hadSchedule) ++scheduleSerial;
  }
  packetsRead |= bit;
  return true;
}
