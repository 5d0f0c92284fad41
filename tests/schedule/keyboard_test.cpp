// The schedule editor and the task editor under real keys (XTest), each in
// its own modal run: the Tab stops of the schedule editor are its OK and
// Cancel buttons alone (no strip, header, legend or the mouse table), Space
// and Return press the focused one, Escape ends it as Cancel does, the
// focused one's mark goes all round its label inside it; the task
// editor's Return presses OK wherever the focus is but on Cancel, Escape
// cancels; its warning opens on its OK, which Return and Escape press.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include "layout/img.h"
#include "layout/text_fit.h"
#include "tests/schedule/schedule_fixture.h"
#include "tests/support/focus_mark.h"
#include "tests/support/real_keys.h"

namespace schedule_test {
namespace {

using namespace std::chrono_literals;
using test_support::FocusedWindow;
using test_support::Key;
using test_support::MarksAllRound;
using test_support::PumpUntil;
using test_support::ReadFocusMark;

std::string NameOf(const wxWindow* window) {
  return window != nullptr ? wxString(window->GetClassInfo()->GetClassName()).utf8_string()
                           : std::string("nothing");
}

// Waits until the keyboard reaches the dialog: its modal run has started and
// one of its controls holds the focus (the dialog gives it to its first one
// once it is shown).
bool KeyboardIn(wxDialog& dialog) {
  // Both dialogs keep their top left corner free of controls: a blank strip
  // of the schedule editor's bar, the margin of the task editor's panel.
  return test_support::TakeKeyboard(dialog, wxPoint(5, 5)) && PumpUntil([&] {
    wxWindow* focused = FocusedWindow();
    return focused != nullptr && focused != &dialog && wxGetTopLevelParent(focused) == &dialog;
  });
}

// Types `keys` inside the dialog's modal run and waits until the run ends
// (a GTK button that Return activates is clicked a moment later). A run the
// keys never end (a failed step) is ended as aborted: the test fails rather
// than hangs.
void TypeInside(wxDialog& dialog, const std::function<void()>& keys) {
  if (KeyboardIn(dialog)) {
    keys();
  } else {
    ADD_FAILURE() << "the keyboard never reached the dialog; the focus on "
                  << NameOf(FocusedWindow());
  }
  if (!PumpUntil([&] { return !dialog.IsModal(); })) dialog.EndModal(wxID_ABORT);
}

// The owner frame has the keyboard before an editor opens, as when a user
// opens one: a window manager still busy with the frame's own mapping could
// otherwise hand the frame the keyboard after the editor got it.
class KeysTest : public ScheduleTest {
 protected:
  void SetUp() override {
    ScheduleTest::SetUp();
    ASSERT_TRUE(test_support::TakeKeyboard(*frame, wxPoint(5, 5)));
  }
};

class EditorKeysTest : public KeysTest {
 protected:
  // Runs the schedule editor modally with a change in its copy; `keys`
  // type at it inside its run.
  int RunEditor(const std::function<void(SchedulerDialog&)>& keys) {
    editor = new SchedulerDialog(nullptr, frame, "Schedule Settings", dvr);
    InsideModal inside([&](wxDialog& dialog) {
      ASSERT_EQ(&dialog, editor);
      editor->table->schedule->slots[5].task = 1;  // what OK would write back
      TypeInside(dialog, [&] { keys(*editor); });
    });
    return editor->ShowModal();
  }
};

TEST_F(EditorKeysTest, TheOkAndCancelButtonsAreItsTabStopsAndTheKeysPressThem) {
  Deadline limit(60s, "the editor's keys");
  struct Case {
    const char* what;
    std::vector<int> keys;  // typed in the editor, the last ending it
    int result;
  };
  const Case cases[] = {
      {"Return on OK, which has the focus", {WXK_RETURN}, wxID_OK},
      {"Space on OK", {WXK_SPACE}, wxID_OK},
      {"Tab to Cancel, Return", {WXK_TAB, WXK_RETURN}, wxID_CANCEL},
      {"Tab to Cancel, Space", {WXK_TAB, WXK_SPACE}, wxID_CANCEL},
      {"Tab twice, back on OK, Return", {WXK_TAB, WXK_TAB, WXK_RETURN}, wxID_OK},
      {"Escape", {WXK_ESCAPE}, wxID_CANCEL},
      {"Tab to Cancel, Escape", {WXK_TAB, WXK_ESCAPE}, wxID_CANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetSchedule(SCHEDULE_KIND_I);
    const int result = RunEditor([&](SchedulerDialog& dialog) {
      layout_ImgButton* ok = Button(dialog, kSchedulerOkEventType);
      layout_ImgButton* cancel = Button(dialog, kSchedulerCancelEventType);
      ASSERT_NE(ok, nullptr);
      ASSERT_NE(cancel, nullptr);
      EXPECT_EQ(FocusedWindow(), ok) << NameOf(FocusedWindow());
      wxWindow* expected = ok;
      for (size_t i = 0; i + 1 < c.keys.size(); ++i) {
        ASSERT_TRUE(Key(c.keys[i]));
        expected = expected == ok ? cancel : ok;
        EXPECT_EQ(FocusedWindow(), expected) << "after Tab " << i + 1 << ": "
                                             << NameOf(FocusedWindow());
      }
      ASSERT_TRUE(Key(c.keys.back()));
    });
    EXPECT_EQ(result, c.result);
    // Only OK writes the copy back: a cancelled editor leaves the schedule.
    EXPECT_EQ(dvr.schedule->slots[5].task, c.result == wxID_OK ? 1 : 0);
    const wxWeakRef<SchedulerDialog> ended = editor;
    editor->Destroy();
    editor = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return !ended; }));
  }
}

// Shift+Tab goes round the same two stops backwards.
TEST_F(EditorKeysTest, ShiftTabGoesRoundTheButtonsBackwards) {
  Deadline limit(30s, "Shift+Tab in the editor");
  const int result = RunEditor([&](SchedulerDialog& dialog) {
    layout_ImgButton* ok = Button(dialog, kSchedulerOkEventType);
    layout_ImgButton* cancel = Button(dialog, kSchedulerCancelEventType);
    for (wxWindow* expected : {static_cast<wxWindow*>(cancel), static_cast<wxWindow*>(ok),
                               static_cast<wxWindow*>(cancel)}) {
      ASSERT_TRUE(Key(WXK_TAB, wxMOD_SHIFT));
      EXPECT_EQ(FocusedWindow(), expected) << NameOf(FocusedWindow());
    }
    ASSERT_TRUE(Key(WXK_ESCAPE));
  });
  EXPECT_EQ(result, wxID_CANCEL);
}

// The focused button's mark frames its label all round, clear of it, inside
// the button, in each theme; the button the focus leaves keeps none.
TEST_F(EditorKeysTest, TheFocusMarkGoesAllRoundTheFocusedButtonsLabelInsideIt) {
  Deadline limit(30s, "the editor's focus marks");
  const char* theme = std::getenv("GTK_THEME");
  const std::string variant = theme != nullptr ? "dark" : "light";
  const auto label = [](const layout_ImgButton& button) {
    return wxRect(button.m_labelPos, layout_text::TextExtent(button.m_label, button.m_font));
  };
  const int result = RunEditor([&](SchedulerDialog& dialog) {
    layout_ImgButton* ok = Button(dialog, kSchedulerOkEventType);
    layout_ImgButton* cancel = Button(dialog, kSchedulerCancelEventType);
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    ASSERT_TRUE(Key(WXK_SHIFT));  // a key, and the focus shows
    const struct {
      const char* name;
      layout_ImgButton* focused;
      layout_ImgButton* left;
    } cases[] = {{"ok", ok, cancel}, {"cancel", cancel, ok}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      ASSERT_EQ(FocusedWindow(), c.focused) << NameOf(FocusedWindow());
      const test_support::FocusMarkDots dots = ReadFocusMark(*c.focused, label(*c.focused));
      EXPECT_TRUE(MarksAllRound(dots, label(*c.focused))) << dots;
      EXPECT_EQ(ReadFocusMark(*c.left, label(*c.left)).Total(), 0);
      test_support::SaveScreenshot(dialog, "focus_mark_" + variant + "_editor_" + c.name);
      ASSERT_TRUE(Key(WXK_TAB));
    }
    ASSERT_TRUE(Key(WXK_ESCAPE));
  });
  EXPECT_EQ(result, wxID_CANCEL);
}

class TaskKeysTest : public KeysTest {
 protected:
  void TearDown() override {
    dialog.reset();  // before the fixture waits for every window to go
    KeysTest::TearDown();
  }
  int Run(const TaskSlot& slot, const std::function<void(TaskConfigDialog&)>& keys) {
    dialog = std::make_unique<TaskConfigDialog>(frame, "Edit Task", "OK", "Cancel", slot,
                                                kDefaultScheduleCaps);
    InsideModal inside([&](wxDialog& shown) {
      ASSERT_EQ(&shown, dialog.get());
      TypeInside(shown, [&] { keys(*dialog); });
    });
    return dialog->ShowModal();
  }
  std::unique_ptr<TaskConfigDialog> dialog;
};

TEST_F(TaskKeysTest, ReturnPressesOkAndEscapeCancels) {
  Deadline limit(60s, "the task editor's keys");
  // A task that records on voice: "Triggering record" chosen, its rows enabled.
  const TaskSlot voice = Task(1);
  struct Case {
    const char* what;
    std::function<wxWindow*(TaskConfigDialog&)> focus;  // where the key is typed
    int key;
    int result;
  };
  const Case cases[] = {
      {"Return where the dialog puts the focus", nullptr, WXK_RETURN, wxID_OK},
      {"Return on a check box",
       [](TaskConfigDialog& d) -> wxWindow* { return d.m_triggers[0].checkBox; }, WXK_RETURN,
       wxID_OK},
      {"Return on OK", [](TaskConfigDialog& d) -> wxWindow* { return d.m_okButton; }, WXK_RETURN,
       wxID_OK},
      {"Return on Cancel", [](TaskConfigDialog& d) -> wxWindow* { return d.m_cancelButton; },
       WXK_RETURN, wxID_CANCEL},
      {"Escape", nullptr, WXK_ESCAPE, wxID_CANCEL},
      {"Escape on a check box",
       [](TaskConfigDialog& d) -> wxWindow* { return d.m_triggers[0].checkBox; }, WXK_ESCAPE,
       wxID_CANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int result = Run(voice, [&](TaskConfigDialog& d) {
      if (c.focus) {
        wxWindow* target = c.focus(d);
        target->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return FocusedWindow() == target; }));
      }
      ASSERT_TRUE(Key(c.key));
    });
    EXPECT_EQ(result, c.result);
    if (result == wxID_OK) {
      // The rows as they stood: Return toggled no check box.
      EXPECT_EQ(dialog->m_slot, voice);
    }
    dialog.reset();
  }
}

// "Triggering record" with no trigger checked, confirmed: the warning opens
// with the focus on its OK, its only Tab stop; Return and Escape end it, and
// the task editor ends as confirmed.
TEST_F(TaskKeysTest, TheWarningOpensOnItsOkWhichReturnAndEscapePress) {
  Deadline limit(60s, "the warning's keys");
  struct Case {
    const char* what;
    std::vector<int> modifiers;  // of the Tabs typed first
    int key;
  };
  const Case cases[] = {
      {"Return", {}, WXK_RETURN},
      {"Escape", {}, WXK_ESCAPE},
      {"Tab and Shift+Tab stay on OK, Space", {wxMOD_NONE, wxMOD_SHIFT}, WXK_SPACE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialog = std::make_unique<TaskConfigDialog>(frame, "Create Task", "Create", "Cancel", Task(),
                                                kDefaultScheduleCaps);
    int warnings = 0;
    InsideModal inside([&](wxDialog& shown) {
      if (&shown == dialog.get()) {
        Select(*dialog->m_triggeringRecord);
        Click(*dialog->m_okButton);  // returns once the warning has ended
        return;
      }
      ++warnings;
      TypeInside(shown, [&] {
        wxWindow* ok = shown.FindWindow(wxID_OK);
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(FocusedWindow(), ok) << NameOf(FocusedWindow());
        for (const int modifiers : c.modifiers) {
          ASSERT_TRUE(Key(WXK_TAB, modifiers));
          EXPECT_EQ(FocusedWindow(), ok) << NameOf(FocusedWindow());
        }
        // After a key GTK marks the focused button.
        if (!c.modifiers.empty()) test_support::SaveScreenshot(shown, "task_warning_keys");
        ASSERT_TRUE(Key(c.key));
      });
      EXPECT_EQ(shown.GetReturnCode(), wxID_OK) << "ended by the key";
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    EXPECT_EQ(warnings, 1);
    dialog.reset();
  }
}

// Tab goes through the editor's controls to OK and Cancel.
TEST_F(TaskKeysTest, TabReachesOkAndCancel) {
  Deadline limit(30s, "Tab in the task editor");
  const int result = Run(Task(1), [&](TaskConfigDialog& d) {
    std::vector<wxWindow*> stops;
    for (int i = 0; i < 12; ++i) {
      ASSERT_TRUE(Key(WXK_TAB));
      stops.push_back(FocusedWindow());
    }
    EXPECT_NE(std::find(stops.begin(), stops.end(), d.m_okButton), stops.end());
    EXPECT_NE(std::find(stops.begin(), stops.end(), d.m_cancelButton), stops.end());
    d.m_cancelButton->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return FocusedWindow() == d.m_cancelButton; }));
    ASSERT_TRUE(Key(WXK_SPACE));
  });
  EXPECT_EQ(result, wxID_CANCEL);
}

}  // namespace
}  // namespace schedule_test
