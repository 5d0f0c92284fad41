#pragma once
// The connected recorder's state as the interface sees it. The bridge's
// worker writes it, the GUI thread reads it; both under stateLock.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include <wx/string.h>

#include "recorder/device_record.h"
#include "recorder/schedule_codec.h"
#include "recorder/sync_account.h"
#include "shared/schedule_record.h"
#include "shared/settings_record.h"

class ModelTable;

// What this connection knows the recorder to hold of one part.
enum class Held : uint8_t {
  kUnknown,  // never read: the value is no recorder's
  kRead,     // as last read from the recorder
  kWritten,  // written and taken, but not read back: what was written
};

// The schedule as the editor opened on it: a copy to edit, and what OK
// needs to write it back into the same record only.
struct ScheduleSnapshot {
  std::unique_ptr<ScheduleRecord> copy;  // none: there was no schedule
  const ScheduleRecord* record = nullptr;
  uint32_t serial = 0;
  int32_t kind = SCHEDULE_KIND_NONE;
  uint8_t known = 0;  // the packets whose slots the copy shows (bit i: packet i)
};

struct DvrInfo {
  DvrInfo();
  ~DvrInfo();
  DvrInfo(const DvrInfo&) = delete;
  DvrInfo& operator=(const DvrInfo&) = delete;

  int modelId;            // a ModelTable key; DEFAULT_MODEL_ID when none is known
  wxString firmwareText;  // assigned on the bridge's worker only, under stateLock
  int32_t utcOffset;
  int32_t dstFlag;
  int64_t clock;
  SettingsRecord settings;                  // 48 x 0xFF: no settings
  std::unique_ptr<ScheduleRecord> schedule;  // never of SCHEDULE_KIND_NONE
  // Changes whenever `schedule` is made, replaced or freed, so an editor that
  // copied it can tell on OK whether the record in the slot is still the one
  // it was opened on (an address alone can be reused).
  uint32_t scheduleSerial;

  // What is known of each part. A model without its identity would be a
  // guess; a schedule with an unknown packet has holes.
  Held identityHeld;
  Held clockHeld;
  Held settingsHeld;
  std::array<Held, kMaxSchedulePackets> packetHeld;

  // The user's schedule (the editor's OK): kept over re-reads until a sync's
  // answer confirms that the recorder holds it.
  EditAccount scheduleEdit;
  // The packets the kept edit was made over. A packet outside them showed
  // as empty slots: once read, its tasks fill the slots the user left empty.
  uint8_t editSeen;

  // Of the MSG_DATA_READY or MSG_LET_GO being reported: the sync whose
  // re-read it is or whose end it tells (0: none) and what became of that
  // sync's writes.
  uint8_t reportedSync;
  SyncResult reportedResult;

  // Re-entrant: over this record and the bridge's current drive letter.
  // Never held while a message is sent, the notification callback runs, or
  // a message box is shown.
  mutable std::recursive_mutex stateLock;

  // No recorder: default model, empty texts, clock 0, settings unset, no
  // schedule, nothing known.
  void Reset();
  void FreeSchedule();
  // Takes a record read from the recorder; only the parts that were really
  // read (record.partsRead), and a schedule packet only when it is of the
  // model's kind. True when the record's packet went into the schedule. May
  // set the record's packet index (byte 105) to the packet count when it had
  // to make an empty schedule, so that no further packet is asked for.
  // The model is looked up in `models` (the program's table but in tests).
  bool ApplyRecord(DeviceRecord& record, const ModelTable& models);
  bool ApplyRecord(DeviceRecord& record);

  // A sync's write was taken and could not be read back: what it wrote is
  // what the recorder holds. The clock's written value moves on by itself,
  // so it is unknown instead. A packet's slots are those that were sent.
  void TakeWrittenSettings(const SettingsRecord& written);
  void ForgetClock();
  void TakeWrittenPacket(uint8_t index);

  // Every packet's slots are known: only such a schedule may be sent, or
  // the unknown packets' slots would go out empty over the recorder's tasks.
  bool ScheduleComplete() const;
  uint8_t KnownPackets() const;  // bit i: packet i read or written

  // The schedule editor's copy, taken under the lock.
  ScheduleSnapshot OpenSchedule() const;
  // The editor's OK: the edited copy goes into the record it was opened on,
  // and only there (false otherwise, nothing written). A packet read since
  // the editor opened showed as empty slots in it: its tasks fill the slots
  // the user left empty.
  bool CommitScheduleEdit(const ScheduleSnapshot& opened, const ScheduleRecord& edited);

 private:
  bool TakePacket(const SchedulePacket& packet, int32_t kind);
  // Fills the empty slots of packet `index` in `into` from `from`.
  static void FillEmptySlots(ScheduleRecord& into, const ScheduleRecord& from, uint8_t index);
};

// The identity's texts, scanned within their fields and decoded byte for
// byte (Latin-1) so that odd bytes never empty them.
wxString IdentityModelName(const DeviceRecord& record);
wxString IdentityFirmwareText(const DeviceRecord& record);
// Whether two identities read name the same recorder: the same model name
// and firmware text, as the banner shows them. Identity byte 0 and the bytes
// past either text are not read by the tool and do not count.
bool SameRecorder(const DeviceRecord& a, const DeviceRecord& b);
