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

// The first layout: three-hour slots, eight 60-pixel rows a day.
class TableHelperI : public TableHelper {
 public:
  TableHelperI();
  ~TableHelperI() override;
  wxSize GetCellSize() const override;
  int HitTest(wxPoint point) const override;
  TableCell PointToCell(wxPoint point) const override;
  wxBoxSizer* CreatePanel(wxWindow* parent, wxWindow* table) override;
  void UpdateSlotBitmaps(const ScheduleRecord& record) override;
  void Draw(wxDC& dc, const SlotRange* drag, const SlotRange* highlight) override;
  const SlotBitmapList& SlotList(uint16_t slot) const override;

  std::vector<std::unique_ptr<SlotBitmap>> cellBitmaps;  // 9, by index
  std::vector<std::unique_ptr<SlotBitmap>> iconBitmaps;  // 6: voice, vibration, motion, then selected
  std::vector<SlotBitmapList> lists;                     // 56, by slot index
  std::array<SlotBitmapList*, 7> days{};                 // day d -> list of slot 8 d
};

// The second layout: hourly slots, 24 20-pixel rows a day; every cell
// picture in an edge form (first hour of a three-hour band) and a centre
// form; the triggers the recorder offers, PIR included.
class TableHelperII : public TableHelper {
 public:
  explicit TableHelperII(std::array<uint8_t, 10> caps);
  ~TableHelperII() override;
  wxSize GetCellSize() const override;
  int HitTest(wxPoint point) const override;
  TableCell PointToCell(wxPoint point) const override;
  wxBoxSizer* CreatePanel(wxWindow* parent, wxWindow* table) override;
  void UpdateSlotBitmaps(const ScheduleRecord& record) override;
  void Draw(wxDC& dc, const SlotRange* drag, const SlotRange* highlight) override;
  const SlotBitmapList& SlotList(uint16_t slot) const override;

  std::array<uint8_t, 10> caps;
  std::vector<std::unique_ptr<SlotBitmap>> cellBitmaps;  // 18: edge 2 k, centre 2 k + 1
  std::vector<std::unique_ptr<SlotBitmap>> iconBitmaps;  // 8: four plain, four selected
  std::vector<SlotBitmapList> lists;                     // 168
  std::array<SlotBitmapList*, 7> days{};
};

// The third layout: the second one's grid, six triggers (external trigger
// in and auxiliary out as well) in a second set of pictures, a two-line legend.
class TableHelperIII : public TableHelper {
 public:
  explicit TableHelperIII(std::array<uint8_t, 10> caps);
  ~TableHelperIII() override;
  wxSize GetCellSize() const override;
  int HitTest(wxPoint point) const override;
  TableCell PointToCell(wxPoint point) const override;
  wxBoxSizer* CreatePanel(wxWindow* parent, wxWindow* table) override;
  void UpdateSlotBitmaps(const ScheduleRecord& record) override;
  void Draw(wxDC& dc, const SlotRange* drag, const SlotRange* highlight) override;
  const SlotBitmapList& SlotList(uint16_t slot) const override;

  std::array<uint8_t, 10> caps;
  std::vector<std::unique_ptr<SlotBitmap>> cellBitmaps;  // 18, as the second layout's
  std::vector<std::unique_ptr<SlotBitmap>> iconBitmaps;  // 12: six plain, six selected
  std::vector<SlotBitmapList> lists;                     // 168
  std::array<SlotBitmapList*, 7> days{};
};

// Appends to the slot's list the plain icons of the triggers set both in
// the slot and in the helper's caps: voice, vibration, motion, PIR,
// external in, auxiliary out. For a helper whose first six icons are those.
void AddTriggerIcons(TableHelperIII& helper, uint16_t slot, const TaskSlot& task);
