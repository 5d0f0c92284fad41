#include "recorder/dvr_info.h"

#include <algorithm>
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

bool SameRecorder(const DeviceRecord& a, const DeviceRecord& b) {
  return IdentityModelName(a) == IdentityModelName(b) &&
         IdentityFirmwareText(a) == IdentityFirmwareText(b);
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
  identityHeld = Held::kUnknown;
  clockHeld = Held::kUnknown;
  settingsHeld = Held::kUnknown;
  reportedSync = 0;
  reportedResult = SyncResult::kNone;
  FreeSchedule();
}

void DvrInfo::FreeSchedule() {
  std::lock_guard<std::recursive_mutex> guard(stateLock);
  packetHeld.fill(Held::kUnknown);
  scheduleEdit.Forget();
  editSeen = 0;
  if (!schedule) return;
  ::FreeSchedule(*schedule);
  schedule.reset();
  ++scheduleSerial;
}

uint8_t DvrInfo::KnownPackets() const {
  std::lock_guard<std::recursive_mutex> guard(stateLock);
  uint8_t known = 0;
  for (uint8_t i = 0; i < kMaxSchedulePackets; ++i) {
    if (packetHeld[i] != Held::kUnknown) known = static_cast<uint8_t>(known | 1u << i);
  }
  return known;
}

bool DvrInfo::ScheduleComplete() const {
  std::lock_guard<std::recursive_mutex> guard(stateLock);
  if (!schedule) return false;
  const unsigned all = (1u << SchedulePacketCount(schedule->kind)) - 1;
  return (KnownPackets() & all) == all;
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
    identityHeld = Held::kRead;
  }
  if (record.partsRead & PART_CLOCK) {
    clock = record.clock;
    utcOffset = record.utcOffset;
    dstFlag = record.dstFlag;
    clockHeld = Held::kRead;
  }
  if (record.partsRead & PART_SETTINGS) {
    settings = record.settings;
    settingsHeld = Held::kRead;
  }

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

void DvrInfo::TakeWrittenSettings(const SettingsRecord& written) {
  std::lock_guard<std::recursive_mutex> guard(stateLock);
  settings = written;
  settingsHeld = Held::kWritten;
}

void DvrInfo::ForgetClock() {
  std::lock_guard<std::recursive_mutex> guard(stateLock);
  clock = 0;
  utcOffset = 0;
  dstFlag = 0;
  clockHeld = Held::kUnknown;
}

void DvrInfo::TakeWrittenPacket(uint8_t index) {
  std::lock_guard<std::recursive_mutex> guard(stateLock);
  if (index < kMaxSchedulePackets) packetHeld[index] = Held::kWritten;
}

void DvrInfo::FillEmptySlots(ScheduleRecord& into, const ScheduleRecord& from, uint8_t index) {
  const unsigned per = SlotsPerPacket(into.kind);
  const size_t end = std::min<size_t>({(index + 1u) * per, into.slots.size(), from.slots.size()});
  for (size_t s = size_t{index} * per; s < end; ++s) {
    if (into.slots[s].task == 0 && from.slots[s].task != 0) into.slots[s] = from.slots[s];
  }
}

bool DvrInfo::TakePacket(const SchedulePacket& packet, int32_t kind) {
  // A packet of another kind is not this model's: its slots would not fit.
  if (packet[0] != kind || packet[1] >= SchedulePacketCount(kind)) return false;
  const uint8_t index = packet[1];
  const uint8_t bit = static_cast<uint8_t>(1u << index);
  if (schedule && scheduleEdit.KeepsEdit()) {
    // The user's week stands until the recorder confirms it. A packet the
    // edit was not made over showed as empty slots: the recorder's tasks
    // fill those the user left empty.
    if (!(editSeen & bit)) {
      std::unique_ptr<ScheduleRecord> read;
      if (!DecodeSchedulePacket(packet, read)) return false;
      FillEmptySlots(*schedule, *read, index);
      editSeen = static_cast<uint8_t>(editSeen | bit);
    }
  } else {
    const bool hadSchedule = static_cast<bool>(schedule);
    if (!DecodeSchedulePacket(packet, schedule)) return false;
    if (!hadSchedule) ++scheduleSerial;
  }
  packetHeld[index] = Held::kRead;
  return true;
}

ScheduleSnapshot DvrInfo::OpenSchedule() const {
  std::lock_guard<std::recursive_mutex> guard(stateLock);
  ScheduleSnapshot snapshot;
  snapshot.record = schedule.get();
  snapshot.serial = scheduleSerial;
  if (schedule) {
    snapshot.kind = schedule->kind;
    snapshot.copy = CopySchedule(*schedule);
    snapshot.known = KnownPackets();
  }
  return snapshot;
}

bool DvrInfo::CommitScheduleEdit(const ScheduleSnapshot& opened, const ScheduleRecord& edited) {
  std::lock_guard<std::recursive_mutex> guard(stateLock);
  // The address alone proves nothing: a new record can lie where a freed
  // one was. The serial changes with every record the bridge makes or frees.
  ScheduleRecord* now = schedule.get();
  if (opened.record == nullptr || now != opened.record || scheduleSerial != opened.serial ||
      now->kind != opened.kind || edited.kind != opened.kind) {
    return false;
  }
  std::unique_ptr<ScheduleRecord> merged = CopySchedule(edited);
  const uint8_t known = KnownPackets();
  for (uint8_t i = 0; i < SchedulePacketCount(now->kind); ++i) {
    const unsigned bit = 1u << i;
    if ((known & bit) && !(opened.known & bit)) FillEmptySlots(*merged, *now, i);
  }
  AssignSchedule(*now, *merged);
  editSeen = known;
  scheduleEdit.Edit();
  return true;
}
