#pragma once
// A selected stretch of the schedule table: a drag over free slots, or the
// task under the context menu. No GUI here.

#include <cstdint>
#include <memory>

#include "shared/schedule_record.h"

struct SlotSelection {
  uint16_t anchor;   // the slot the selection was made on
  uint16_t current;  // a drag's current end; the anchor at the start
  SlotRange run;     // a drag: lower to higher of anchor and current, never wrapping;
                     // a task: its whole run, which may wrap
  SlotRange range;   // a drag: the free stretch its end is held to
};

// A drag never crosses the week's end: a free run that wraps is cut on the
// anchor's side.
std::unique_ptr<SlotSelection> MakeSlotSelection(uint16_t index, ScheduleRecord& schedule);
// Moves the drag's end to index, held to the free stretch; whether it moved.
bool ExtendSlotSelection(SlotSelection& selection, uint16_t index);
// The slot at the first index of the selection's run.
TaskSlot SelectionFirstSlot(const SlotSelection& selection);
void FreeSlotSelection(std::unique_ptr<SlotSelection>& selection);
