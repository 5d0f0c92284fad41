// The task editor and its warning: rows by the recorder's caps, modes,
// contact types and what OK stores.

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "tests/schedule/schedule_fixture.h"

namespace schedule_test {
namespace {

using namespace std::chrono_literals;

// With no capability byte set, the editor builds no trigger rows.
const std::array<uint8_t, 10> kNoCaps{};
// Capability bytes that give all six rows, in the order the all-six case lists them.
const std::array<uint8_t, 10> kSixTriggers = {1, 1, 1, 1, 1, 1, 0, 1, 0, 0};

class TaskEditorTest : public ScheduleTest {
 protected:
  // Builds the editor over the fixture's frame with the title "Create Task" and a "Cancel" button;
  // only the OK label changes, "Create" unless one is given.
  std::unique_ptr<TaskConfigDialog> Make(const TaskSlot& slot, const std::array<uint8_t, 10>& caps,
                                         const wxString& okLabel = "Create") {
    return std::make_unique<TaskConfigDialog>(frame, "Create Task", okLabel, "Cancel", slot, caps);
  }
  // Runs the editor for real; act works inside its modal run.
  int Run(TaskConfigDialog& dialog, std::function<void(TaskConfigDialog&)> act) {
    // Only a shown TaskConfigDialog is handed to act, so a warning the editor opens is left to the
    // other code. act has to end the editor's modal run, or ShowModal does not return.
    InsideModal inside([&act](wxDialog& shown) {
      if (auto* task = dynamic_cast<TaskConfigDialog*>(&shown)) act(*task);
    });
    return dialog.ShowModal();
  }
};

// One set of capabilities with the labels its rows must show, each row's checkbox y and the client
// height it expects.
struct RowsCase {
  const char* what;
  std::array<uint8_t, 10> caps;
  std::vector<const char*> rows;
  std::vector<int> ys;
  int height;
};

TEST_F(TaskEditorTest, RowsFollowTheCapabilityBytes) {
  // Plain rows are 30 apart and a contact row takes 80 (its radios sit 25 and 50 below it), on a
  // base height of 170. For all six: 170 + 4×30 + 2×80 = 450, and the ext row at 225 puts the aux
  // row at 305.
  const RowsCase cases[] = {
      {"none", kNoCaps, {}, {}, 170},
      // The built-in caps offer no PIR (byte 4 is 0): three rows.
      {"built-in", kDefaultScheduleCaps, {"Voice-Trigger", "Vibration-Trigger", "Motion-Trigger"},
       {105, 135, 165}, 260},
      {"all six", kSixTriggers,
       {"Voice-Trigger", "Vibration-Trigger", "Motion-Trigger", "PIR-Trigger",
        "Ext-Trigger In Contact Type", "Aux-Trigger Out Contact Type"},
       {105, 135, 165, 195, 225, 305}, 450},
      {"contact rows only", {0, 0, 0, 0, 0, 1, 0, 1, 0, 0},
       {"Ext-Trigger In Contact Type", "Aux-Trigger Out Contact Type"}, {105, 185}, 330},
  };
  for (const RowsCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto dialog = Make(Task(), c.caps);
    ASSERT_EQ(dialog->m_triggers.size(), c.rows.size());
    for (size_t i = 0; i < c.rows.size(); ++i) {
      const auto& row = dialog->m_triggers[i];
      EXPECT_EQ(row.label->GetLabel(), c.rows[i]);
      // Every checkbox sits at x 55, and its label at x 75.
      EXPECT_EQ(row.checkBox->GetPosition(), wxPoint(55, c.ys[i]));
      // The text right of its box, on the box's height rather than at its top
      // (the readability test measures how well centred).
      const wxRect box = row.checkBox->GetRect();
      const wxRect label = row.label->GetRect();
      EXPECT_EQ(label.x, 75);
      EXPECT_GT(label.y, box.y);
      EXPECT_LE(label.GetBottom(), box.GetBottom());
      const bool contact = wxString(c.rows[i]).Contains("Contact");
      // Only rows whose label contains "Contact" carry the Normal Close / Normal Open pair.
      ASSERT_EQ(row.contactTypes.size(), contact ? 2u : 0u);
      for (size_t k = 0; k < row.contactTypes.size(); ++k) {
        // For the all-six ext row at 225 the two radios sit at 250 and 275.
        EXPECT_EQ(row.contactTypes[k].y, c.ys[i] + 25 * static_cast<int>(k + 1));
        EXPECT_EQ(row.contactTypes[k].x, 75);
        EXPECT_EQ(row.contactTypes[k].label->GetLabel(), k == 0 ? "Normal Close" : "Normal Open");
      }
    }
    // The width stays 300 whatever the rows; OK sits 45 above the bottom, for example at y 405
    // when the height is 450.
    EXPECT_EQ(dialog->GetClientSize(), wxSize(300, c.height));
    EXPECT_EQ(dialog->m_okButton->GetPosition().y, c.height - 45);
    const int wOk = dialog->m_okButton->GetSize().x;
    const int wCancel = dialog->m_cancelButton->GetSize().x;
    // The two buttons and the 15 between them are centred, rounding down: two 80-wide buttons give
    // (300 − 160 − 15) / 2 = 62.
    EXPECT_EQ(dialog->m_okButton->GetPosition().x, (300 - wOk - wCancel - 15) / 2);
    EXPECT_EQ(dialog->m_cancelButton->GetPosition().x, dialog->m_okButton->GetPosition().x + wOk + 15);
    wxStaticBox* box = nullptr;
    // The frame around the rows is taken to be the last static box among the buttons' siblings.
    for (wxWindow* w : dialog->m_okButton->GetParent()->GetChildren()) {
      if (auto* b = dynamic_cast<wxStaticBox*>(w)) box = b;
    }
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetPosition(), wxPoint(15, 15));
    // The box is inset 15 on each side (270 = 300 − 30) and ends 60 above the bottom.
    EXPECT_EQ(box->GetSize(), wxSize(270, c.height - 75));
  }
}

TEST_F(TaskEditorTest, InitialModeFollowsTheShownTriggers) {
  struct Case {
    const char* what;
    TaskSlot slot;
    bool triggering;
  };
  // A stored trigger sets the initial mode only where it has a row. A PIR or ext-in byte under the
  // built-in caps, which show neither row, leaves always-record selected with every row disabled.
  const Case cases[] = {
      {"new task", Task(), false},
      {"voice", Task(1), true},
      {"PIR without its cap", Task(0, 0, 0, 1), false},
      {"ext in without its cap", Task(0, 0, 0, 0, 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto dialog = Make(c.slot, kDefaultScheduleCaps);
    EXPECT_EQ(dialog->m_triggeringRecord->GetValue(), c.triggering);
    EXPECT_EQ(dialog->m_alwaysRecord->GetValue(), !c.triggering);
    for (const auto& row : dialog->m_triggers) {
      EXPECT_EQ(row.checkBox->IsEnabled(), c.triggering);
      EXPECT_EQ(row.label->IsEnabled(), c.triggering);
    }
  }
}

TEST_F(TaskEditorTest, OkStoresTheRowsAndKeepsBytesWithoutARow) {
  Deadline limit(20s, "task editor OK");
  struct Case {
    const char* what;
    TaskSlot slot;
    std::function<void(TaskConfigDialog&)> act;
    TaskSlot expected;
  };
  TaskSlot spare = Task(0, 0, 0, 1);  // PIR set, no PIR row with the built-in caps
  spare.spare = 9;
  // Each case acts inside the modal run and then presses OK. The rows write their bytes, while
  // fields that no row edits, such as spare here, come back unchanged.
  const Case cases[] = {
      {"new task as given", Task(), [](TaskConfigDialog&) {}, Task()},
      {"voice and motion", Task(),
       [](TaskConfigDialog& d) {
         Select(*d.m_triggeringRecord);
         Check(*d.m_triggers[0].checkBox, true);
         Check(*d.m_triggers[2].checkBox, true);
       },
       Task(1, 1)},
      {"bytes without a row stay", spare, [](TaskConfigDialog&) {}, spare},
      {"back to always record clears", Task(1, 1, 1),
       [](TaskConfigDialog& d) { Select(*d.m_alwaysRecord); }, Task()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto dialog = Make(c.slot, kDefaultScheduleCaps);
    // OK comes after act in the same modal run; result is whatever ShowModal returned.
    const int result = Run(*dialog, [&c](TaskConfigDialog& d) {
      c.act(d);
      Click(*d.m_okButton);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog->m_slot, c.expected);
  }
}

TEST_F(TaskEditorTest, CancelAndEscapeEndCancelled) {
  Deadline limit(20s, "task editor cancel");
  // false clicks Cancel and true closes the dialog; both must end as wxID_CANCEL even though a row
  // was changed first.
  for (const bool closeBox : {false, true}) {
    auto dialog = Make(Task(1), kDefaultScheduleCaps);
    const int result = Run(*dialog, [closeBox](TaskConfigDialog& d) {
      Check(*d.m_triggers[1].checkBox, true);
      if (closeBox) {
        d.Close();
      } else {
        Click(*d.m_cancelButton);
      }
    });
    EXPECT_EQ(result, wxID_CANCEL);
  }
}

TEST_F(TaskEditorTest, ContactTypesFollowTheirCheckBoxAndTheMode) {
  // Task(1) under six caps opens in triggering mode: the rows are enabled, but ext's box is off,
  // so its radios start disabled.
  auto dialog = Make(Task(1), kSixTriggers);
  auto& ext = dialog->m_triggers[4];
  auto& voice = dialog->m_triggers[0];
  // True only when both radios and the first radio's label are enabled.
  auto enabled = [](const TaskConfigDialog::TriggerOption& row) {
    return row.contactTypes[0].radio->IsEnabled() && row.contactTypes[1].radio->IsEnabled() &&
           row.contactTypes[0].label->IsEnabled();
  };
  EXPECT_FALSE(enabled(ext));
  // The rows were built as temporaries and copied: the handler must find its row.
  Check(*ext.checkBox, true);
  EXPECT_TRUE(enabled(ext));
  // Checking ext leaves the aux row's radios disabled, because each pair follows its own checkbox.
  EXPECT_FALSE(enabled(dialog->m_triggers[5]));
  Check(*voice.checkBox, false);  // a row without contact types: nothing else changes
  EXPECT_TRUE(enabled(ext));
  Select(*ext.contactTypes[1].radio);

  // Switching to always record unchecks and disables every row, and moves the picked Normal Open
  // back to Normal Close.
  Select(*dialog->m_alwaysRecord);
  for (const auto& row : dialog->m_triggers) {
    EXPECT_FALSE(row.checkBox->GetValue());
    EXPECT_FALSE(row.checkBox->IsEnabled());
  }
  EXPECT_TRUE(ext.contactTypes[0].radio->GetValue());  // back on "Normal Close"
  EXPECT_FALSE(enabled(ext));

  // Triggering again enables the rows but leaves them unchecked, so ext's radios stay disabled.
  Select(*dialog->m_triggeringRecord);
  for (const auto& row : dialog->m_triggers) {
    EXPECT_FALSE(row.checkBox->GetValue());
    EXPECT_TRUE(row.checkBox->IsEnabled());
    EXPECT_TRUE(row.label->IsEnabled());
  }
  EXPECT_FALSE(enabled(ext));
}

TEST_F(TaskEditorTest, StoredContactTypesAreShownAndKept) {
  Deadline limit(20s, "contact types");
  struct Case {
    const char* what;
    uint8_t stored;
    std::function<void(TaskConfigDialog&)> act;
    uint8_t expected;
  };
  auto pickClose = [](TaskConfigDialog& d) { Select(*d.m_triggers[4].contactTypes[0].radio); };
  auto pickOpen = [](TaskConfigDialog& d) { Select(*d.m_triggers[4].contactTypes[1].radio); };
  // stored is the ext-in contact byte: 0 shows Normal Close and 1 shows Normal Open.
  const Case cases[] = {
      {"normal open stays", 1, [](TaskConfigDialog&) {}, 1},
      {"normal close stays", 0, [](TaskConfigDialog&) {}, 0},
      {"picked open", 0, pickOpen, 1},
      {"picked close", 1, pickClose, 0},
      // Neither choice: GTK still shows one selected, but the byte stays...
      {"unknown kept", 7, [](TaskConfigDialog&) {}, 7},
      // ...until the user picks one.
      {"unknown then picked", 7, pickClose, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TaskSlot slot = Task(0, 0, 0, 0, 1, c.stored);
    auto dialog = Make(slot, kSixTriggers);
    const auto& ext = dialog->m_triggers[4];
    // Only 0 and 1 have a radio to check; using 7 as an index would go past the pair.
    if (c.stored <= 1) {
      EXPECT_EQ(ext.contactTypes[c.stored].radio->GetValue(), true);
      EXPECT_EQ(ext.contactTypes[1 - c.stored].radio->GetValue(), false);
    }
    const int result = Run(*dialog, [&c](TaskConfigDialog& d) {
      c.act(d);
      Click(*d.m_okButton);
    });
    ASSERT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog->m_slot.extIn, 1);
    EXPECT_EQ(dialog->m_slot.extInContact, c.expected);
    // The aux-out contact byte stays 0 in every case.
    EXPECT_EQ(dialog->m_slot.auxOutContact, 0);
  }
}

TEST_F(TaskEditorTest, TriggeringWithoutTriggersWarnsThenStoresAlwaysRecord) {
  Deadline limit(20s, "warning");
  // The case unchecks rows 0 and 1 so triggering mode is left with no trigger, and pressing OK
  // then opens the warning.
  auto dialog = Make(Task(1, 0, 1), kDefaultScheduleCaps);
  wxSize upper, lower;
  wxPoint okAt;
  int okRight = 0;
  // Called for each modal dialog: first the editor, then the warning, which is the dialog that is
  // not a TaskConfigDialog and whose parent is the editor.
  InsideModal inside([&](wxDialog& shown) {
    if (auto* task = dynamic_cast<TaskConfigDialog*>(&shown)) {
      Check(*task->m_triggers[0].checkBox, false);
      Check(*task->m_triggers[1].checkBox, false);
      Click(*task->m_okButton);
      // Click returns only after the warning's own modal run has been answered, so m_warning has
      // already been cleared by this point.
      EXPECT_EQ(task->m_warning, nullptr);  // gone once it has been answered
      return;
    }
    EXPECT_EQ(shown.GetParent(), dialog.get());
    EXPECT_EQ(dialog->m_warning, &shown);
    const wxWindowList& panels = shown.GetChildren();
    ASSERT_EQ(panels.size(), 2u);
    upper = panels[0]->GetSize();
    lower = panels[1]->GetSize();
    auto* ok = dynamic_cast<wxButton*>(panels[1]->GetChildren()[0]);
    ASSERT_NE(ok, nullptr);
    okAt = ok->GetPosition();
    // The gap from OK's right edge to the lower panel's right edge.
    okRight = lower.x - (okAt.x + ok->GetSize().x);
    EXPECT_NE(test_support::SaveScreenshot(shown, "schedule_task_warning"), "");
    Click(*ok);
  });
  // Answering the warning still ends the editor with wxID_OK, but the slot stored is
  // always-record, Task(), not the edited triggers.
  EXPECT_EQ(dialog->ShowModal(), wxID_OK);
  ASSERT_EQ(inside.shown().size(), 2u);
  EXPECT_EQ(inside.shown()[1].title, "Information");
  EXPECT_EQ(upper.y, 88);
  EXPECT_EQ(lower.y, 52);
  EXPECT_EQ(okAt.y, 13);
  EXPECT_EQ(okRight, 9);
  EXPECT_EQ(dialog->m_slot, Task());
}

TEST_F(TaskEditorTest, Screenshot) {
  // Saves the editor with all six rows and an "OK" label, and beside it the built-in one at x 400,
  // each only after pumping until it is on screen.
  auto dialog = Make(Task(1, 0, 0, 1, 1, 1, 0, 0), kSixTriggers, "OK");
  dialog->Move(10, 10);
  dialog->Show();
  ASSERT_TRUE(test_support::PumpUntil([&] { return dialog->IsShownOnScreen(); }));
  EXPECT_NE(test_support::SaveScreenshot(*dialog, "schedule_task_editor"), "");
  auto builtIn = Make(Task(), kDefaultScheduleCaps);
  builtIn->Move(400, 10);
  builtIn->Show();
  ASSERT_TRUE(test_support::PumpUntil([&] { return builtIn->IsShownOnScreen(); }));
  EXPECT_NE(test_support::SaveScreenshot(*builtIn, "schedule_task_editor_built_in"), "");
}

}  // namespace
}  // namespace schedule_test
