#pragma once
// The module that joins the interface to the device side: follows which
// recorder drive is current, applies what is read into the DvrInfo, walks
// the remaining schedule packets, and tells the interface. Its syncs turn
// the user's clock, settings and schedule into requests for the device module.

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/storage/storage.h"
#include "recorder/dvr_info.h"
#include "recorder/module.h"
#include "recorder/schedule_codec.h"
#include "recorder/sync_outcome.h"

class ModelTable;
class UserNotice;

// The bridge's notification: MSG_DISCONNECTED, MSG_NO_SD_CARD, MSG_LET_GO or
// MSG_DATA_READY with the message's payload (valid during the call only).
// Called on the bridge's worker, without DvrInfo::stateLock held: the
// receiver reads what it needs from the DvrInfo under the lock and hands it
// to the GUI thread; it must not touch a window. Typically
// std::bind_front(&Frame::OnDeviceNotify, frame).
using DeviceNotifyCallback = std::function<void(int32_t id, const MessagePayload& payload)>;

// The recorder's own folder on its card.
inline constexpr const char* kRecorderFolderWord = "TOLVI";

class app_module_bridge final : public module {
 public:
  // `models` is the program's table unless a test brings its own.
  app_module_bridge(DvrInfo& info, DeviceNotifyCallback notify, UserNotice& notice,
                    platform::Storage& storage);
  app_module_bridge(DvrInfo& info, DeviceNotifyCallback notify, UserNotice& notice,
                    platform::Storage& storage, const ModelTable& models);
  ~app_module_bridge();

  // GUI thread. Renames the recorder's files dated after 2025, then asks for
  // the clock to be written: `time` from DateTimeToTime, or none for the
  // PC's current time.
  void SyncTime(std::optional<int64_t> time = std::nullopt);
  // GUI thread. A record of 48 x 0xFF is refused with MSGBOX_NO_PROFILE;
  // otherwise the settings are written, and with scheduled recording the
  // schedule after them, unless a packet of it could not be read (then the
  // sync fails instead). The sync is saved only if the re-read holds the
  // `compared` bytes as sent: those the sending page sets from its controls
  // (a recorder may keep values of its own in the others); without them,
  // every byte that is not 0xFF.
  void SyncSettings(const SettingsRecord& settings, const SettingsMask& compared);
  void SyncSettings(const SettingsRecord& settings);
  // GUI thread: the schedule's packets, count-1 down to 1, then packet 0;
  // nothing for a schedule with a packet this connection could not read.
  void SyncSchedule();

  // The letter of the recorder whose data the DvrInfo holds, 0 for none.
  uint8_t CurrentDrive() const;
  // The tag of the latest sync (1..255, then round again; 0 before the
  // first). Its re-read is reported with it and the sync's result in
  // DvrInfo::reportedSync and DvrInfo::reportedResult, so the window can
  // tell which page's sync a re-read answers and what became of it.
  uint8_t LastSyncTag() const;

 protected:
  void Handle(ModuleMessage& message) override;
  void Abandon() override;

 private:
  void Report(int32_t id, const MessagePayload& payload);
  // The schedule packet to read after `record`, which answered the request
  // for packet `asked`; the packet count when the walk is over. Under the
  // state lock.
  uint8_t NextPacket(const DeviceRecord& record, uint8_t asked, bool taken) const;

  // One sync from its writes to the answer of its re-read: what it wrote,
  // to compare with what the re-read holds, and what became of each part.
  struct PendingSync {
    uint8_t tag = 0;
    SettingsRecord settings{};
    SettingsMask compared;  // the bytes of `settings` the recorder must hold
    std::array<SchedulePacket, kMaxSchedulePackets> packets{};  // as sent
    SyncOutcome outcome;
  };
  // The drive a sync writes to, its tag and the connection it is meant for.
  struct SyncStart {
    uint8_t letter;
    uint8_t tag;
    uint16_t connection;
  };
  // A new tag and its PendingSync. The letter is the current drive only
  // when this connection read its identity: a recorder of an unknown model
  // is never written to (0 reaches no drive).
  SyncStart StartSync();
  static DeviceRecord SyncRecord(const SyncStart& sync);  // all else 0
  // Nothing of the recorder is known any more, nor its syncs pending; with
  // `andItsDrive`, no drive is current either. Under the state lock.
  void ForgetRecorder(bool andItsDrive);
  PendingSync* Pending(uint8_t tag);  // under the state lock; null when unknown
  // What the re-read `record` of `sync` holds of what the sync wrote; the
  // packet only when it went into the schedule (`taken`, the `asked` one).
  // The clock's check is the device module's (it marks the record).
  static void Compare(PendingSync& sync, const DeviceRecord& record, uint8_t asked, bool taken);
  // The end of a sync's re-read: what the recorder holds of the parts it
  // wrote and could not read back, the schedule's answer, and the result
  // for the page that sent it (SyncOutcome's rule). Under the state lock.
  SyncResult Settle(const PendingSync& sync);
  // What the reported notification answers: `sync`, settled and done with,
  // or none (null). Under the state lock.
  void EndSync(PendingSync* sync);
  // The schedule's packets (count-1 down to 0), taken under the state lock;
  // none without a schedule. A schedule with a packet whose slots are not
  // known is not sent, and the sync counts as refused.
  std::vector<DeviceRecord> EncodeSchedule(const SyncStart& sync);
  void SendSchedule(const std::vector<DeviceRecord>& packets);  // in order, outside the lock

  uint8_t currentDrive = 0;          // under dvrInfo.stateLock
  uint16_t m_currentConnection = 0;  // the device module's, under dvrInfo.stateLock
  uint8_t m_syncTag = 0;             // under dvrInfo.stateLock
  std::vector<PendingSync> m_pending;  // oldest first, under dvrInfo.stateLock
  DvrInfo& dvrInfo;
  DeviceNotifyCallback notify;  // under m_notifyLock
  UserNotice& messageBoxes;
  platform::Storage& m_storage;
  const ModelTable& m_models;
  // Held over each call of `notify`, so that a timed-out stop can clear it
  // and know that no call into the receiver is still running.
  std::mutex m_notifyLock;
};
