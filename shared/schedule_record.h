#pragma once
// The weekly recording schedule and its helpers. No GUI here: the recorder
// link's worker thread packs and unpacks these records.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

enum ScheduleKind : int32_t {
  SCHEDULE_KIND_I = 2,     // 3-hour slots, 56 a week, 1 packet
  SCHEDULE_KIND_II = 3,    // hourly, 168 a week, 3 packets
  SCHEDULE_KIND_III = 4,   // hourly with external trigger in/out, 8 packets
  SCHEDULE_KIND_NONE = 0x80,
};

struct ScheduleKindInfo {
  uint8_t hoursPerSlot;
  uint8_t slotsPerDay;
  uint16_t slotsPerWeek;
};

// Indexed by the kind value 0..4.
inline constexpr ScheduleKindInfo kScheduleKinds[5] = {
    {0, 0, 0}, {0, 0, 0}, {3, 8, 56}, {1, 24, 168}, {1, 24, 168}};

// The kind's entry; kinds outside the table (NONE, garbage) have no slots.
inline constexpr ScheduleKindInfo ScheduleKindOf(int32_t kind) {
  return kind >= 0 && kind < 5 ? kScheduleKinds[kind] : ScheduleKindInfo{0, 0, 0};
}

struct TaskSlot {
  uint8_t task;           // 1: a recording task occupies the slot
  uint8_t voice;
  uint8_t motion;
  uint8_t vibration;
  uint8_t pir;
  uint8_t extIn;
  uint8_t extInContact;   // 0 normal close, 1 normal open
  uint8_t auxOut;
  uint8_t auxOutContact;  // 0 normal close, 1 normal open
  uint8_t spare;          // carried along, compared like the others

  friend bool operator==(const TaskSlot&, const TaskSlot&) = default;
};
static_assert(sizeof(TaskSlot) == 10, "a slot is ten bytes on the wire");

inline constexpr std::array<uint8_t, 10> kDefaultScheduleCaps = {1, 1, 1, 1, 0, 0, 0, 0, 0, 0};

struct ScheduleRecord {
  std::vector<TaskSlot> slots;  // slotsPerWeek of the kind; index = day * slotsPerDay + slot, day 0 Sunday
  std::array<uint8_t, 10> caps = kDefaultScheduleCaps;
  ScheduleKind kind = SCHEDULE_KIND_I;
};

// A run of slots; first > last wraps past the week's last slot to slot 0.
struct SlotRange {
  uint16_t first;
  uint16_t last;
  ScheduleRecord* schedule;
};

// Slots the record holds for its kind (never more than its list holds).
uint16_t ScheduleSlotCount(const ScheduleRecord& record);

std::unique_ptr<ScheduleRecord> MakeEmptySchedule(ScheduleKind kind);
std::unique_ptr<ScheduleRecord> CopySchedule(const ScheduleRecord& source);
// The target becomes a copy of the source, slot list included, whatever kind it was.
void AssignSchedule(ScheduleRecord& target, const ScheduleRecord& source);
void FreeSchedule(ScheduleRecord& record);
// False, and nothing stored, for an index at or beyond the slot count.
bool SetSlot(ScheduleRecord& record, uint16_t index, const TaskSlot& slot);
// The run of slots equal to the one at index, wrapping at the week's end.
// An index outside the record gives first = last = index, which FillSlotRange ignores.
SlotRange FindTaskRun(ScheduleRecord& record, uint16_t index);
// Stores slot at every index of the range; indexes outside the record are skipped.
void FillSlotRange(const SlotRange& range, const TaskSlot& slot);
