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

namespace {

// Far more syncs than can wait for their re-reads at once; one whose re-read
// never came (its recorder went) must not keep the list growing.
constexpr size_t kPendingSyncs = 16;

}  // namespace

void app_module_bridge::Handle(ModuleMessage& message) {
  const uint8_t letter = message.payload.DriveLetter();
  switch (message.id) {
    case MSG_DISCONNECTED: {
      {
        std::lock_guard<std::recursive_mutex> guard(dvrInfo.stateLock);
        if (letter != currentDrive) return;
        ForgetRecorder(true);
      }
      Report(message.id, message.payload);
      return;
    }

    case MSG_NO_SD_CARD: {
      {
        std::lock_guard<std::recursive_mutex> guard(dvrInfo.stateLock);
        if (currentDrive != 0 && currentDrive != letter) return;
        ForgetRecorder(false);
      }
      Report(message.id, message.payload);
      return;
    }

    case MSG_WRITE_FAILED: {
      const DeviceRecord* failed = message.payload.GetRecord();
      std::lock_guard<std::recursive_mutex> guard(dvrInfo.stateLock);
      if (failed == nullptr || letter != currentDrive) return;
      PendingSync* sync = Pending(failed->syncTag);
      if (sync == nullptr) return;
      if (PartOutcome* part = sync->outcome.Of(failed->writePart, failed->PacketIndex())) {
        Refuse(*part);
      }
      return;
    }

    case MSG_LET_GO: {
      const DeviceRecord* record = message.payload.GetRecord();
      {
        std::lock_guard<std::recursive_mutex> guard(dvrInfo.stateLock);
        if (record == nullptr || letter != currentDrive ||
            record->connection != m_currentConnection) {
          return;
        }
        // The recorder is not removed: what is known of it, what the user
        // set and the syncs still under way wait for it. A sync the let-go
        // ended is answered now, its re-read never to come.
        EndSync(Pending(record->syncTag));
      }
      Report(message.id, message.payload);
      return;
    }

    case MSG_DATA_READY: {
      DeviceRecord* record = message.payload.GetRecord();
      if (record == nullptr) return;
      std::optional<DeviceRecord> next;
      bool unusable = false;
      std::optional<DeviceRecord> whole;  // the connection, read to its end
      {
        std::lock_guard<std::recursive_mutex> guard(dvrInfo.stateLock);
        if (currentDrive != 0 && record->driveLetter != currentDrive) return;
        if (dvrInfo.identityHeld != Held::kRead && !(record->partsRead & PART_IDENTITY)) {
          // The device module read it again and it still did not answer:
          // its model would be a guess, and another model's pages and
          // packets must never reach it. It is not usable.
          ForgetRecorder(true);
          unusable = true;
        } else if (!(record->partsRead & PART_IDENTITY)) {
          // Who answered could not be read: what was read may be another
          // recorder's, put under the letter unseen. None of it is taken,
          // nor walked on, and the sync that read it ends without a read.
          EndSync(Pending(record->syncTag));
        } else {
          currentDrive = record->driveLetter;
          m_currentConnection = record->connection;
          const uint8_t asked = record->PacketIndex();
          const DeviceRecord read = *record;  // ApplyRecord may change the index
          const bool taken = dvrInfo.ApplyRecord(*record, m_models);
          PendingSync* sync = Pending(record->syncTag);
          if (sync != nullptr) Compare(*sync, read, asked, taken);
          const uint8_t following = NextPacket(*record, asked, taken);
          if (dvrInfo.schedule && following < SchedulePacketCount(dvrInfo.schedule->kind)) {
            next = *record;
            next->SetPacketIndex(following);
            // Named, so that the device module takes no other kind's reply.
            next->schedulePacket[0] = static_cast<uint8_t>(dvrInfo.schedule->kind);
          } else {
            EndSync(sync);
            whole = MakeClearedRecord(record->driveLetter);
            whole->connection = record->connection;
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
      if (whole) Notify(MSG_RECORD_READ, MessagePayload::Record(*whole));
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
  if (!taken && dvrInfo.KnownPackets() == 0) return count;
  return static_cast<uint8_t>(asked + 1);
}

void app_module_bridge::ForgetRecorder(bool andItsDrive) {
  if (andItsDrive) {
    currentDrive = 0;
    m_currentConnection = 0;
  }
  // No re-read of its syncs will come.
  m_pending.clear();
  dvrInfo.Reset();
}

app_module_bridge::PendingSync* app_module_bridge::Pending(uint8_t tag) {
  if (tag == 0) return nullptr;
  for (PendingSync& sync : m_pending) {
    if (sync.tag == tag) return &sync;
  }
  return nullptr;
}

void app_module_bridge::Compare(PendingSync& sync, const DeviceRecord& record, uint8_t asked,
                                bool taken) {
  SyncOutcome& outcome = sync.outcome;
  if (record.partsRead & PART_SETTINGS) {
    ReadBack(outcome.settings, SameBytesWithin(record.settings, sync.settings, sync.compared));
  }
  if (record.partsRead & PART_CLOCK) ReadBack(outcome.clock, !(record.notKept & PART_CLOCK));
  if (!taken) return;
  const uint8_t index = asked % kMaxSchedulePackets;
  ReadBack(outcome.packets[index], SamePacketSlots(record.schedulePacket, sync.packets[index]));
}

void app_module_bridge::EndSync(PendingSync* sync) {
  dvrInfo.reportedSync = sync != nullptr ? sync->tag : 0;
  dvrInfo.reportedResult = sync != nullptr ? Settle(*sync) : SyncResult::kNone;
  if (sync != nullptr) m_pending.erase(m_pending.begin() + (sync - m_pending.data()));
}

SyncResult app_module_bridge::Settle(const PendingSync& sync) {
  const SyncOutcome& outcome = sync.outcome;
  // Written and taken, not read back: the recorder holds what was written,
  // never what was read before the write.
  if (outcome.settings == PartOutcome::kSent) dvrInfo.TakeWrittenSettings(sync.settings);
  if (outcome.clock == PartOutcome::kSent) dvrInfo.ForgetClock();
  for (uint8_t i = 0; i < kMaxSchedulePackets; ++i) {
    if (outcome.packets[i] == PartOutcome::kSent) dvrInfo.TakeWrittenPacket(i);
  }
  // A packet the recorder was read to hold otherwise: the user's week stays
  // and goes again with the next sync. A schedule that could not be sent
  // carried no edit of the schedule's account, which then takes no answer.
  if (outcome.HasSchedule()) dvrInfo.scheduleEdit.Answer(sync.tag, outcome.ScheduleResult());
  return outcome.Result();
}

uint8_t app_module_bridge::LastSyncTag() const {
  std::lock_guard<std::recursive_mutex> guard(dvrInfo.stateLock);
  return m_syncTag;
}

app_module_bridge::SyncStart app_module_bridge::StartSync() {
  std::lock_guard<std::recursive_mutex> guard(dvrInfo.stateLock);
  m_syncTag = static_cast<uint8_t>(m_syncTag == 255 ? 1 : m_syncTag + 1);
  if (m_pending.size() == kPendingSyncs) m_pending.erase(m_pending.begin());
  m_pending.push_back(PendingSync{});
  m_pending.back().tag = m_syncTag;
  const bool known = dvrInfo.identityHeld == Held::kRead;
  return {known ? currentDrive : uint8_t{0}, m_syncTag, known ? m_currentConnection : uint16_t{0}};
}

DeviceRecord app_module_bridge::SyncRecord(const SyncStart& sync) {
  DeviceRecord record = MakeClearedRecord(sync.letter);
  record.syncTag = sync.tag;
  record.connection = sync.connection;
  return record;
}

void app_module_bridge::SyncTime(std::optional<int64_t> time) {
  const SyncStart sync = StartSync();
  {
    std::lock_guard<std::recursive_mutex> guard(dvrInfo.stateLock);
    if (PendingSync* pending = Pending(sync.tag)) pending->outcome.clock = PartOutcome::kSent;
  }
  RenameFutureFiles(m_storage, sync.letter, kRecorderFolderWord, messageBoxes);
  DeviceRecord record = SyncRecord(sync);
  record.clock = time.value_or(0);
  Notify(MSG_WRITE_CLOCK, MessagePayload::Record(record));
}

void app_module_bridge::SyncSettings(const SettingsRecord& settings) {
  SyncSettings(settings, SetBytesOf(settings));
}

void app_module_bridge::SyncSettings(const SettingsRecord& settings,
                                     const SettingsMask& compared) {
  if (IsSettingsRecordUnset(settings)) {
    messageBoxes.ShowMessageBox(MSGBOX_NO_PROFILE);
    return;
  }
  const SyncStart sync = StartSync();
  std::vector<DeviceRecord> packets;
  if (settings[SETTINGS_BYTE_START_MODE] == START_MODE_SCHEDULED) packets = EncodeSchedule(sync);
  {
    std::lock_guard<std::recursive_mutex> guard(dvrInfo.stateLock);
    if (PendingSync* pending = Pending(sync.tag)) {
      pending->outcome.settings = PartOutcome::kSent;
      pending->settings = settings;
      pending->compared = compared;
    }
  }
  DeviceRecord record = SyncRecord(sync);
  record.settings = settings;
  // One re-read answers the sync, after its last packet: one after the
  // settings could run before the packets are written and read the old week.
  record.moreWrites = packets.empty() ? 0 : 1;
  Notify(MSG_WRITE_SETTINGS, MessagePayload::Record(record));
  SendSchedule(packets);
}

void app_module_bridge::SyncSchedule() { SendSchedule(EncodeSchedule(StartSync())); }

std::vector<DeviceRecord> app_module_bridge::EncodeSchedule(const SyncStart& sync) {
  std::vector<DeviceRecord> packets;  // n-1 .. 0
  std::lock_guard<std::recursive_mutex> guard(dvrInfo.stateLock);
  PendingSync* pending = Pending(sync.tag);
  if (!dvrInfo.schedule || pending == nullptr) return packets;
  const uint8_t n = SchedulePacketCount(dvrInfo.schedule->kind);
  if (!dvrInfo.ScheduleComplete()) {
    // The slots of a packet that could not be read would go out empty over
    // the recorder's tasks: none goes, and the sync counts as refused.
    for (uint8_t i = 0; i < n; ++i) Refuse(pending->outcome.packets[i]);
    return packets;
  }
  for (int i = n - 1; i >= 0; --i) {
    DeviceRecord record = SyncRecord(sync);
    EncodeSchedulePacket(record.schedulePacket, *dvrInfo.schedule, static_cast<uint8_t>(i));
    record.moreWrites = i > 0 ? 1 : 0;
    packets.push_back(record);
    pending->outcome.packets[i] = PartOutcome::kSent;
    pending->packets[i] = record.schedulePacket;
  }
  dvrInfo.scheduleEdit.Sent(sync.tag);
  return packets;
}

void app_module_bridge::SendSchedule(const std::vector<DeviceRecord>& packets) {
  // Sent outside the lock; packet 0 last, which makes the device read all again.
  for (const DeviceRecord& record : packets) {
    Notify(record.PacketIndex() == 0 ? MSG_WRITE_SCHEDULE : MSG_WRITE_SCHEDULE_PACKET,
           MessagePayload::Record(record));
  }
}
