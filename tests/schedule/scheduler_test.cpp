// The schedule editor as the main window runs it: modal, on the recorder
// state; OK writes back only into the record it was opened on, under the
// state lock; the recorder going away ends every open dialog innermost first.

#include <atomic>

#include <wx/app.h>
#include <wx/timer.h>

#include "layout/img.h"
#include "tests/schedule/schedule_fixture.h"

namespace schedule_test {
namespace {

using namespace std::chrono_literals;

// A click on an image button as the pointer makes it: press, release inside.
void Press(SchedulerDialog& dialog, wxEventType type) {
  layout_ImgButton* button = Button(dialog, type);
  ASSERT_NE(button, nullptr);
  Mouse(*button, wxEVT_LEFT_DOWN, wxPoint(5, 5));
  Mouse(*button, wxEVT_LEFT_UP, wxPoint(5, 5));
}

class SchedulerTest : public ScheduleTest {
 protected:
  // Runs the editor modally; act works inside each modal run (the editor's
  // own, the task editor's, the warning's).
  int RunEditor(std::function<void(wxDialog&)> act) {
    editor = new SchedulerDialog(nullptr, frame, "Schedule Settings", dvr);
    InsideModal inside(std::move(act));
    const int result = editor->ShowModal();
    shown = inside.shown();
    return result;
  }
  std::vector<test_support::ShownDialog> shown;
};

TEST_F(SchedulerTest, OkWritesTheEditedCopyBack) {
  Deadline limit(20s, "editor OK");
  Fill(*dvr.schedule, 30, 31, Task(1));
  ScheduleRecord* const record = dvr.schedule.get();
  const uint32_t serial = dvr.scheduleSerial;
  const int result = RunEditor([this](wxDialog& dialog) {
    if (&dialog != editor) return dialog.EndModal(wxID_OK);  // "Create" as given
    Drag(10, 12);
    EXPECT_EQ(dvr.schedule->slots[10], TaskSlot{});  // not before OK
    Press(*editor, kSchedulerOkEventType);
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(dvr.schedule.get(), record);
  EXPECT_EQ(dvr.scheduleSerial, serial);
  for (const int s : {10, 11, 12}) EXPECT_EQ(dvr.schedule->slots[s], Task()) << s;
  EXPECT_EQ(dvr.schedule->slots[30], Task(1));
  EXPECT_EQ(dvr.schedule->slots[13], TaskSlot{});
}

TEST_F(SchedulerTest, OkWithoutChangesStillEndsOk) {
  Deadline limit(20s, "editor OK unchanged");
  Fill(*dvr.schedule, 3, 4, Task(1, 1));
  const auto before = CopySchedule(*dvr.schedule);
  EXPECT_EQ(RunEditor([this](wxDialog&) { Press(*editor, kSchedulerOkEventType); }), wxID_OK);
  EXPECT_EQ(dvr.schedule->slots, before->slots);
}

TEST_F(SchedulerTest, OkWaitsForTheStateLock) {
  Deadline limit(20s, "editor OK under the lock");
  std::atomic<bool> held{false};
  std::atomic<bool> released{false};
  std::thread bridge;
  const int result = RunEditor([&](wxDialog& dialog) {
    if (&dialog != editor) return dialog.EndModal(wxID_OK);
    Drag(0, 0);
    bridge = std::thread([&] {
      std::lock_guard<std::recursive_mutex> guard(dvr.stateLock);
      held = true;
      std::this_thread::sleep_for(300ms);
      released = true;
    });
    while (!held) std::this_thread::yield();
    Press(*editor, kSchedulerOkEventType);
    EXPECT_TRUE(released);  // OK could write only once the other thread let go
  });
  bridge.join();
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(dvr.schedule->slots[0], Task());
}

TEST_F(SchedulerTest, OkAfterTheBridgeReplacedTheScheduleWritesNothing) {
  Deadline limit(30s, "editor OK after a replacement");
  struct Case {
    const char* what;
    std::function<void(DvrInfo&)> replace;  // what the bridge did while the editor was open
  };
  const Case cases[] = {
      {"freed", [](DvrInfo& dvr) { dvr.FreeSchedule(); }},
      {"new record, same address",
       [](DvrInfo& dvr) {
         // Freed and made again: the same memory may come back, only the serial tells.
         FreeSchedule(*dvr.schedule);
         dvr.schedule->slots.assign(56, TaskSlot{});
         dvr.scheduleSerial += 2;
       }},
      {"other kind", [](DvrInfo& dvr) {
         dvr.schedule = MakeEmptySchedule(SCHEDULE_KIND_II);
         ++dvr.scheduleSerial;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetSchedule(SCHEDULE_KIND_I);
    const int result = RunEditor([this, &c](wxDialog& dialog) {
      if (&dialog != editor) return dialog.EndModal(wxID_OK);
      Drag(5, 6);
      {
        std::lock_guard<std::recursive_mutex> guard(dvr.stateLock);
        c.replace(dvr);
      }
      Press(*editor, kSchedulerOkEventType);
    });
    EXPECT_EQ(result, wxID_CANCEL);  // nothing written: nothing for the page to sync
    if (dvr.schedule) {
      for (const TaskSlot& slot : dvr.schedule->slots) EXPECT_EQ(slot, TaskSlot{});
    }
    editor->Destroy();
    editor = nullptr;
  }
}

TEST_F(SchedulerTest, CancelAndTheCloseBoxLeaveTheScheduleAlone) {
  Deadline limit(20s, "editor cancel");
  for (const bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Cancel");
    SetSchedule(SCHEDULE_KIND_II);
    Fill(*dvr.schedule, 100, 101, Task(1));
    const auto before = CopySchedule(*dvr.schedule);
    const int result = RunEditor([this, closeBox](wxDialog& dialog) {
      if (&dialog != editor) return dialog.EndModal(wxID_OK);
      Drag(10, 40);
      if (closeBox) {
        editor->Close();
      } else {
        Press(*editor, kSchedulerCancelEventType);
      }
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(dvr.schedule->slots, before->slots);
    editor->Destroy();
    editor = nullptr;
  }
}

// The recorder goes away with dialogs open: CancelFromOutside is what the
// main window's notification handler calls, from inside the innermost run.
TEST_F(SchedulerTest, RecorderRemovedWithTheWarningOpenEndsAllInnermostFirst) {
  Deadline limit(20s, "ending nested dialogs");
  const auto before = CopySchedule(*dvr.schedule);
  std::vector<wxString> order;
  const int result = RunEditor([&](wxDialog& dialog) {
    if (&dialog == editor) {
      Drag(10, 12);  // opens "Create Task"; returns when it has ended
      order.push_back("task editor returned");
      EXPECT_EQ(table().taskDialog, nullptr);
      return;
    }
    if (auto* task = dynamic_cast<TaskConfigDialog*>(&dialog)) {
      Select(*task->m_triggeringRecord);
      Click(*task->m_okButton);  // no trigger checked: the warning
      order.push_back("warning returned");
      return;
    }
    order.push_back("warning shown");
    editor->CancelFromOutside();
  });
  EXPECT_EQ(result, wxID_CANCEL);
  EXPECT_EQ(order, (std::vector<wxString>{"warning shown", "warning returned",
                                          "task editor returned"}));
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(dvr.schedule->slots, before->slots);
}

TEST_F(SchedulerTest, RecorderRemovedWithTheTaskEditorOrNothingOpen) {
  Deadline limit(20s, "ending the task editor");
  for (const bool taskOpen : {true, false}) {
    SCOPED_TRACE(taskOpen ? "task editor open" : "editor alone");
    SetSchedule(SCHEDULE_KIND_III, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    int taskResult = 0;
    const int result = RunEditor([&](wxDialog& dialog) {
      if (&dialog != editor) {
        editor->CancelFromOutside();
        return;
      }
      if (taskOpen) {
        Drag(10, 12);
        taskResult = table().schedule->slots[10].task;
      } else {
        editor->CancelFromOutside();
      }
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(taskResult, 0);  // the task editor ended cancelled: no task in the copy
    for (const TaskSlot& slot : dvr.schedule->slots) EXPECT_EQ(slot, TaskSlot{});
    editor->Destroy();
    editor = nullptr;
  }
}

TEST_F(SchedulerTest, RecorderRemovedWithTheContextMenuOpen) {
  Deadline limit(20s, "ending the context menu");
  Fill(*dvr.schedule, 20, 22, Task(1));
  const auto before = CopySchedule(*dvr.schedule);
  bool menuReturned = false;
  wxTimer timer;  // fires inside the menu's own loop
  timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { editor->CancelFromOutside(); });
  const int result = RunEditor([&](wxDialog&) {
    timer.StartOnce(400);
    Mouse(table(), wxEVT_RIGHT_DOWN, CellCentre(*table().helper, 21));
    menuReturned = true;
  });
  EXPECT_TRUE(menuReturned);
  EXPECT_EQ(result, wxID_CANCEL);
  EXPECT_EQ(dvr.schedule->slots, before->slots);
}

TEST_F(SchedulerTest, ScreenshotsOfEachLayout) {
  const std::array<uint8_t, 10> all = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  struct Case {
    const char* name;
    ScheduleKind kind;
    std::array<uint8_t, 10> caps;
  };
  const Case cases[] = {{"schedule_editor_i", SCHEDULE_KIND_I, kDefaultScheduleCaps},
                        {"schedule_editor_ii", SCHEDULE_KIND_II, kDefaultScheduleCaps},
                        {"schedule_editor_iii", SCHEDULE_KIND_III, all}};
  for (const Case& c : cases) {
    SetSchedule(c.kind, c.caps);
    const int rows = ScheduleKindOf(c.kind).slotsPerDay;
    const int n = ScheduleKindOf(c.kind).slotsPerWeek;
    Fill(*dvr.schedule, n - 2, 1, Task(1, 1, 1));              // over the week's end
    Fill(*dvr.schedule, rows + 2, rows + 4, Task(0, 1));       // Monday
    Fill(*dvr.schedule, rows + 5, rows + 5, Task(1, 0, 0, 1, 1, 0, 1));
    Fill(*dvr.schedule, 3 * rows + 1, 3 * rows + rows / 2, Task());  // Wednesday, always
    OpenEditor();
    // One task highlighted, as under the context menu.
    table().highlight = MakeSlotSelection(static_cast<uint16_t>(rows + 3), *table().schedule);
    EXPECT_NE(test_support::SaveScreenshot(*editor, c.name), "");
    editor->Destroy();
    editor = nullptr;
    test_support::Pump();
  }
}

}  // namespace
}  // namespace schedule_test
