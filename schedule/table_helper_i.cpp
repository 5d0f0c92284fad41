/*
 * Sets up the first layout: eight 60-pixel rows a day with single-form cell pictures, three
 * trigger icons, and a one-line legend listing all three triggers.
 */
#include <wx/intl.h>

#include "schedule/table_grid.h"

namespace {

// There are no edge forms, and the selected form of icon j is icon j + 3, matching three plain
// icons followed by their three selected forms.
const table_grid::Geometry kGeometry = {8, 60, false, 11, 7, 16, 3};

enum : size_t { ICON_VOICE = 0, ICON_VIBRATION = 1, ICON_MOTION = 2 };

}  // namespace

TableHelperI::TableHelperI() : GridTableHelper(SCHEDULE_KIND_I, kGeometry) {
  // Loaded without pairs, the nine names take indices 0 to 8 in order, matching SlotPicture: four
  // plain forms, their selected forms 4 to 7, and empty 8.
  cellBitmaps = table_grid::LoadPictures(
      {"IDR_SCHEDULE_I_SLOT_SINGLE", "IDR_SCHEDULE_I_SLOT_START", "IDR_SCHEDULE_I_SLOT_MIDDLE",
       "IDR_SCHEDULE_I_SLOT_END", "IDR_SCHEDULE_I_SLOT_SINGLE_SELECT",
       "IDR_SCHEDULE_I_SLOT_START_SELECT", "IDR_SCHEDULE_I_SLOT_MIDDLE_SELECT",
       "IDR_SCHEDULE_I_SLOT_END_SELECT", "IDR_SCHEDULE_I_SLOT_EMPTY"},
      false);
  iconBitmaps = table_grid::LoadPictures(
      {"IDR_SCHEDULE_SLOT_CFG_VOX", "IDR_SCHEDULE_SLOT_CFG_VIB", "IDR_SCHEDULE_SLOT_CFG_MOTION",
       "IDR_SCHEDULE_SLOT_CFG_VOX_SELECT", "IDR_SCHEDULE_SLOT_CFG_VIB_SELECT",
       "IDR_SCHEDULE_SLOT_CFG_MOTION_SELECT"},
      false);
}

wxBoxSizer* TableHelperI::CreatePanel(wxWindow* parent, wxWindow* table) {
  return table_grid::CreateFrame(
      parent, table, {50, 30, 25, false, wxSize(11, 11)},
      {{"IDR_SCHEDULE_REMARK_VOX", wxTRANSLATE("Voice-Trigger\nOption")},
       {"IDR_SCHEDULE_REMARK_VIB", wxTRANSLATE("Vibration-Trigger\nOption")},
       {"IDR_SCHEDULE_REMARK_MOTION", wxTRANSLATE("Motion-Trigger\nOption")}});
}

void TableHelperI::UpdateSlotBitmaps(const ScheduleRecord& record) {
  // This layout shows its three triggers whatever the recorder offers.
  table_grid::UpdateLists(record, geometry, cellBitmaps, lists,
                          [this](SlotBitmapList& list, const TaskSlot& t) {
                            // Icons are appended left to right in voice, vibration, motion order.
                            if (t.voice != 0) AppendSlotBitmap(list, iconBitmaps[ICON_VOICE].get());
                            if (t.vibration != 0)
                              AppendSlotBitmap(list, iconBitmaps[ICON_VIBRATION].get());
                            if (t.motion != 0) AppendSlotBitmap(list, iconBitmaps[ICON_MOTION].get());
                          });
}
