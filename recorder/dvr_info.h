#pragma once
// The connected recorder's state as the interface sees it. The bridge's
// worker writes it, the GUI thread reads it; both under stateLock.

#include <cstdint>
#include <memory>
#include <mutex>

#include <wx/string.h>

#include "recorder/device_record.h"
#include "shared/schedule_record.h"
#include "shared/settings_record.h"

class ModelTable;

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
  // What this connection has really read (DevicePart bits of identity,
  // clock and settings) and which schedule packets (bit i: packet i). A part
  // that was never read holds no recorder's data: a model without its
  // identity would be a guess, a schedule with an unread packet has holes.
  uint8_t partsRead;
  uint8_t packetsRead;
  // The schedule was edited (the editor's OK) and no settings sync has sent
  // it yet: a re-read must not put the recorder's old slots in its place.
  bool scheduleEdited;
  // Of the MSG_DATA_READY being reported: the tag of the sync whose re-read
  // it is (0: no sync's), and whether a write of that sync was not taken,
  // so that the page must not show it as saved.
  uint8_t reportedSync;
  bool writeFailed;

  // Re-entrant: over this record and the bridge's current drive letter.
  // Never held while a message is sent, the notification callback runs, or
  // a message box is shown.
  mutable std::recursive_mutex stateLock;

  // No recorder: default model, empty texts, clock 0, settings unset, no
  // schedule, nothing read.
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
  // Every packet of the schedule was read in this connection: only such a
  // schedule may be sent, or the unread packets' slots would go out empty.
  bool ScheduleComplete() const;

 private:
  bool TakePacket(const SchedulePacket& packet, int32_t kind);
};

// The identity's texts, scanned within their fields and decoded byte for
// byte (Latin-1) so that odd bytes never empty them.
wxString IdentityModelName(const DeviceRecord& record);
wxString IdentityFirmwareText(const DeviceRecord& record);
