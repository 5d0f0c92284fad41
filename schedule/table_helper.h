#pragma once
// The layout of a schedule table by its kind: cell size, the slot under a
// point, the picture of every slot with its trigger icons, the drawing of
// the grid, and the frame of day names, hour labels and legend around it.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

#include "shared/schedule_record.h"

class wxBoxSizer;
class wxDC;
class wxWindow;

// One picture of the grid, loaded once by resource name. `index` is its
// place in its owner's list; the drawing finds the selected form from it.
class SlotBitmap : public wxBitmap {
 public:
  SlotBitmap(const wxString& resource, uint8_t index);
  uint8_t index;
};

// What is drawn in one slot. The pictures belong to the helper.
struct SlotBitmapList {
  SlotBitmap* cell = nullptr;
  uint16_t count = 0;
  std::vector<SlotBitmap*> icons;  // `count` trigger icons, left to right
};

void AppendSlotBitmap(SlotBitmapList& list, SlotBitmap* bitmap);

// Cell pictures by SlotBitmap::index; the selected form of 0..3 is 4..7.
enum SlotPicture : uint8_t {
  SLOT_SINGLE = 0,
  SLOT_START = 1,
  SLOT_MIDDLE = 2,
  SLOT_END = 3,
  SLOT_SELECTED = 4,  // added to one of the four above
  SLOT_EMPTY = 8,
};

struct TableCell {
  int day;      // 0 (Sunday) to 6
  uint8_t row;  // 0 to slots a day - 1
};

class TableHelper {
 public:
  virtual ~TableHelper() = default;
  virtual wxSize GetCellSize() const = 0;
  // Every point maps to a slot: points outside the grid are clamped to it.
  virtual int HitTest(wxPoint point) const = 0;
  virtual TableCell PointToCell(wxPoint point) const = 0;
  // Makes the windows around the table as children of parent and returns the
  // sizer holding them and the table; the caller's sizer takes it over.
  virtual wxBoxSizer* CreatePanel(wxWindow* parent, wxWindow* table) = 0;
  virtual void UpdateSlotBitmaps(const ScheduleRecord& record) = 0;
  // drag and highlight may be null; only their first and last are read.
  virtual void Draw(wxDC& dc, const SlotRange* drag, const SlotRange* highlight) = 0;
  // The pictures of one slot, as the last UpdateSlotBitmaps left them.
  virtual const SlotBitmapList& SlotList(uint16_t slot) const = 0;

  int kind = SCHEDULE_KIND_I;
};

// The grid's numbers, which differ by layout.
struct TableGeometry {
  int rowsPerDay;    // 8 or 24
  int cellHeight;    // 60 or 20
  bool edgeForms;    // cell pictures in pairs: edge form at 2 k, centre form at 2 k + 1
  int iconX;         // first icon's offset in the cell
  int iconY;
  int iconStep;      // distance between icons
  int selectedIcon;  // the selected form of icon j is icon j + this
};

// What the three layouts share: the pictures, a list per slot, and the
// geometry-driven hit testing and drawing.
class GridTableHelper : public TableHelper {
 public:
  wxSize GetCellSize() const override;
  int HitTest(wxPoint point) const override;
  TableCell PointToCell(wxPoint point) const override;
  void Draw(wxDC& dc, const SlotRange* drag, const SlotRange* highlight) override;
  const SlotBitmapList& SlotList(uint16_t slot) const override;

  std::vector<std::unique_ptr<SlotBitmap>> cellBitmaps;  // by index (pairs in the hourly layouts)
  std::vector<std::unique_ptr<SlotBitmap>> iconBitmaps;  // plain icons, then their selected forms
  std::vector<SlotBitmapList> lists;                     // one per slot of the week
  std::array<SlotBitmapList*, 7> days{};                 // day d -> list of its first slot

 protected:
  GridTableHelper(int kind, const TableGeometry& geometry);
  const TableGeometry geometry;
};

// The first layout: three-hour slots, eight 60-pixel rows a day; voice,
// vibration and motion icons whatever the recorder offers.
class TableHelperI : public GridTableHelper {
 public:
  TableHelperI();
  wxBoxSizer* CreatePanel(wxWindow* parent, wxWindow* table) override;
  void UpdateSlotBitmaps(const ScheduleRecord& record) override;
};

// The second layout: hourly slots, 24 20-pixel rows a day; every cell
// picture in an edge form (first hour of a three-hour band) and a centre
// form; the triggers the recorder offers, PIR included.
class TableHelperII : public GridTableHelper {
 public:
  explicit TableHelperII(std::array<uint8_t, 10> caps);
  wxBoxSizer* CreatePanel(wxWindow* parent, wxWindow* table) override;
  void UpdateSlotBitmaps(const ScheduleRecord& record) override;

  std::array<uint8_t, 10> caps;
};

// The third layout: the second one's grid, six triggers (external trigger
// in and auxiliary out as well) in a second set of pictures, a two-line legend.
class TableHelperIII : public GridTableHelper {
 public:
  explicit TableHelperIII(std::array<uint8_t, 10> caps);
  wxBoxSizer* CreatePanel(wxWindow* parent, wxWindow* table) override;
  void UpdateSlotBitmaps(const ScheduleRecord& record) override;

  std::array<uint8_t, 10> caps;
};

// Appends to the slot's list the plain icons of the triggers set both in
// the slot and in the helper's caps: voice, vibration, motion, PIR,
// external in, auxiliary out. For a helper whose first six icons are those.
void AddTriggerIcons(TableHelperIII& helper, uint16_t slot, const TaskSlot& task);
