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
  writeFailed = false;
  FreeSchedule();
}

void DvrInfo::FreeSchedule() {
  std::lock_guard<std::recursive_mutex> guard(stateLock);
  if (!schedule) return;
  ::FreeSchedule(*schedule);
  schedule.reset();
  ++scheduleSerial;
}

void DvrInfo::ApplyRecord(DeviceRecord& record) {
  ApplyRecord(record, TheModelTable());
}

void DvrInfo::ApplyRecord(DeviceRecord& record, const ModelTable& models) {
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
  // A packet whose read failed holds the previous packet's slots under the
  // next index: decoding it would put them in the wrong places.
  if (record.partsRead & PART_SCHEDULE_PACKET) {
    const bool hadSchedule = static_cast<bool>(schedule);
    DecodeSchedulePacket(record.schedulePacket, schedule);
    if (!hadSchedule && schedule) ++scheduleSerial;
  }

  const ModelInfo& model = models.Lookup(modelId);
  if (model.scheduleKind == SCHEDULE_KIND_NONE) {
    FreeSchedule();
    return;
  }
  if (schedule && schedule->kind != model.scheduleKind) FreeSchedule();
  if (!schedule) {
    schedule = MakeEmptySchedule(static_cast<ScheduleKind>(model.scheduleKind));
    ++scheduleSerial;
    record.SetPacketIndex(SchedulePacketCount(model.scheduleKind));
  }
  schedule->caps = model.caps;
}
