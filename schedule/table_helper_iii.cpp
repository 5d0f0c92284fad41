/*
 * Sets up the third layout: the hourly grid with six triggers, each drawn and listed in the legend
 * only when the recorder's cap byte offers it. kTriggers ties each trigger's icon position to its
 * TaskSlot byte, its cap byte and its legend entry. Both the legend and AddTriggerIcons walk it in
 * that order.
 */
#include <wx/intl.h>

#include "schedule/table_grid.h"

namespace {

// Icons step 13 pixels, so the sixth sits at 8 + 13 * 5 = 73. Six plain icons precede their
// selected forms, hence selectedIcon 6.
const table_grid::Geometry kGeometry = {24, 20, true, 8, 5, 13, 6};

// The six triggers in icon order, with the cap byte that offers each.
struct Trigger {
  uint8_t TaskSlot::*byte;
  int cap;
  const char* legendIcon;
  const char* legendText;
};
// This order must match the first six iconBitmaps names, since AddTriggerIcons uses the same i for
// both.
const Trigger kTriggers[6] = {
    {&TaskSlot::voice, 1, "IDR_SCHEDULE_REMARK_VOX_V2", wxTRANSLATE("Voice-Trigger\nOption")},
    {&TaskSlot::vibration, 3, "IDR_SCHEDULE_REMARK_VIB_V2",
     wxTRANSLATE("Vibration-Trigger\nOption")},
    {&TaskSlot::motion, 2, "IDR_SCHEDULE_REMARK_MOTION_V2", wxTRANSLATE("Motion-Trigger\nOption")},
    {&TaskSlot::pir, 4, "IDR_SCHEDULE_REMARK_PIR_V2", wxTRANSLATE("PIR-Trigger\nOption")},
    {&TaskSlot::extIn, 5, "IDR_SCHEDULE_REMARK_EXT_IN_V2",
     wxTRANSLATE("Ext-Trigger In\nContact Type\nOption")},
    {&TaskSlot::auxOut, 7, "IDR_SCHEDULE_REMARK_EXT_OUT_V2",
     wxTRANSLATE("Aux-Trigger Out\nContact Type\nOption")}};

}  // namespace

TableHelperIII::TableHelperIII(std::array<uint8_t, 10> caps)
    : GridTableHelper(SCHEDULE_KIND_III, kGeometry), caps(caps) {
  cellBitmaps = table_grid::LoadPictures(table_grid::kHourlyCells, true);
  iconBitmaps = table_grid::LoadPictures(
      {"IDR_SCHEDULE_SLOT_CFG_VOX_V2", "IDR_SCHEDULE_SLOT_CFG_VIB_V2",
       "IDR_SCHEDULE_SLOT_CFG_MOTION_V2", "IDR_SCHEDULE_SLOT_CFG_PIR_V2",
       "IDR_SCHEDULE_SLOT_CFG_EXT_IN_V2", "IDR_SCHEDULE_SLOT_CFG_EXT_OUT_V2",
       "IDR_SCHEDULE_SLOT_CFG_VOX_V2_SELECT", "IDR_SCHEDULE_SLOT_CFG_VIB_V2_SELECT",
       "IDR_SCHEDULE_SLOT_CFG_MOTION_V2_SELECT", "IDR_SCHEDULE_SLOT_CFG_PIR_V2_SELECT",
       "IDR_SCHEDULE_SLOT_CFG_EXT_IN_V2_SELECT", "IDR_SCHEDULE_SLOT_CFG_EXT_OUT_V2_SELECT"},
      false);
}

wxBoxSizer* TableHelperIII::CreatePanel(wxWindow* parent, wxWindow* table) {
  std::vector<table_grid::LegendEntry> shown;
  for (const Trigger& trigger : kTriggers) {
    if (caps[trigger.cap] != 0) shown.push_back({trigger.legendIcon, trigger.legendText});
  }
  return table_grid::CreateFrame(parent, table, {100, 20, 15, true, wxSize(9, 11)}, shown);
}

void AddTriggerIcons(TableHelperIII& helper, uint16_t slot, const TaskSlot& task) {
  // A slot outside the week adds nothing.
  if (slot >= helper.lists.size()) return;
  for (size_t i = 0; i < 6; ++i) {
    if (task.*kTriggers[i].byte != 0 && helper.caps[kTriggers[i].cap] != 0)
      AppendSlotBitmap(helper.lists[slot], helper.iconBitmaps[i].get());
  }
}

void TableHelperIII::UpdateSlotBitmaps(const ScheduleRecord& record) {
  table_grid::UpdateLists(record, geometry, cellBitmaps, lists,
                          [this](SlotBitmapList& list, const TaskSlot& t) {
                            // The list is an element of lists, so its offset from lists.data() is
                            // its slot number; the fourth list, for example, gives slot 3.
                            AddTriggerIcons(*this, static_cast<uint16_t>(&list - lists.data()), t);
                          });
}
