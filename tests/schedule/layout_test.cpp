// The three table layouts: hit testing, the picture of every slot, where
// icons and selections are drawn, and the frame around the table.

#include <vector>

#include <wx/dcmemory.h>
#include <wx/stattext.h>

#include "layout/img.h"
#include "schedule/table_grid.h"
#include "tests/schedule/schedule_fixture.h"

namespace schedule_test {
namespace {

std::unique_ptr<TableHelper> MakeHelper(ScheduleKind kind,
                                        const std::array<uint8_t, 10>& caps = kDefaultScheduleCaps) {
  switch (kind) {
    case SCHEDULE_KIND_II:
      return std::make_unique<TableHelperII>(caps);
    case SCHEDULE_KIND_III:
      return std::make_unique<TableHelperIII>(caps);
    default:
      return std::make_unique<TableHelperI>();
  }
}

// One hit-test probe: a point in table coordinates and the day column, row and slot index it must
// map to.
struct HitCase {
  ScheduleKind kind;
  wxPoint point;
  int day;
  int row;
  int slot;
};

// Slots run down each day's column, so slot = day * rows per day + row, and points outside the
// table clamp to the nearest cell. For kind I (8 rows of 60), (250,130) is day 2, row 2, slot
// 2*8+2 = 18. For kind II (24 rows of 20), (150,479) is day 1, row 23, slot 47. For kind III,
// (700,-30) clamps to day 6, row 0, slot 6*24 = 144.
TEST(TableHelperGeometry, PointsMapToClampedCells) {
  const HitCase cases[] = {
      {SCHEDULE_KIND_I, {-5, -5}, 0, 0, 0},       {SCHEDULE_KIND_I, {699, 479}, 6, 7, 55},
      {SCHEDULE_KIND_I, {750, 600}, 6, 7, 55},    {SCHEDULE_KIND_I, {250, 130}, 2, 2, 18},
      {SCHEDULE_KIND_I, {99, 59}, 0, 0, 0},       {SCHEDULE_KIND_I, {100, 60}, 1, 1, 9},
      {SCHEDULE_KIND_I, {-150, 200}, 0, 3, 3},    {SCHEDULE_KIND_II, {150, 479}, 1, 23, 47},
      {SCHEDULE_KIND_II, {150, 20}, 1, 1, 25},    {SCHEDULE_KIND_II, {0, 19}, 0, 0, 0},
      {SCHEDULE_KIND_II, {-1, 500}, 0, 23, 23},   {SCHEDULE_KIND_II, {699, 460}, 6, 23, 167},
      {SCHEDULE_KIND_III, {150, 20}, 1, 1, 25},   {SCHEDULE_KIND_III, {700, -30}, 6, 0, 144},
  };
  for (const HitCase& c : cases) {
    // The loop shares one body, so the trace names the kind and point of any failing probe.
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << c.point.x << "," << c.point.y);
    const auto helper = MakeHelper(c.kind);
    const TableCell cell = helper->PointToCell(c.point);
    EXPECT_EQ(cell.day, c.day);
    EXPECT_EQ(cell.row, c.row);
    EXPECT_EQ(helper->HitTest(c.point), c.slot);
    EXPECT_EQ(helper->GetCellSize(), wxSize(100, c.kind == SCHEDULE_KIND_I ? 60 : 20));
  }
}

// A run of equal slots is pictured as start, middle and end, or single for one slot, even when it
// wraps from the week's last slot to slot 0. The helper's count is expected to be 1 only on a
// run's first slot (start or single) and 0 elsewhere.
TEST(TableHelperPictures, RunsGetStartMiddleEndAcrossTheWeeksEnd) {
  struct Case {
    const char* what;
    // A pair with first > last wraps: {55, 0} fills slots 55 and 0 of kind I's 56.
    std::vector<std::pair<int, int>> tasks;  // first, last (may wrap)
    std::vector<std::pair<int, int>> expected;  // slot, picture index
  };
  const Case cases[] = {
      {"empty week", {}, {{0, SLOT_EMPTY}, {30, SLOT_EMPTY}, {55, SLOT_EMPTY}}},
      {"whole week", {{0, 55}}, {{0, SLOT_START}, {1, SLOT_MIDDLE}, {54, SLOT_MIDDLE}, {55, SLOT_END}}},
      {"Saturday night to Sunday", {{55, 0}}, {{55, SLOT_START}, {0, SLOT_END}, {1, SLOT_EMPTY}}},
      {"four slots over the end", {{54, 1}},
       {{54, SLOT_START}, {55, SLOT_MIDDLE}, {0, SLOT_MIDDLE}, {1, SLOT_END}, {2, SLOT_EMPTY}}},
      {"single", {{20, 20}}, {{19, SLOT_EMPTY}, {20, SLOT_SINGLE}, {21, SLOT_EMPTY}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto record = MakeEmptySchedule(SCHEDULE_KIND_I);
    // Every run gets the same Task(1); the cases place no two runs next to each other.
    for (const auto& [first, last] : c.tasks) Fill(*record, first, last, Task(1));
    TableHelperI helper;
    helper.UpdateSlotBitmaps(*record);
    for (const auto& [slot, picture] : c.expected) {
      EXPECT_EQ(helper.SlotList(slot).cell->index, picture) << "slot " << slot;
      const bool first = picture == SLOT_START || picture == SLOT_SINGLE;
      EXPECT_EQ(helper.SlotList(slot).count, first ? 1 : 0) << "slot " << slot;
    }
  }
}

// The hourly layouts keep two bitmaps per picture index in cellBitmaps: 2*index for slots
// divisible by 3, and 2*index + 1 for the rest. Slot 0 (0 % 3 == 0) and slot 167 (167 % 3 == 2)
// therefore show different empty forms.
TEST(TableHelperPictures, HourlyLayoutsUseEdgeFormsEveryThirdSlot) {
  for (const ScheduleKind kind : {SCHEDULE_KIND_II, SCHEDULE_KIND_III}) {
    SCOPED_TRACE(kind);
    auto record = MakeEmptySchedule(kind);
    Fill(*record, 2, 4, Task());    // 02:00 to 04:59
    // Slots 29 and 30 hold different tasks, so they are two single runs and not one run. Their
    // forms differ because 29 % 3 == 2 while 30 % 3 == 0.
    Fill(*record, 29, 29, Task());  // Monday 05:00
    Fill(*record, 30, 30, Task(1)); // Monday 06:00
    const auto helper = MakeHelper(kind);
    helper->UpdateSlotBitmaps(*record);
    // A reference dynamic_cast throws std::bad_cast unless both hourly helpers derive from
    // GridTableHelper.
    const auto& cells = dynamic_cast<GridTableHelper&>(*helper).cellBitmaps;
    // Maps a slot and picture index to the bitmap the helper should have chosen, using the
    // two-forms-per-index layout above.
    auto form = [&](int slot, int index) { return cells[2 * index + (slot % 3 ? 1 : 0)].get(); };
    EXPECT_EQ(helper->SlotList(0).cell, form(0, SLOT_EMPTY));
    EXPECT_EQ(helper->SlotList(167).cell, form(167, SLOT_EMPTY));
    EXPECT_NE(form(0, SLOT_EMPTY), form(167, SLOT_EMPTY));
    EXPECT_EQ(helper->SlotList(2).cell, form(2, SLOT_START));
    EXPECT_EQ(helper->SlotList(3).cell, form(3, SLOT_MIDDLE));
    EXPECT_EQ(helper->SlotList(4).cell, form(4, SLOT_END));
    EXPECT_EQ(helper->SlotList(29).cell, form(29, SLOT_SINGLE));
    EXPECT_EQ(helper->SlotList(30).cell, form(30, SLOT_SINGLE));
    EXPECT_NE(form(29, SLOT_SINGLE), form(30, SLOT_SINGLE));
  }
}

// Which icons (by index) the first slot of a task shows.
std::vector<int> Icons(const TableHelper& helper, int slot) {
  std::vector<int> result;
  for (const SlotBitmap* icon : helper.SlotList(slot).icons) result.push_back(icon->index);
  return result;
}

TEST(TableHelperPictures, IconsFollowTheTriggersAndTheCaps) {
  const std::array<uint8_t, 10> none{};
  const std::array<uint8_t, 10> all = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  const std::array<uint8_t, 10> pirOnly = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
  struct Case {
    const char* what;
    ScheduleKind kind;
    std::array<uint8_t, 10> caps;
    TaskSlot task;
    std::vector<int> icons;
  };
  const Case cases[] = {
      {"I voice+motion", SCHEDULE_KIND_I, none, Task(1, 1), {0, 2}},
      {"I voice+vibration+motion", SCHEDULE_KIND_I, none, Task(1, 1, 1), {0, 1, 2}},
      {"I ignores PIR", SCHEDULE_KIND_I, all, Task(0, 0, 0, 1), {}},
      {"II built-in caps hide PIR", SCHEDULE_KIND_II, kDefaultScheduleCaps, Task(1, 0, 0, 1), {0}},
      {"II all caps", SCHEDULE_KIND_II, all, Task(1, 1, 1, 1), {0, 1, 2, 3}},
      {"II no caps", SCHEDULE_KIND_II, none, Task(1, 1, 1, 1), {}},
      {"II PIR only", SCHEDULE_KIND_II, pirOnly, Task(1, 0, 0, 1), {3}},
      {"III built-in caps hide PIR and ext", SCHEDULE_KIND_III, kDefaultScheduleCaps,
       Task(1, 0, 0, 1, 1, 0, 1), {0}},
      {"III all six", SCHEDULE_KIND_III, all, Task(1, 1, 1, 1, 1, 1, 1, 1), {0, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto record = MakeEmptySchedule(c.kind);
    Fill(*record, 10, 12, c.task);
    const auto helper = MakeHelper(c.kind, c.caps);
    helper->UpdateSlotBitmaps(*record);
    EXPECT_EQ(Icons(*helper, 10), c.icons);
    EXPECT_TRUE(Icons(*helper, 11).empty());
    EXPECT_TRUE(Icons(*helper, 12).empty());
    // Triggers change only the icons, never the start/middle/end picture.
    EXPECT_EQ(helper->SlotList(10).cell->index, SLOT_START);  // triggers do not change the picture
  }
}

// Two adjacent fills whose tasks differ in one later field must split into runs 5–6 and 7–8. Slot
// 7 shows the same icons as slot 5, because with the built-in caps that field draws no icon in
// these layouts.
TEST(TableHelperPictures, NeighboursDifferingInOneByteAreTwoRuns) {
  for (const ScheduleKind kind : {SCHEDULE_KIND_I, SCHEDULE_KIND_III}) {
    auto record = MakeEmptySchedule(kind);
    Fill(*record, 5, 6, Task(1));
    Fill(*record, 7, 8, Task(1, 0, 0, 0, 0, 1));  // differs in the contact type only
    const auto helper = MakeHelper(kind);
    helper->UpdateSlotBitmaps(*record);
    EXPECT_EQ(helper->SlotList(5).cell->index, SLOT_START);
    EXPECT_EQ(helper->SlotList(6).cell->index, SLOT_END);
    EXPECT_EQ(helper->SlotList(7).cell->index, SLOT_START);
    EXPECT_EQ(Icons(*helper, 7), Icons(*helper, 5));
  }
}

// The bitmap matches the table's 700x480 size. The inner scope ends the wxMemoryDC, which releases
// the bitmap before it is converted to an image.
wxImage DrawHelper(TableHelper& helper, const SlotRange* drag, const SlotRange* highlight) {
  wxBitmap bitmap(700, 480, 24);
  {
    wxMemoryDC dc(bitmap);
    helper.Draw(dc, drag, highlight);
  }
  return bitmap.ConvertToImage();
}

// Compares red, green and blue exactly, ignoring alpha. `at` plus the picture's size must lie
// inside `image`.
bool SamePixels(const wxImage& image, wxPoint at, const wxBitmap& picture) {
  const wxImage expected = picture.ConvertToImage();
  for (int y = 0; y < expected.GetHeight(); ++y) {
    for (int x = 0; x < expected.GetWidth(); ++x) {
      if (image.GetRed(at.x + x, at.y + y) != expected.GetRed(x, y) ||
          image.GetGreen(at.x + x, at.y + y) != expected.GetGreen(x, y) ||
          image.GetBlue(at.x + x, at.y + y) != expected.GetBlue(x, y))
        return false;
    }
  }
  return true;
}

TEST(TableHelperDraw, IconsStandAtTheirLayoutsOffsets) {
  const std::array<uint8_t, 10> all = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  struct Case {
    ScheduleKind kind;
    int slot;
    TaskSlot task;
    std::vector<int> xs;  // icon offsets in the cell
    int y;
  };
  const Case cases[] = {
      {SCHEDULE_KIND_I, 9, Task(1, 1), {11, 27}, 7},
      {SCHEDULE_KIND_II, 30, Task(1, 0, 0, 1), {8, 24}, 5},
      {SCHEDULE_KIND_III, 30, Task(1, 1, 1, 1, 1, 0, 1), {8, 21, 34, 47, 60, 73}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    auto record = MakeEmptySchedule(c.kind);
    Fill(*record, c.slot, c.slot + 1, c.task);
    const auto helper = MakeHelper(c.kind, all);
    helper->UpdateSlotBitmaps(*record);
    const int rows = ScheduleKindOf(c.kind).slotsPerDay;
    const wxPoint cell((c.slot / rows) * 100, (c.slot % rows) * helper->GetCellSize().y);
    const SlotRange highlight{static_cast<uint16_t>(c.slot), static_cast<uint16_t>(c.slot + 1),
                              record.get()};
    const wxImage plain = DrawHelper(*helper, nullptr, nullptr);
    const wxImage lit = DrawHelper(*helper, nullptr, &highlight);
    // Where the selected copies start in iconBitmaps: 3, 4 or 6, one past each layout's icon
    // kinds. Icon i is drawn selected from iconBitmaps[i + selected].
    const size_t selected = static_cast<size_t>(c.kind == SCHEDULE_KIND_I ? 3 : c.kind == SCHEDULE_KIND_II ? 4 : 6);
    const auto& list = helper->SlotList(c.slot);
    ASSERT_EQ(list.icons.size(), c.xs.size());
    const auto& iconSet = dynamic_cast<GridTableHelper&>(*helper).iconBitmaps;
    for (size_t k = 0; k < c.xs.size(); ++k) {
      const wxPoint at = cell + wxPoint(c.xs[k], c.y);
      EXPECT_TRUE(SamePixels(plain, at, *list.icons[k])) << "icon " << k;
      // The same position under the highlight must hold the selected copy of the same icon.
      EXPECT_TRUE(SamePixels(lit, at, *iconSet[list.icons[k]->index + selected])) << "icon " << k;
    }
  }
}

// The colour of a cell's inside: white empty, grey task, blue selected.
wxColour Inside(const wxImage& image, const TableHelper& helper, int slot) {
  const wxPoint p = CellCentre(helper, slot) + wxPoint(30, 0);  // clear of the icons
  return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
}

// For kind I (n = 56) the wrapping highlight covers slots 54, 55, 0 and 1, and slot 2 stays white.
// Once a drag over slots 10–12 is drawn, the highlight is not, so slot 0 falls back to task grey.
TEST(TableHelperDraw, DragAndHighlightAreDrawnSelected) {
  const wxColour white(255, 255, 255), task(241, 241, 241), selected(177, 197, 238);
  for (const ScheduleKind kind : {SCHEDULE_KIND_I, SCHEDULE_KIND_II}) {
    SCOPED_TRACE(kind);
    const uint16_t n = ScheduleKindOf(kind).slotsPerWeek;
    auto record = MakeEmptySchedule(kind);
    // Here first is n - 2 and last is 1, so the fill wraps past slot n - 1 to slot 0.
    Fill(*record, n - 2, 1, Task(1));  // wraps past the week's end
    const auto helper = MakeHelper(kind);
    helper->UpdateSlotBitmaps(*record);
    const SlotRange wrap{static_cast<uint16_t>(n - 2), 1, record.get()};
    const SlotRange drag{10, 12, record.get()};

    const wxImage lit = DrawHelper(*helper, nullptr, &wrap);
    for (const int s : {n - 2, n - 1, 0, 1}) EXPECT_EQ(Inside(lit, *helper, s), selected) << s;
    EXPECT_EQ(Inside(lit, *helper, 2), white);

    // While a drag is drawn the highlight is not.
    const wxImage dragging = DrawHelper(*helper, &drag, &wrap);
    for (const int s : {10, 11, 12}) EXPECT_EQ(Inside(dragging, *helper, s), selected) << s;
    EXPECT_EQ(Inside(dragging, *helper, 0), task);
    EXPECT_EQ(Inside(dragging, *helper, 13), white);
  }
}

// Every static text of a window tree.
void Texts(wxWindow& window, std::vector<wxStaticText*>& out) {
  for (wxWindow* child : window.GetChildren()) {
    if (auto* text = dynamic_cast<wxStaticText*>(child)) out.push_back(text);
    Texts(*child, out);
  }
}

// Labels must match exactly, newlines included. The first match in the walk's order wins, and
// nullptr means none was found.
wxStaticText* FindText(wxWindow& window, const wxString& label) {
  std::vector<wxStaticText*> texts;
  Texts(window, texts);
  for (wxStaticText* text : texts) {
    if (text->GetLabel() == label) return text;
  }
  return nullptr;
}

class FrameTest : public ScheduleTest {};

TEST_F(FrameTest, EditorIsTheBarTheDaysTheTableAndTheLegend) {
  for (const ScheduleKind kind : {SCHEDULE_KIND_I, SCHEDULE_KIND_II, SCHEDULE_KIND_III}) {
    SCOPED_TRACE(kind);
    SetSchedule(kind);
    SchedulerDialog& dialog = OpenEditor();
    const int legend = kind == SCHEDULE_KIND_III ? 100 : 50;
    EXPECT_EQ(dialog.GetClientSize(), wxSize(780, 38 + 35 + 1 + 480 + 2 + legend));
    EXPECT_EQ(table().GetPosition(), wxPoint(80, 38 + 35 + 1));
    EXPECT_EQ(table().GetSize(), wxSize(700, 480));
    const char* days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    for (int d = 0; d < 7; ++d) {
      wxStaticText* name = FindText(dialog, days[d]);
      ASSERT_NE(name, nullptr);
      EXPECT_EQ(name->GetPosition().x, 80 + 100 * d + (100 - name->GetSize().x) / 2);
      EXPECT_EQ(name->GetPosition().y, 15);
    }
    for (int k = 0; k < 8; ++k) {
      wxStaticText* hour = FindText(dialog, wxString::Format("%02d:00", 3 * k));
      ASSERT_NE(hour, nullptr);
      EXPECT_EQ(hour->GetPosition().x + hour->GetSize().x, 72);
      EXPECT_EQ(hour->GetPosition().y, 5 + 60 * k);
    }
    // The buttons sit at the bar's right end: their labels' widths plus 40, 10 apart.
    std::vector<layout_ImgButton*> buttons;
    // The buttons sit one level down, inside a container that the dialog holds. The first one
    // found is OK, and its container's corner is at (580,0).
    for (wxWindow* w : dialog.GetChildren()) {
      for (wxWindow* c : w->GetChildren()) {
        if (auto* b = dynamic_cast<layout_ImgButton*>(c)) buttons.push_back(b);
      }
    }
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->GetParent()->GetPosition(), wxPoint(580, 0));
    EXPECT_EQ(buttons[0]->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(buttons[1]->GetPosition().x, buttons[0]->GetSize().x + 10);
    EXPECT_EQ(buttons[0]->m_eventType, kSchedulerOkEventType);
    EXPECT_EQ(buttons[1]->m_eventType, kSchedulerCancelEventType);
    // Both buttons share one id, so only m_eventType tells OK from Cancel.
    EXPECT_EQ(buttons[0]->m_id, buttons[1]->m_id);
    // Destroys the editor and pumps events, so the next kind opens a fresh one.
    editor->Destroy();
    editor = nullptr;
    test_support::Pump();
  }
}

// One caps setting per layout, with the legend labels it must show and those it must leave out.
struct LegendCase {
  const char* what;
  ScheduleKind kind;
  std::array<uint8_t, 10> caps;
  std::vector<const char*> shown;
  std::vector<const char*> hidden;
};

TEST_F(FrameTest, LegendShowsTheOfferedTriggers) {
  const char* vox = "Voice-Trigger\nOption";
  const char* vib = "Vibration-Trigger\nOption";
  const char* mot = "Motion-Trigger\nOption";
  const char* pir = "PIR-Trigger\nOption";
  const char* ext = "Ext-Trigger In\nContact Type\nOption";
  const char* aux = "Aux-Trigger Out\nContact Type\nOption";
  const std::array<uint8_t, 10> all = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  const LegendCase cases[] = {
      {"I always three", SCHEDULE_KIND_I, {}, {vox, vib, mot}, {pir}},
      {"II built-in caps", SCHEDULE_KIND_II, kDefaultScheduleCaps, {vox, vib, mot}, {pir}},
      {"II no caps", SCHEDULE_KIND_II, {}, {}, {vox, vib, mot, pir}},
      {"II PIR only", SCHEDULE_KIND_II, {0, 0, 0, 0, 1}, {pir}, {vox, vib, mot}},
      {"III built-in caps", SCHEDULE_KIND_III, kDefaultScheduleCaps, {vox, vib, mot}, {pir, ext, aux}},
      {"III all", SCHEDULE_KIND_III, all, {vox, vib, mot, pir, ext, aux}, {}},
      {"III external only", SCHEDULE_KIND_III, {0, 0, 0, 0, 0, 1, 0, 1}, {ext, aux}, {vox, pir}},
  };
  for (const LegendCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetSchedule(c.kind, c.caps);
    SchedulerDialog& dialog = OpenEditor();
    wxStaticText* title = FindText(dialog, "LEGEND:");
    wxStaticText* task = FindText(dialog, "Recording\nTask");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(task, nullptr);
    const int stripHeight = c.kind == SCHEDULE_KIND_III ? 100 : 50;
    EXPECT_EQ(title->GetPosition(), wxPoint(25, (stripHeight - title->GetSize().y) / 2));
    const int sampleGap = c.kind == SCHEDULE_KIND_I ? 30 : 20;
    const int sampleX = 25 + title->GetSize().x + sampleGap;
    EXPECT_EQ(task->GetPosition().x, sampleX + 95 + 8);
    for (const char* hidden : c.hidden) EXPECT_EQ(FindText(dialog, hidden), nullptr) << hidden;
    // Entries follow each other; a left-out one takes no room.
    int expectedIcon = c.kind == SCHEDULE_KIND_III ? sampleX
                                                    : task->GetPosition().x + task->GetSize().x +
                                                          (c.kind == SCHEDULE_KIND_I ? 25 : 15);
    // Each text stands 8 pixels after its icon (9 wide in kind III, 11 otherwise) and is centred
    // vertically in its 50-pixel line. The next icon then begins after this text plus the layout's
    // gap.
    for (const char* shown : c.shown) {
      wxStaticText* text = FindText(dialog, shown);
      ASSERT_NE(text, nullptr) << shown;
      const int iconWidth = c.kind == SCHEDULE_KIND_III ? 9 : 11;
      EXPECT_EQ(text->GetPosition().x, expectedIcon + iconWidth + 8) << shown;
      const int line = c.kind == SCHEDULE_KIND_III ? 50 : 0;
      EXPECT_EQ(text->GetPosition().y, line + (50 - text->GetSize().y) / 2) << shown;
      expectedIcon = text->GetPosition().x + text->GetSize().x + (c.kind == SCHEDULE_KIND_I ? 25 : 15);
    }
    editor->Destroy();
    editor = nullptr;
    test_support::Pump();
  }
}

}  // namespace
}  // namespace schedule_test
