// libFuzzer target: schedule packets and identity pages as the recorder may
// send them, decoded into a schedule and applied to the recorder state.
// Input: byte 0 picks the existing schedule's kind (or none), the rest is
// the recorder's 152-byte record (shorter inputs are zero-padded).

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "recorder/dvr_info.h"
#include "recorder/schedule_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const int32_t kKinds[] = {0, SCHEDULE_KIND_I, SCHEDULE_KIND_II, SCHEDULE_KIND_III,
                                   SCHEDULE_KIND_NONE};
  const int32_t existing = kKinds[data[0] % 5];
  DeviceRecord record{};
  std::memcpy(&record, data + 1, std::min(size - 1, sizeof record));

  std::unique_ptr<ScheduleRecord> schedule;
  if (existing != 0) schedule = MakeEmptySchedule(static_cast<ScheduleKind>(existing));
  const size_t before = schedule ? schedule->slots.size() : 0;
  DecodeSchedulePacket(record.schedulePacket, schedule);
  if (schedule) {
    // Never more slots than the kind has, never a list that grew.
    if (existing != 0 && schedule->slots.size() != before) __builtin_trap();
    if (schedule->slots.size() != ScheduleKindOf(schedule->kind).slotsPerWeek) __builtin_trap();
  }

  DvrInfo info;
  info.ApplyRecord(record);
  if (info.firmwareText.length() > kFirmwareTextMax) __builtin_trap();
  if (info.schedule && info.schedule->kind == SCHEDULE_KIND_NONE) __builtin_trap();
  return 0;
}
