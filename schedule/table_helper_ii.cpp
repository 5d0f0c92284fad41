/*
 * Sets up the second layout: 24 hourly rows of 20 pixels a day and cell pictures in edge and
 * centre forms. Its four trigger icons and legend entries are shown only for the triggers the
 * recorder's cap bytes offer. It also defines the hourly cell names that the third layout reuses.
 */
#include <wx/intl.h>

#include "schedule/table_grid.h"

namespace {

// Icons 0 to 3 are plain and 4 to 7 are their selected forms, hence selectedIcon 4.
const table_grid::Geometry kGeometry = {24, 20, true, 8, 5, 16, 4};

}  // namespace

namespace table_grid {

// The names run edge then centre for each SlotPicture value, so loading with pairs gives entries 2
// k and 2 k + 1 the same index k.
const std::vector<const char*> kHourlyCells = {
    "IDR_SCHEDULE_II_SLOT_SINGLE_EDGE",        "IDR_SCHEDULE_II_SLOT_SINGLE_CENTER",
    "IDR_SCHEDULE_II_SLOT_START_EDGE",         "IDR_SCHEDULE_II_SLOT_START_CENTER",
    "IDR_SCHEDULE_II_SLOT_MIDDLE_EDGE",        "IDR_SCHEDULE_II_SLOT_MIDDLE_CENTER",
    "IDR_SCHEDULE_II_SLOT_END_EDGE",           "IDR_SCHEDULE_II_SLOT_END_CENTER",
    "IDR_SCHEDULE_II_SLOT_SINGLE_SELECT_EDGE", "IDR_SCHEDULE_II_SLOT_SINGLE_SELECT_CENTER",
    "IDR_SCHEDULE_II_SLOT_START_SELECT_EDGE",  "IDR_SCHEDULE_II_SLOT_START_SELECT_CENTER",
    "IDR_SCHEDULE_II_SLOT_MIDDLE_SELECT_EDGE", "IDR_SCHEDULE_II_SLOT_MIDDLE_SELECT_CENTER",
    "IDR_SCHEDULE_II_SLOT_END_SELECT_EDGE",    "IDR_SCHEDULE_II_SLOT_END_SELECT_CENTER",
    "IDR_SCHEDULE_II_SLOT_EMPTY_EDGE",         "IDR_SCHEDULE_II_SLOT_EMPTY_CENTER"};

}  // namespace table_grid

TableHelperII::TableHelperII(std::array<uint8_t, 10> caps)
    : GridTableHelper(SCHEDULE_KIND_II, kGeometry), caps(caps) {
  cellBitmaps = table_grid::LoadPictures(table_grid::kHourlyCells, true);
  iconBitmaps = table_grid::LoadPictures(
      {"IDR_SCHEDULE_SLOT_CFG_VOX", "IDR_SCHEDULE_SLOT_CFG_VIB", "IDR_SCHEDULE_SLOT_CFG_MOTION",
       "IDR_SCHEDULE_SLOT_CFG_PIR", "IDR_SCHEDULE_SLOT_CFG_VOX_SELECT",
       "IDR_SCHEDULE_SLOT_CFG_VIB_SELECT", "IDR_SCHEDULE_SLOT_CFG_MOTION_SELECT",
       "IDR_SCHEDULE_SLOT_CFG_PIR_SELECT"},
      false);
}

wxBoxSizer* TableHelperII::CreatePanel(wxWindow* parent, wxWindow* table) {
  const table_grid::LegendEntry all[4] = {
      {"IDR_SCHEDULE_REMARK_VOX", wxTRANSLATE("Voice-Trigger\nOption")},
      {"IDR_SCHEDULE_REMARK_VIB", wxTRANSLATE("Vibration-Trigger\nOption")},
      {"IDR_SCHEDULE_REMARK_MOTION", wxTRANSLATE("Motion-Trigger\nOption")},
      {"IDR_SCHEDULE_REMARK_PIR", wxTRANSLATE("PIR-Trigger\nOption")}};
  // These are the cap bytes of the entries in all: voice 1, vibration 3, motion 2, PIR 4. An entry
  // is listed only when its byte is nonzero.
  const int capOf[4] = {1, 3, 2, 4};
  std::vector<table_grid::LegendEntry> shown;
  for (int i = 0; i < 4; ++i) {
    if (caps[capOf[i]] != 0) shown.push_back(all[i]);
  }
  return table_grid::CreateFrame(parent, table, {50, 20, 15, false, wxSize(11, 11)}, shown);
}

void TableHelperII::UpdateSlotBitmaps(const ScheduleRecord& record) {
  table_grid::UpdateLists(record, geometry, cellBitmaps, lists,
                          [this](SlotBitmapList& list, const TaskSlot& t) {
                            // A trigger's icon needs both the task's byte and the recorder's cap.
                            // Position i matches iconBitmaps[i], so with voice and PIR on, two
                            // icons are appended: voice, then PIR.
                            const bool on[4] = {t.voice != 0 && caps[1] != 0,
                                                t.vibration != 0 && caps[3] != 0,
                                                t.motion != 0 && caps[2] != 0,
                                                t.pir != 0 && caps[4] != 0};
                            for (size_t i = 0; i < 4; ++i) {
                              if (on[i]) AppendSlotBitmap(list, iconBitmaps[i].get());
                            }
                          });
}
