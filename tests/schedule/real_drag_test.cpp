// Drags on the shown editor with the real pointer (XTest): the press, the
// motion and the release travel through the X server and GTK, with the
// pointer grab that a press and the table's capture make. They move the
// display's one pointer; each test process has an X server of its own.

#include <wx/uiaction.h>

#include "tests/schedule/schedule_fixture.h"

namespace schedule_test {
namespace {

using namespace std::chrono_literals;

class RealDragTest : public ScheduleTest {
 protected:
  const ScheduleRecord& copy() { return *table().schedule; }

  // Shows the editor and waits until it is mapped and placed: GTK does both
  // asynchronously, and the pointer is aimed at screen positions.
  void OpenPlaced() {
    OpenEditor();
    table().Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
      lastMotion = event.GetPosition();
      event.Skip();
    });
    ASSERT_TRUE(test_support::PumpUntil([this] { return table().IsShownOnScreen(); }));
    wxPoint last = table().GetScreenPosition();
    int still = 0;
    ASSERT_TRUE(test_support::PumpUntil(
        [&] {
          test_support::Pump(20ms);
          const wxPoint now = table().GetScreenPosition();
          still = now == last ? still + 1 : 0;
          last = now;
          return still >= 3;
        }));
    // Park the pointer off the dialog, so that the first aim is a motion.
    ASSERT_TRUE(wxRect(0, 0, 1280, 1024).Contains(Outside())) << "the screen is too small";
    input.MouseMove(Outside());
    test_support::Pump(30ms);
  }

  wxPoint Outside() const {
    const wxRect shown = editor->GetScreenRect();
    return wxPoint(shown.GetRight() + 60, shown.GetBottom() + 40);
  }

  wxPoint ScreenOf(int slot) { return table().ClientToScreen(CellCentre(*table().helper, slot)); }

  // Each step waits for what it must cause; a step that never lands fails.
  // A motion counts once the table has seen one at that point.
  void MoveTo(wxPoint screen, const std::function<bool()>& landed) {
    const wxPoint at = table().ScreenToClient(screen);
    lastMotion = wxPoint(-1000, -1000);
    input.MouseMove(screen);
    EXPECT_TRUE(test_support::PumpUntil([&] { return lastMotion == at && landed(); }))
        << "motion to " << screen.x << "," << screen.y;
  }
  void Press(const std::function<bool()>& landed) {
    input.MouseDown();
    EXPECT_TRUE(test_support::PumpUntil(landed)) << "press";
  }
  void Release(const std::function<bool()>& landed) {
    input.MouseUp();
    EXPECT_TRUE(test_support::PumpUntil(landed)) << "release";
  }

  bool Dragging(int first, int last) {
    const SlotSelection* s = table().selection.get();
    return s != nullptr && s->run.first == first && s->run.last == last;
  }
  bool DragEnded() { return !table().selection && !table().HasCapture() && !table().taskDialog; }

  // The task editor really runs; its own OK button ends it.
  InsideModal PressOkOfTheTaskEditor() {
    return InsideModal([this](wxDialog& dialog) {
      ++taskEditors;
      if (table().taskDialog.get() == &dialog) Click(*table().taskDialog->m_okButton);
      else dialog.EndModal(wxID_CANCEL);
    });
  }

  wxUIActionSimulator input;
  wxPoint lastMotion;
  int taskEditors = 0;
};

TEST_F(RealDragTest, DragOverFreeSlotsCreatesOneTask) {
  Deadline limit(30s, "real drag over free slots");
  OpenPlaced();
  InsideModal ok = PressOkOfTheTaskEditor();
  MoveTo(ScreenOf(10), [] { return true; });
  Press([this] { return Dragging(10, 10) && table().HasCapture(); });
  MoveTo(ScreenOf(11), [this] { return Dragging(10, 11); });
  MoveTo(ScreenOf(13), [this] { return Dragging(10, 13); });
  Release([this] { return taskEditors == 1 && DragEnded(); });
  ASSERT_EQ(ok.shown().size(), 1u);
  EXPECT_EQ(ok.shown()[0].title, "Create Task");
  for (int s = 0; s < ScheduleSlotCount(copy()); ++s)
    EXPECT_EQ(copy().slots[s], s >= 10 && s <= 13 ? Task() : TaskSlot{}) << "slot " << s;
  test_support::SaveScreenshot(*editor, "real_drag_created");
}

TEST_F(RealDragTest, DragIntoATaskStopsBeforeIt) {
  Deadline limit(30s, "real drag into a task");
  Fill(*dvr.schedule, 20, 25, Task(1));
  OpenPlaced();
  InsideModal ok = PressOkOfTheTaskEditor();
  MoveTo(ScreenOf(30), [] { return true; });
  Press([this] { return Dragging(30, 30); });
  // Over the task and on past it, into the free slots before it.
  MoveTo(ScreenOf(23), [this] { return Dragging(26, 30); });
  MoveTo(ScreenOf(15), [this] { return Dragging(26, 30); });
  Release([this] { return taskEditors == 1 && DragEnded(); });
  for (int s = 0; s < ScheduleSlotCount(copy()); ++s) {
    const TaskSlot expected = s >= 20 && s <= 25 ? Task(1) : s >= 26 && s <= 30 ? Task()
                                                                                 : TaskSlot{};
    EXPECT_EQ(copy().slots[s], expected) << "slot " << s;
  }
}

TEST_F(RealDragTest, ReleaseOutsideTheDialogStillReachesTheTable) {
  Deadline limit(30s, "real drag released outside");
  SetSchedule(SCHEDULE_KIND_II);
  OpenPlaced();
  int cancelled = 0;
  InsideModal cancel([&](wxDialog& shown) {
    ++cancelled;
    shown.EndModal(wxID_CANCEL);
  });
  MoveTo(ScreenOf(100), [] { return true; });
  Press([this] { return Dragging(100, 100) && table().HasCapture(); });
  // The pointer grab keeps the motion on the table: the end is clamped to
  // the last slot of the week.
  MoveTo(Outside() + wxPoint(-20, -10), [this] { return Dragging(100, 167); });
  Release([&] { return cancelled == 1 && DragEnded(); });
  ASSERT_EQ(cancel.shown().size(), 1u);
  EXPECT_EQ(cancel.shown()[0].title, "Create Task");
  EXPECT_EQ(copy().slots, MakeEmptySchedule(SCHEDULE_KIND_II)->slots);
  // The pointer is free again: a press elsewhere is not the table's. The
  // table sees a later motion only after the press and release are handled.
  Press([] { return true; });
  Release([] { return true; });
  MoveTo(ScreenOf(50), [] { return true; });
  EXPECT_TRUE(DragEnded());
  EXPECT_EQ(cancelled, 1);
}

}  // namespace
}  // namespace schedule_test
