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
      std::lock_guard<std::recursive_mutex> guard(dvrInfo.stateLock);
      if (letter == currentDrive) dvrInfo.writeFailed = true;
      return;
    }

    case MSG_DATA_READY: {
      DeviceRecord* record = message.payload.GetRecord();
      if (record == nullptr) return;
      std::optional<DeviceRecord> next;
      {
        std::lock_guard<std::recursive_mutex> guard(dvrInfo.stateLock);
        if (currentDrive == 0) currentDrive = record->driveLetter;
        if (record->driveLetter != currentDrive) return;
        dvrInfo.ApplyRecord(*record, m_models);
        if (dvrInfo.schedule &&
            record->PacketIndex() + 1 < SchedulePacketCount(dvrInfo.schedule->kind)) {
          next = *record;
          next->SetPacketIndex(static_cast<uint8_t>(record->PacketIndex() + 1));
        }
      }
      if (next) {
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

uint8_t app_module_bridge::StartSync() {
  std::lock_guard<std::recursive_mutex> guard(dvrInfo.stateLock);
  dvrInfo.writeFailed = false;
  return currentDrive;
}

void app_module_bridge::SyncTime(std::optional<int64_t> time) {
  const uint8_t letter = StartSync();
  RenameFutureFiles(m_storage, letter, kRecorderFolderWord, messageBoxes);
  DeviceRecord record = MakeClearedRecord(letter);
  record.clock = time.value_or(0);
  Notify(MSG_WRITE_CLOCK, MessagePayload::Record(record));
}

void app_module_bridge::SyncSettings(const SettingsRecord& settings) {
  if (IsSettingsRecordUnset(settings)) {
    messageBoxes.ShowMessageBox(MSGBOX_NO_PROFILE);
    return;
  }
  const uint8_t letter = StartSync();
  // The schedule is encoded before the settings go out: the re-read that
  // follows the settings write replaces DvrInfo::schedule with the
  // recorder's old one, and encoding after it would send that back.
  std::vector<DeviceRecord> packets;
  if (settings[SETTINGS_BYTE_START_MODE] == START_MODE_SCHEDULED) packets = EncodeSchedule(letter);
  DeviceRecord record = MakeClearedRecord(letter);
  record.settings = settings;
  Notify(MSG_WRITE_SETTINGS, MessagePayload::Record(record));
  SendSchedule(packets);
}

void app_module_bridge::SyncSchedule() { SendSchedule(EncodeSchedule(CurrentDrive())); }

std::vector<DeviceRecord> app_module_bridge::EncodeSchedule(uint8_t letter) {
  std::vector<DeviceRecord> packets;  // n-1 .. 0
  std::lock_guard<std::recursive_mutex> guard(dvrInfo.stateLock);
  if (!dvrInfo.schedule) return packets;
  const uint8_t n = SchedulePacketCount(dvrInfo.schedule->kind);
  for (int i = n - 1; i >= 0; --i) {
    DeviceRecord record = MakeClearedRecord(letter);
    EncodeSchedulePacket(record.schedulePacket, *dvrInfo.schedule, static_cast<uint8_t>(i));
    packets.push_back(record);
  }
  return packets;
}

void app_module_bridge::SendSchedule(const std::vector<DeviceRecord>& packets) {
  // Sent outside the lock; packet 0 last, which makes the device read all again.
  for (const DeviceRecord& record : packets) {
    Notify(record.PacketIndex() == 0 ? MSG_WRITE_SCHEDULE : MSG_WRITE_SCHEDULE_PACKET,
           MessagePayload::Record(record));
  }
}
