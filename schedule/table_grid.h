#pragma once
// What the three table layouts share: the grid's geometry and hit testing,
// the walk that gives every slot its picture, the drawing of the grid, and
// the frame of day names, hour column and legend. Internal to this room.

#include <functional>
#include <memory>
#include <vector>

#include "schedule/table_helper.h"

namespace table_grid {

using Geometry = TableGeometry;

TableCell PointToCell(const Geometry& geometry, wxPoint point);
int HitTest(const Geometry& geometry, wxPoint point);

using Pictures = std::vector<std::unique_ptr<SlotBitmap>>;
// The hourly layouts' cell pictures, edge form before centre form.
extern const std::vector<const char*> kHourlyCells;
// Loads the named pictures; with pairs, names come edge before centre and
// both forms of a pair carry the same index.
Pictures LoadPictures(const std::vector<const char*>& names, bool pairs);
// Empty lists for every slot of the week; days[d] points at day d's first.
void MakeLists(std::vector<SlotBitmapList>& lists, std::array<SlotBitmapList*, 7>& days,
               int rowsPerDay);
// The cell picture of index for a slot, in the slot's own form.
SlotBitmap* CellPicture(const Geometry& geometry, const Pictures& cells, int slot, uint8_t index);

// Walks the week run by run and gives each slot its picture; for the first
// slot of a task it then calls addIcons with the task's slot.
void UpdateLists(const ScheduleRecord& record, const Geometry& geometry, const Pictures& cells,
                 std::vector<SlotBitmapList>& lists,
                 const std::function<void(SlotBitmapList&, const TaskSlot&)>& addIcons);

void Draw(wxDC& dc, const Geometry& geometry, const Pictures& cells, const Pictures& icons,
          const std::vector<SlotBitmapList>& lists, const SlotRange* drag,
          const SlotRange* highlight);

struct LegendEntry {
  const char* icon;  // resource name
  const char* text;  // untranslated
};

struct LegendStyle {
  int height;     // 50, or 100 for two lines
  int sampleGap;  // from "LEGEND:" to the task sample
  int entryGap;   // before each entry's icon
  bool twoLines;  // entries on a second line, starting under the sample
  wxSize iconSize;
};

wxBoxSizer* CreateFrame(wxWindow* parent, wxWindow* table, const LegendStyle& style,
                        const std::vector<LegendEntry>& entries);

}  // namespace table_grid
