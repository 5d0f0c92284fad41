// libFuzzer target: schedule packets and identity pages as the recorder may
// send them, decoded into a schedule and applied to the recorder state.
// Input: byte 0 picks the existing schedule's kind (or none), the rest is
// the recorder's 152-byte record (shorter inputs are zero-padded). A packet
// that decodes encodes back to one carrying the same slots, and that one
// encodes the same bytes again: what a sync sends is what was read.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "recorder/dvr_info.h"
#include "recorder/schedule_codec.h"

namespace {

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

// Decoded, encoded under its own index and decoded again: the same slots;
// encoded once more: the same slot bytes (the week start is the PC's).
void CheckRoundTrip(const SchedulePacket& read) {
  std::unique_ptr<ScheduleRecord> decoded;
  if (!DecodeSchedulePacket(read, decoded)) return;
  SchedulePacket sent{};
  Check(EncodeSchedulePacket(sent, *decoded, read[1]));
  Check(sent[0] == read[0] && sent[1] == read[1]);
  std::unique_ptr<ScheduleRecord> again;
  Check(DecodeSchedulePacket(sent, again));
  Check(again->kind == decoded->kind && again->slots == decoded->slots);
  Check(SamePacketSlots(read, sent));
  SchedulePacket resent{};
  Check(EncodeSchedulePacket(resent, *again, read[1]));
  Check(std::equal(sent.begin() + 6, sent.end(), resent.begin() + 6));
  Check(resent[0] == sent[0] && resent[1] == sent[1]);
}

}  // namespace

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

  CheckRoundTrip(record.schedulePacket);

  DvrInfo info;
  info.ApplyRecord(record);
  if (info.firmwareText.length() > kFirmwareTextMax) __builtin_trap();
  if (info.schedule && info.schedule->kind == SCHEDULE_KIND_NONE) __builtin_trap();
  return 0;
}
