/*
 * Builds the grid pictures and forwards GridTableHelper's table calls to the shared table_grid
 * functions, passing each helper's own geometry, pictures and lists.
 */
#include "schedule/table_helper.h"

#include "resources/pictures.h"
#include "schedule/table_grid.h"

SlotBitmap::SlotBitmap(const wxString& resource, uint8_t index)
    : wxBitmap(LoadPicture(resource)), index(index) {}

void AppendSlotBitmap(SlotBitmapList& list, SlotBitmap* bitmap) {
  list.icons.push_back(bitmap);
  // count follows the icon vector after every append.
  list.count = static_cast<uint16_t>(list.icons.size());
}

GridTableHelper::GridTableHelper(int kind, const TableGeometry& geometry) : geometry(geometry) {
  this->kind = kind;
  table_grid::MakeLists(lists, days, geometry.rowsPerDay);
}

// The width is the grid's fixed 100-pixel column.
wxSize GridTableHelper::GetCellSize() const { return wxSize(100, geometry.cellHeight); }

TableCell GridTableHelper::PointToCell(wxPoint point) const {
  return table_grid::PointToCell(geometry, point);
}

int GridTableHelper::HitTest(wxPoint point) const { return table_grid::HitTest(geometry, point); }

void GridTableHelper::Draw(wxDC& dc, const SlotRange* drag, const SlotRange* highlight) {
  table_grid::Draw(dc, geometry, cellBitmaps, iconBitmaps, lists, drag, highlight);
}

// at() throws std::out_of_range for a slot past the week.
const SlotBitmapList& GridTableHelper::SlotList(uint16_t slot) const { return lists.at(slot); }
