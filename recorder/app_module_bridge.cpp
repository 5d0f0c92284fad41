#include "recorder/app_module_bridge.h"

#include <utility>
#include <vector>

#include "recorder/rename_files.h"
#include "recorder/schedule_codec.h"
#include "recorder/user_notice.h"
#include "shared/message_boxes.h"
#include "shared/model_table.h"

app_module_bridge::app_module_bridge(DvrInfo& info, DeviceNotifyCallback notifyCallback,
                                     UserNotice& notice, platform::Storage& storage)
    : app_module_bridge(info, std::move(notifyCallback), notice, storage, TheModelTable()) {}

app_module_bridge::app_module_bridge(DvrInfo& info, DeviceNotifyCallback notifyCallback,
                                     UserNotice& notice, platform::Storage& storage,
                                     const ModelTable& models)
    : dvrInfo(info),
      notify(std::move(notifyCallback)),
      messageBoxes(notice),
      m_storage(storage),
      m_models(models) {}

app_module_bridge::~app_module_bridge() {
  EndThreadBeforeDestruction();
}

uint8_t app_module_bridge::CurrentDrive() const {
  std::lock_guard<std::recursive_mutex> guard(dvrInfo.stateLock);
  return currentDrive;
}

void app_module_bridge::Report(int32_t id, const MessagePayload& payload) {
  std::lock_guard<std::mutex> guard(m_notifyLock);
  if (notify) notify(id, payload);
}

void app_module_bridge::Abandon() {
  std::lock_guard<std::mutex> guard(m_notifyLock);
  notify = nullptr;
}

void app_module_bridge::Handle(ModuleMessage& message) {
  const uint8_t letter = message.payload.DriveLetter();
  switch (message.id) {
    case MSG_DISCONNECTED: {
      {
        std::lock_guard<std::recursive_mutex> guard(dvrInfo.stateLock);
        if (letter != currentDrive) return;
        currentDrive = 0;
        dvrInfo.Reset();
      }
      Report(message.id, message.payload);
      return;
    }

    case MSG_NO_SD_CARD: {
      {
        std::lock_guard<std::recursive_mutex> guard(dvrInfo.stateLock);
        if (currentDrive != 0 && currentDrive != letter) return;
        dvrInfo.Reset();
      }
      Report(message.id, message.payload);
      return;
    }

    case MSG_WRITE_FAILED: {
      const DeviceRecord* failed = message.payload.GetRecord();
      std::lock_guard<std::recursive_mutex> guard(dvrInfo.stateLock);
      if (failed != nullptr && letter == currentDrive) m_failedSyncs.set(failed->syncTag);
      return;
    }

    case MSG_DATA_READY: {
      DeviceRecord* record = message.payload.GetRecord();
      if (record == nullptr) return;
      std::optional<DeviceRecord> next;
      bool unusable = false;
      {
        std::lock_guard<std::recursive_mutex> guard(dvrInfo.stateLock);
        if (currentDrive != 0 && record->driveLetter != currentDrive) return;
        if (!(dvrInfo.partsRead & PART_IDENTITY) && !(record->partsRead & PART_IDENTITY)) {
          // The device module read it again and it still did not answer:
          // its model would be a guess, and another model's pages and
          // packets must never reach it. It is not usable.
          currentDrive = 0;
          dvrInfo.Reset();
          unusable = true;
        } else {
          currentDrive = record->driveLetter;
          const uint8_t asked = record->PacketIndex();
          const bool taken = dvrInfo.ApplyRecord(*record, m_models);
          const uint8_t following = NextPacket(*record, asked, taken);
          if (dvrInfo.schedule && following < SchedulePacketCount(dvrInfo.schedule->kind)) {
            next = *record;
            next->SetPacketIndex(following);
            // Named, so that the device module takes no other kind's reply.
            next->schedulePacket[0] = static_cast<uint8_t>(dvrInfo.schedule->kind);
          } else {
            dvrInfo.reportedSync = record->syncTag;
            dvrInfo.writeFailed = record->syncTag != 0 && m_failedSyncs.test(record->syncTag);
          }
        }
      }
      if (unusable) {
        Report(MSG_DISCONNECTED, message.payload);
      } else if (next) {
        Notify(MSG_READ_SCHEDULE_PACKET, MessagePayload::Record(*next));
      } else {
        Report(message.id, message.payload);
      }
      return;
    }

    default:
      return;
  }
}

uint8_t app_module_bridge::NextPacket(const DeviceRecord& record, uint8_t asked, bool taken) const {
  if (!dvrInfo.schedule) return 0;
  const uint8_t count = SchedulePacketCount(dvrInfo.schedule->kind);
  // Read, but of another kind: the full read names no kind, so the packet
  // is asked for once more by name. A named packet of another kind is not
  // read at all, so this cannot repeat.
  if (!taken && (record.partsRead & PART_SCHEDULE_PACKET)) return asked;
  // Nothing of the schedule could be read: no packet to go on with.
  if (!taken && dvrInfo.packetsRead == 0) return count;
  return static_cast<uint8_t>(asked + 1);
}

uint8_t app_module_bridge::LastSyncTag() const {
  std::lock_guard<std::recursive_mutex> guard(dvrInfo.stateLock);
  return m_syncTag;
}

app_module_bridge::SyncStart app_module_bridge::StartSync() {
  std::lock_guard<std::recursive_mutex> guard(dvrInfo.stateLock);
  m_syncTag = static_cast<uint8_t>(m_syncTag == 255 ? 1 : m_syncTag + 1);
  m_failedSyncs.reset(m_syncTag);
  return {(dvrInfo.partsRead & PART_IDENTITY) ? currentDrive : uint8_t{0}, m_syncTag};
}

namespace {

DeviceRecord SyncRecord(uint8_t letter, uint8_t tag) {
  DeviceRecord record = MakeClearedRecord(letter);
  record.syncTag = tag;
  return record;
}

}  // namespace

void app_module_bridge::SyncTime(std::optional<int64_t> time) {
  const SyncStart sync = StartSync();
  RenameFutureFiles(m_storage, sync.letter, kRecorderFolderWord, messageBoxes);
  DeviceRecord record = SyncRecord(sync.letter, sync.tag);
  record.clock = time.value_or(0);
  Notify(MSG_WRITE_CLOCK, MessagePayload::Record(record));
}

void app_module_bridge::SyncSettings(const SettingsRecord& settings) {
  if (IsSettingsRecordUnset(settings)) {
    messageBoxes.ShowMessageBox(MSGBOX_NO_PROFILE);
    return;
  }
  const SyncStart sync = StartSync();
  // The schedule is encoded before the settings go out: the re-read that
  // follows the settings write replaces DvrInfo::schedule with the
  // recorder's old one, and encoding after it would send that back.
  std::vector<DeviceRecord> packets;
  if (settings[SETTINGS_BYTE_START_MODE] == START_MODE_SCHEDULED) packets = EncodeSchedule(sync);
  DeviceRecord record = SyncRecord(sync.letter, sync.tag);
  record.settings = settings;
  Notify(MSG_WRITE_SETTINGS, MessagePayload::Record(record));
  SendSchedule(packets);
}

void app_module_bridge::SyncSchedule() { SendSchedule(EncodeSchedule(StartSync())); }

std::vector<DeviceRecord> app_module_bridge::EncodeSchedule(const SyncStart& sync) {
  std::vector<DeviceRecord> packets;  // n-1 .. 0
  std::lock_guard<std::recursive_mutex> guard(dvrInfo.stateLock);
  if (!dvrInfo.schedule) return packets;
  if (!dvrInfo.ScheduleComplete()) {
    // The slots of a packet that could not be read would go out empty over
    // the recorder's tasks.
    m_failedSyncs.set(sync.tag);
    return packets;
  }
  const uint8_t n = SchedulePacketCount(dvrInfo.schedule->kind);
  for (int i = n - 1; i >= 0; --i) {
    DeviceRecord record = SyncRecord(sync.letter, sync.tag);
    EncodeSchedulePacket(record.schedulePacket, *dvrInfo.schedule, static_cast<uint8_t>(i));
    packets.push_back(record);
  }
  // Sent: from here on a re-read shows the recorder's schedule again.
  dvrInfo.scheduleEdited = false;
  return packets;
}

void app_module_bridge::SendSchedule(const std::vector<DeviceRecord>& packets) {
  // Sent outside the lock; packet 0 last, which makes the device read all again.
  for (const DeviceRecord& record : packets) {
    Notify(record.PacketIndex() == 0 ? MSG_WRITE_SCHEDULE : MSG_WRITE_SCHEDULE_PACKET,
           MessagePayload::Record(record));
  }
}
