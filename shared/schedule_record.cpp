/*
 * Creates, copies and edits weekly schedule records, bounding every slot access by
 * ScheduleSlotCount, the smaller of the kind's week size and the list's actual length. Copies take
 * only that many slots, so a list longer than its kind is trimmed and a kind without slots gives
 * an empty list. FindTaskRun and FillSlotRange work as a pair: the first finds a circular run of
 * equal slots around an index, the second writes one slot across such a range.
 */
#include "shared/schedule_record.h"

#include <algorithm>

uint16_t ScheduleSlotCount(const ScheduleRecord& record) {
  const size_t forKind = ScheduleKindOf(record.kind).slotsPerWeek;
  // Example: a kind II record (168 a week) whose list holds only 56 slots counts 56; a
  // SCHEDULE_KIND_NONE record counts 0.
  return static_cast<uint16_t>(std::min(forKind, record.slots.size()));
}

std::unique_ptr<ScheduleRecord> MakeEmptySchedule(ScheduleKind kind) {
  auto record = std::make_unique<ScheduleRecord>();
  record->kind = kind;
  record->caps = kDefaultScheduleCaps;
  // TaskSlot{} zeroes every field, so each slot starts with task 0: no recording.
  record->slots.assign(ScheduleKindOf(kind).slotsPerWeek, TaskSlot{});
  return record;
}

std::unique_ptr<ScheduleRecord> CopySchedule(const ScheduleRecord& source) {
  auto record = std::make_unique<ScheduleRecord>();
  record->kind = source.kind;
  record->caps = source.caps;
  const uint16_t count = ScheduleSlotCount(source);
  record->slots.assign(source.slots.begin(), source.slots.begin() + count);
  return record;
}

void AssignSchedule(ScheduleRecord& target, const ScheduleRecord& source) {
  if (&target == &source) return;
  target.kind = source.kind;
  target.caps = source.caps;
  // The whole list is replaced, so a target of another kind is never overrun.
  const uint16_t count = ScheduleSlotCount(source);
  target.slots.assign(source.slots.begin(), source.slots.begin() + count);
}

void FreeSchedule(ScheduleRecord& record) {
  // Swapping with an empty vector releases the list's storage, which clear alone need not do.
  std::vector<TaskSlot>().swap(record.slots);
}

bool SetSlot(ScheduleRecord& record, uint16_t index, const TaskSlot& slot) {
  if (index >= ScheduleSlotCount(record)) return false;
  record.slots[index] = slot;
  return true;
}

SlotRange FindTaskRun(ScheduleRecord& record, uint16_t index) {
  const uint16_t n = ScheduleSlotCount(record);
  if (index >= n) return {index, index, &record};

  const TaskSlot ref = record.slots[index];
  uint16_t first = index;
  uint16_t last = index;

  uint16_t i = index;
  unsigned steps = 0;
  // Walks forward, wrapping from n - 1 to 0, and counts steps so that a week of equal slots stops
  // after n slots instead of circling forever.
  while (steps < n && record.slots[i] == ref) {
    last = i;
    i = static_cast<uint16_t>(i + 1 == n ? 0 : i + 1);
    ++steps;
  }
  // Every slot equals the reference: the whole week comes back as the unwrapped range 0 to n - 1.
  if (steps == n) return {0, static_cast<uint16_t>(n - 1), &record};

  i = index;
  // Walks backward the same way, so first may land past slot 0 at the week's end, giving first >
  // last. Example: with n = 56 and slots 54, 55, 0 and 1 equal, index 0 gives first 54 and last 1.
  for (steps = 0; steps < n && record.slots[i] == ref; ++steps) {
    first = i;
    i = static_cast<uint16_t>(i == 0 ? n - 1 : i - 1);
  }
  return {first, last, &record};
}

void FillSlotRange(const SlotRange& range, const TaskSlot& slot) {
  if (range.schedule == nullptr) return;
  ScheduleRecord& record = *range.schedule;
  const uint16_t n = ScheduleSlotCount(record);
  auto fill = [&](unsigned from, unsigned to) {  // both included
    for (unsigned i = from; i <= to && i < n; ++i) record.slots[i] = slot;
  };
  // A wrapped range is filled in two pieces, 0 to last and then first to n - 1; n = 0 skips the
  // second, where n - 1u would wrap around.
  if (range.first <= range.last) {
    fill(range.first, range.last);
  } else {
    fill(0, range.last);
    if (n > 0) fill(range.first, n - 1u);
  }
}
