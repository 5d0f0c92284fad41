/*
 * Makes and moves the selections the schedule table keeps. MakeSlotSelection starts one on a slot:
 * a task's whole run, or a one-slot drag held to its free stretch. ExtendSlotSelection moves a
 * drag's end inside that stretch, and SelectionFirstSlot reads the slot a run starts at.
 */
#include "schedule/slot_selection.h"

std::unique_ptr<SlotSelection> MakeSlotSelection(uint16_t index, ScheduleRecord& schedule) {
  auto selection = std::make_unique<SlotSelection>();
  selection->anchor = index;
  selection->current = index;
  const SlotRange found = FindTaskRun(schedule, index);
  selection->run = found;
  selection->range = found;
  const uint16_t count = ScheduleSlotCount(schedule);
  if (index >= count || schedule.slots[index].task == 0) {
    selection->run.first = selection->run.last = index;
    // A wrapping free run (first above last) is cut at the week's end on the anchor's side: a run
    // from 330 to 5 pressed at 332 becomes 330 to count-1, and pressed at 3 becomes 0 to 5.
    if (selection->range.first > selection->range.last) {
      if (index >= selection->range.first) {
        selection->range.last = static_cast<uint16_t>(count - 1);
      } else {
        selection->range.first = 0;
      }
    }
  }
  return selection;
}

bool ExtendSlotSelection(SlotSelection& selection, uint16_t index) {
  // The end is clamped into range first, so a pointer past the free stretch stops at its edge.
  if (index < selection.range.first) index = selection.range.first;
  if (index > selection.range.last) index = selection.range.last;
  if (index == selection.current) return false;
  selection.current = index;
  selection.run.first = selection.anchor < index ? selection.anchor : index;
  selection.run.last = selection.anchor < index ? index : selection.anchor;
  return true;
}

TaskSlot SelectionFirstSlot(const SlotSelection& selection) {
  const ScheduleRecord* schedule = selection.run.schedule;
  // An empty slot for a run without a schedule or starting past the slot count.
  if (schedule == nullptr || selection.run.first >= ScheduleSlotCount(*schedule)) return TaskSlot{};
  return schedule->slots[selection.run.first];
}

void FreeSlotSelection(std::unique_ptr<SlotSelection>& selection) { selection.reset(); }
