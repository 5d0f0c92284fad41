/*
 * Maps points to week slots, loads the grid's pictures, fills one SlotBitmapList per slot from a
 * schedule record, and draws them. MakeLists sizes the lists once, UpdateLists refills them from a
 * record, and Draw only reads what UpdateLists left there. Slots are numbered day-major, slot =
 * rowsPerDay * day + row, across seven 100-pixel columns. CellPicture turns a SlotPicture index
 * into the picture for a given slot.
 */
#include "schedule/table_grid.h"

#include <wx/dc.h>

#include "resources/pictures.h"

namespace table_grid {

namespace {
constexpr int kColumnWidth = 100;
constexpr int kDays = 7;
}  // namespace

// Points right of or below the grid clamp to the last day or row. With 24 rows of 20 pixels, (250,
// 490) gives day 2 and row 24, which is clamped to 23.
TableCell PointToCell(const Geometry& geometry, wxPoint point) {
  // Integer division truncates toward zero, so -1..-99 give day 0 as well.
  int day = point.x / kColumnWidth;
  int row = point.y / geometry.cellHeight;
  if (day < 0) day = 0;
  if (day > kDays - 1) day = kDays - 1;
  if (row < 0) row = 0;
  if (row > geometry.rowsPerDay - 1) row = geometry.rowsPerDay - 1;
  return {day, static_cast<uint8_t>(row)};
}

int HitTest(const Geometry& geometry, wxPoint point) {
  const TableCell cell = PointToCell(geometry, point);
  // With 24 rows a day, day 2 row 23 is slot 71.
  return geometry.rowsPerDay * cell.day + cell.row;
}

Pictures LoadPictures(const std::vector<const char*>& names, bool pairs) {
  Pictures pictures;
  pictures.reserve(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    // With pairs, names 0 and 1 get index 0 and names 2 and 3 get index 1, so the 18 hourly names
    // yield indices 0 to 8, the SlotPicture values.
    const auto index = static_cast<uint8_t>(pairs ? i / 2 : i);
    pictures.push_back(std::make_unique<SlotBitmap>(names[i], index));
  }
  return pictures;
}

void MakeLists(std::vector<SlotBitmapList>& lists, std::array<SlotBitmapList*, 7>& days,
               int rowsPerDay) {
  // days[] points into lists, so its pointers hold only while lists is not reallocated.
  lists.assign(static_cast<size_t>(rowsPerDay * kDays), SlotBitmapList{});
  for (int d = 0; d < kDays; ++d) days[d] = &lists[static_cast<size_t>(rowsPerDay * d)];
}

SlotBitmap* CellPicture(const Geometry& geometry, const Pictures& cells, int slot, uint8_t index) {
  size_t element = index;
  // Each pair holds the edge form first. slot % 3 == 0 is the first hour of a three-hour band,
  // which lines up per day since 24 is a multiple of 3. SLOT_START (1) gives element 2 at slot 6
  // and element 3 at slot 7.
  if (geometry.edgeForms) element = 2u * index + (slot % 3 == 0 ? 0u : 1u);
  return element < cells.size() ? cells[element].get() : nullptr;
}

void UpdateLists(const ScheduleRecord& record, const Geometry& geometry, const Pictures& cells,
                 std::vector<SlotBitmapList>& lists,
                 const std::function<void(SlotBitmapList&, const TaskSlot&)>& addIcons) {
  const int week = static_cast<int>(lists.size());
  auto reset = [&](int slot, uint8_t picture) {
    SlotBitmapList& list = lists[static_cast<size_t>(slot)];
    list.cell = CellPicture(geometry, cells, slot, picture);
    list.icons.clear();
    list.count = 0;
  };
  // A record that holds fewer slots than its layout (a bad kind) shows the
  // missing ones empty.
  const int n = std::min<int>(week, ScheduleSlotCount(record));
  for (int s = n; s < week; ++s) reset(s, SLOT_EMPTY);
  auto& rec = const_cast<ScheduleRecord&>(record);  // FindTaskRun only reads
  int i = 0;
  int done = 0;
  // done counts painted slots. Each pass paints the whole run that FindTaskRun reports for slot i,
  // and only the first slot of a task run gets icons.
  while (done < n) {
    const SlotRange run = FindTaskRun(rec, static_cast<uint16_t>(i));
    const TaskSlot t = record.slots[run.first];
    const bool task = t.task != 0;
    auto place = [&](int s) {
      if (!task) return reset(s, SLOT_EMPTY);
      if (run.first == run.last) {
        reset(s, SLOT_SINGLE);
      } else if (s == run.first) {
        reset(s, SLOT_START);
      } else if (s == run.last) {
        reset(s, SLOT_END);
      } else {
        reset(s, SLOT_MIDDLE);
      }
      if (s == run.first) addIcons(lists[static_cast<size_t>(s)], t);
    };
    int length = 0;
    if (run.first <= run.last) {
      for (int s = run.first; s <= run.last; ++s) place(s);
      length = run.last - run.first + 1;
    } else {
      for (int s = 0; s <= run.last; ++s) place(s);
      for (int s = run.first; s < n; ++s) place(s);
      length = n - run.first + run.last + 1;
    }
    done += length;
    i = run.last + 1;
  }
}

namespace {

bool InRun(const SlotRange& run, int slot) {
  if (run.first <= run.last) return slot >= run.first && slot <= run.last;
  return slot <= run.last || slot >= run.first;  // wraps past the week's end
}

void DrawIcons(wxDC& dc, const Geometry& geometry, const Pictures& icons,
               const SlotBitmapList& list, int x, int y, bool selected) {
  for (size_t k = 0; k < list.icons.size(); ++k) {
    const SlotBitmap* icon = list.icons[k];
    if (selected) {
      // Plain icons load without pairs, so index is their position; adding selectedIcon reaches
      // the selected form, e.g. 0 + 3 = 3 in the first layout.
      const size_t element = static_cast<size_t>(icon->index) + geometry.selectedIcon;
      if (element < icons.size()) icon = icons[element].get();
    }
    if (icon->IsOk()) {
      dc.DrawBitmap(*icon, x + geometry.iconX + geometry.iconStep * static_cast<int>(k),
                    y + geometry.iconY, false);
    }
  }
}

}  // namespace

void Draw(wxDC& dc, const Geometry& geometry, const Pictures& cells, const Pictures& icons,
          const std::vector<SlotBitmapList>& lists, const SlotRange* drag,
          const SlotRange* highlight) {
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  for (int d = 0; d < kDays; ++d) {
    for (int r = 0; r < geometry.rowsPerDay; ++r) {
      const int x = kColumnWidth * d;
      const int y = geometry.cellHeight * r;
      const int s = geometry.rowsPerDay * d + r;
      const SlotBitmapList& list = lists[static_cast<size_t>(s)];
      const SlotBitmap* cell = list.cell;
      bool selectedIcons = false;
      if (drag != nullptr) {
        const int f = drag->first;
        const int g = drag->last;
        // A drag is tested as the plain range first to last, unlike a highlight, which InRun lets
        // wrap.
        if (f <= s && s <= g) {
          uint8_t picture = SLOT_MIDDLE + SLOT_SELECTED;
          if (f == g) {
            picture = SLOT_SINGLE + SLOT_SELECTED;
          } else if (s == f) {
            picture = SLOT_START + SLOT_SELECTED;
          } else if (s == g) {
            picture = SLOT_END + SLOT_SELECTED;
          }
          cell = CellPicture(geometry, cells, s, picture);
          selectedIcons = f == g || s == f;
        }
      } else if (highlight != nullptr && InRun(*highlight, s) && cell != nullptr &&
                 cell->index < SLOT_SELECTED) {
        // Only the four plain forms (index below 4) are highlighted, so empty (8) and already
        // selected slots keep their picture; SLOT_END 3 becomes 7.
        cell = CellPicture(geometry, cells, s, static_cast<uint8_t>(cell->index + SLOT_SELECTED));
        selectedIcons = true;
      }
      if (cell != nullptr && cell->IsOk()) dc.DrawBitmap(*cell, x, y, false);
      DrawIcons(dc, geometry, icons, list, x, y, selectedIcons);
    }
  }
}

}  // namespace table_grid
