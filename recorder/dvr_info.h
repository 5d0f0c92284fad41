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
  // A settings, schedule or clock write since the last sync began that the
  // recorder did not take. The re-read that follows such a write still
  // arrives as MSG_DATA_READY; with this set it must not be shown as saved.
  // Cleared by the bridge's syncs and by Reset.
  bool writeFailed;

  // Re-entrant: over this record and the bridge's current drive letter.
  // Never held while a message is sent, the notification callback runs, or
  // a message box is shown.
  mutable std::recursive_mutex stateLock;

  // No recorder: default model, empty texts, clock 0, settings unset, no schedule.
  void Reset();
  void FreeSchedule();
  // Takes a record read from the recorder; only the parts that were really
  // read (record.partsRead). May set the record's packet index (byte 105) to
  // the packet count when it had to make an empty schedule, so that no
  // further packet is asked for.
  // The model is looked up in `models` (the program's table but in tests).
  void ApplyRecord(DeviceRecord& record, const ModelTable& models);
  void ApplyRecord(DeviceRecord& record);
};

// The identity's texts, scanned within their fields and decoded byte for
// byte (Latin-1) so that odd bytes never empty them.
wxString IdentityModelName(const DeviceRecord& record);
wxString IdentityFirmwareText(const DeviceRecord& record);
