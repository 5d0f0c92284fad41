// The schedule table driven through its handlers: drags over free slots,
// the context menu, merging of equal runs, and the mouse capture.

#include <wx/timer.h>
#include <wx/uiaction.h>

#include "schedule/schedule_ids.h"
#include "tests/schedule/schedule_fixture.h"

namespace schedule_test {
namespace {

using namespace std::chrono_literals;

class TableTest : public ScheduleTest {
 protected:
  const ScheduleRecord& copy() { return *table().schedule; }
  SlotRange RunAt(int slot) { return FindTaskRun(*table().schedule, static_cast<uint16_t>(slot)); }

  // A right press on a slot; once the menu is up, the keys are typed into
  // it (Down to move, Return to choose, Escape to dismiss).
  void RightPressAndType(int slot, std::vector<int> keys) {
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [keys](wxTimerEvent&) {
      wxUIActionSimulator input;
      for (const int key : keys) input.Char(key);
    });
    timer.StartOnce(400);
    Mouse(table(), wxEVT_RIGHT_DOWN, CellCentre(*table().helper, slot));
  }
};

struct DragCase {
  const char* what;
  ScheduleKind kind;
  std::vector<std::pair<int, int>> existing;  // voice tasks already there
  int from;
  wxPoint to;  // where the pointer is released, in table pixels
  int first;   // the task made
  int last;
};

TEST_F(TableTest, DragCreatesOneTaskOverFreeSlotsOnly) {
  auto at = [](ScheduleKind kind, int slot) {
    const int rows = ScheduleKindOf(kind).slotsPerDay;
    const int h = kind == SCHEDULE_KIND_I ? 60 : 20;
    return wxPoint((slot / rows) * 100 + 50, (slot % rows) * h + h / 2);
  };
  const DragCase cases[] = {
      {"down a day", SCHEDULE_KIND_I, {}, 10, at(SCHEDULE_KIND_I, 12), 10, 12},
      {"upward", SCHEDULE_KIND_I, {}, 12, at(SCHEDULE_KIND_I, 10), 10, 12},
      {"across days", SCHEDULE_KIND_II, {}, 20, at(SCHEDULE_KIND_II, 50), 20, 50},
      {"one slot", SCHEDULE_KIND_I, {}, 7, at(SCHEDULE_KIND_I, 7), 7, 7},
      {"whole week", SCHEDULE_KIND_I, {}, 0, at(SCHEDULE_KIND_I, 55), 0, 55},
      {"held before a task", SCHEDULE_KIND_I, {{20, 25}}, 30, at(SCHEDULE_KIND_I, 22), 26, 30},
      {"held after a task", SCHEDULE_KIND_I, {{20, 25}}, 10, at(SCHEDULE_KIND_I, 40), 10, 19},
      {"free run wraps: stops at Saturday's end", SCHEDULE_KIND_I, {{20, 25}}, 50,
       at(SCHEDULE_KIND_I, 3), 26, 50},
      {"free run wraps: stops at Sunday's start", SCHEDULE_KIND_I, {{20, 25}}, 3,
       at(SCHEDULE_KIND_I, 50), 3, 19},
      {"out of the table", SCHEDULE_KIND_II, {}, 160, wxPoint(900, 700), 160, 167},
      {"above and left of it", SCHEDULE_KIND_I, {{0, 1}}, 12, wxPoint(-40, -40), 2, 12},
      {"between Sunday and Saturday tasks", SCHEDULE_KIND_II, {{0, 2}, {165, 167}}, 100,
       wxPoint(900, 700), 100, 164},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetSchedule(c.kind);
    for (const auto& [first, last] : c.existing) Fill(*dvr.schedule, first, last, Task(1));
    const auto before = CopySchedule(*dvr.schedule);
    OpenEditor();
    test_support::ScopedModalAnswer create(wxID_OK);  // the task editor's OK, new task as given
    Mouse(table(), wxEVT_LEFT_DOWN, CellCentre(*table().helper, c.from));
    EXPECT_TRUE(table().HasCapture());
    Mouse(table(), wxEVT_MOTION, c.to);
    Mouse(table(), wxEVT_LEFT_UP, c.to);
    ASSERT_EQ(create.shown().size(), 1u);
    EXPECT_EQ(create.shown()[0].title, "Create Task");
    EXPECT_FALSE(table().HasCapture());
    EXPECT_EQ(table().selection, nullptr);
    EXPECT_EQ(table().taskDialog, nullptr);
    for (int s = 0; s < ScheduleSlotCount(copy()); ++s) {
      const bool made = s >= c.first && s <= c.last;
      EXPECT_EQ(copy().slots[s], made ? Task() : before->slots[s]) << "slot " << s;
    }
    // The recorder state is not the table's copy.
    EXPECT_EQ(dvr.schedule->slots, before->slots);
    editor->Destroy();
    editor = nullptr;
    test_support::Pump();
  }
}

TEST_F(TableTest, PressesThatDoNotApplyDoNothing) {
  Fill(*dvr.schedule, 20, 25, Task(1));
  OpenEditor();
  // A left press on a task: no selection, no capture.
  Mouse(table(), wxEVT_LEFT_DOWN, CellCentre(*table().helper, 22));
  EXPECT_EQ(table().selection, nullptr);
  EXPECT_FALSE(table().HasCapture());
  Mouse(table(), wxEVT_LEFT_UP, CellCentre(*table().helper, 22));  // no task editor: none expected
  // A right press on an empty slot: no highlight, no menu (a menu would block).
  Mouse(table(), wxEVT_RIGHT_DOWN, CellCentre(*table().helper, 3));
  EXPECT_EQ(table().highlight, nullptr);
  // A right press while dragging is ignored too.
  Mouse(table(), wxEVT_LEFT_DOWN, CellCentre(*table().helper, 3));
  Mouse(table(), wxEVT_RIGHT_DOWN, CellCentre(*table().helper, 22));
  EXPECT_EQ(table().highlight, nullptr);
  // Menu commands without a highlight.
  Menu(table(), ID_EDIT_TASK);
  Menu(table(), ID_DELETE_TASK);
  EXPECT_EQ(copy().slots[22], Task(1));
  table().ReleaseMouse();
}

TEST_F(TableTest, CancelledCreateChangesNothingAndEndsTheDrag) {
  OpenEditor();
  test_support::ScopedModalAnswer cancel(wxID_CANCEL);
  Drag(10, 12);
  EXPECT_EQ(copy().slots, MakeEmptySchedule(SCHEDULE_KIND_I)->slots);
  EXPECT_EQ(table().selection, nullptr);
  EXPECT_FALSE(table().HasCapture());
}

TEST_F(TableTest, CaptureIsTakenOnceAndItsLossEndsTheDrag) {
  OpenEditor();
  Mouse(table(), wxEVT_LEFT_DOWN, CellCentre(*table().helper, 10));
  Mouse(table(), wxEVT_LEFT_DOWN, CellCentre(*table().helper, 11));  // the drag stays
  ASSERT_NE(table().selection, nullptr);
  EXPECT_EQ(table().selection->anchor, 10);
  EXPECT_TRUE(table().HasCapture());
  Mouse(table(), wxEVT_MOTION, CellCentre(*table().helper, 12));
  // Another window takes the pointer: the drag ends without a task editor.
  wxMouseCaptureLostEvent lost(table().GetId());
  lost.SetEventObject(&table());
  table().ReleaseMouse();
  table().GetEventHandler()->ProcessEvent(lost);
  EXPECT_EQ(table().selection, nullptr);
  Mouse(table(), wxEVT_LEFT_UP, CellCentre(*table().helper, 12));  // no task editor: none expected
  EXPECT_EQ(copy().slots[11], TaskSlot{});
}

TEST_F(TableTest, EqualNeighboursMergeAlsoAcrossTheWeeksEnd) {
  Fill(*dvr.schedule, 0, 1, Task());  // Sunday's first slots, an always-record task
  Fill(*dvr.schedule, 10, 11, Task());
  OpenEditor();
  test_support::ScopedModalAnswer create(wxID_OK);
  Drag(12, 14);  // next to 10..11, same bytes
  EXPECT_EQ(RunAt(10).first, 10);
  EXPECT_EQ(RunAt(10).last, 14);
  Drag(50, 55);  // Saturday's last slots join Sunday's first
  EXPECT_EQ(RunAt(0).first, 50);
  EXPECT_EQ(RunAt(0).last, 1);
  EXPECT_EQ(table().helper->SlotList(50).cell->index, SLOT_START);
  EXPECT_EQ(table().helper->SlotList(1).cell->index, SLOT_END);
  EXPECT_EQ(table().helper->SlotList(55).cell->index, SLOT_MIDDLE);
}

TEST_F(TableTest, ContextMenuEditsAWrappingTaskAsOne) {
  Deadline limit(20s, "context menu edit");
  Fill(*dvr.schedule, 54, 1, Task());
  OpenEditor();
  InsideModal edit([](wxDialog& dialog) {
    auto& task = dynamic_cast<TaskConfigDialog&>(dialog);
    EXPECT_EQ(task.GetTitle(), "Edit Task");
    EXPECT_EQ(task.m_okButton->GetLabel(), "OK");
    Select(*task.m_triggeringRecord);
    Check(*task.m_triggers[0].checkBox, true);  // voice
    Click(*task.m_okButton);
  });
  RightPressAndType(0, {WXK_DOWN, WXK_RETURN});
  ASSERT_EQ(edit.shown().size(), 1u);
  for (const int s : {54, 55, 0, 1}) EXPECT_EQ(copy().slots[s], Task(1)) << s;
  EXPECT_EQ(copy().slots[2], TaskSlot{});
  EXPECT_EQ(table().highlight, nullptr);
  EXPECT_EQ(table().taskDialog, nullptr);
}

TEST_F(TableTest, ContextMenuDeletesWithoutAsking) {
  Deadline limit(20s, "context menu delete");
  Fill(*dvr.schedule, 54, 1, Task(1));
  Fill(*dvr.schedule, 10, 12, Task(1));
  OpenEditor();
  RightPressAndType(55, {WXK_DOWN, WXK_DOWN, WXK_RETURN});
  for (const int s : {54, 55, 0, 1}) EXPECT_EQ(copy().slots[s], TaskSlot{}) << s;
  EXPECT_EQ(copy().slots[10], Task(1));
  // The emptied slots joined the free run around them.
  EXPECT_EQ(RunAt(0).first, 13);
  EXPECT_EQ(RunAt(0).last, 9);
}

TEST_F(TableTest, DismissedMenuLeavesTheTaskHighlightedUntilADragEnds) {
  Deadline limit(20s, "dismissed menu");
  Fill(*dvr.schedule, 20, 22, Task(1));
  OpenEditor();
  RightPressAndType(21, {WXK_ESCAPE});
  ASSERT_NE(table().highlight, nullptr);
  EXPECT_EQ(table().highlight->run.first, 20);
  EXPECT_EQ(table().highlight->run.last, 22);
  const wxImage lit = RenderTable();
  const wxPoint inside = CellCentre(*table().helper, 21) + wxPoint(30, 0);
  EXPECT_EQ(wxColour(lit.GetRed(inside.x, inside.y), lit.GetGreen(inside.x, inside.y),
                     lit.GetBlue(inside.x, inside.y)),
            wxColour(177, 197, 238));
  test_support::ScopedModalAnswer cancel(wxID_CANCEL);
  Drag(40, 41);
  EXPECT_EQ(table().highlight, nullptr);
}

TEST_F(TableTest, MotionWhileTheTaskEditorIsOpenIsIgnored) {
  Deadline limit(20s, "motion under the task editor");
  OpenEditor();
  InsideModal inside([this](wxDialog& dialog) {
    ASSERT_NE(table().selection, nullptr);
    Mouse(table(), wxEVT_MOTION, CellCentre(*table().helper, 30));
    EXPECT_EQ(table().selection->run.last, 12);
    dialog.EndModal(wxID_CANCEL);
  });
  Drag(10, 12);
  EXPECT_EQ(inside.shown().size(), 1u);
}

}  // namespace
}  // namespace schedule_test
