#pragma once
// What the schedule editor's tests share: a recorder state holding a
// schedule, the editor built on it and shown, input sent to the table's
// handlers, a way to act inside a modal run, and a time limit that fails a
// hung test instead of blocking the suite.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "recorder/dvr_info.h"
#include "schedule/scheduler_dialog.h"
#include "schedule/table.h"
#include "schedule/task_config_dialog.h"
#include "tests/support/gui_test_support.h"

class layout_ImgButton;

namespace schedule_test {

// Ends the process with a message when the test runs longer than the limit
// (a modal run that never ends waits for no PumpUntil). The limit is taken
// times the build's time scale: the sanitizer builds run slower.
class Deadline {
 public:
  explicit Deadline(std::chrono::seconds limit, std::string what = "test");
  ~Deadline();

 private:
  std::mutex m_mutex;
  std::condition_variable m_done;
  bool m_finished = false;
  std::thread m_thread;
};

// A slot of a recording task with the given trigger bytes.
TaskSlot Task(uint8_t voice = 0, uint8_t motion = 0, uint8_t vibration = 0, uint8_t pir = 0,
              uint8_t extIn = 0, uint8_t extInContact = 0, uint8_t auxOut = 0,
              uint8_t auxOutContact = 0);

void Fill(ScheduleRecord& record, int first, int last, const TaskSlot& slot);

// The pixel position of the middle of a slot's cell in the table.
wxPoint CellCentre(const TableHelper& helper, int slot);

// Mouse and command input through the windows' own handlers.
void Mouse(wxWindow& window, wxEventType type, wxPoint position);
void Click(wxWindow& button);             // a wxEVT_BUTTON from the button
void Check(wxWindow& checkBox, bool on);  // sets it and sends wxEVT_CHECKBOX
void Select(wxWindow& radio);             // sets it and sends wxEVT_RADIOBUTTON
void Menu(wxWindow& window, int id);

// The editor's OK or Cancel image button, by the event type it sends.
layout_ImgButton* Button(SchedulerDialog& dialog, wxEventType type);

// Lets every modal dialog run for real and calls act with it once its loop
// runs. act may end the dialog or open the next one.
class InsideModal {
 public:
  using Act = std::function<void(wxDialog&)>;
  explicit InsideModal(Act act);
  const std::vector<test_support::ShownDialog>& shown() const { return m_answer.shown(); }

 private:
  Act m_act;
  test_support::ScopedModalAnswer m_answer;
};

// A shown parent frame and a recorder state with a schedule of the test's kind.
class ScheduleTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A schedule of the kind in the recorder state, with the given caps.
  void SetSchedule(ScheduleKind kind,
                   const std::array<uint8_t, 10>& caps = kDefaultScheduleCaps);
  // Builds the editor on the state and shows it without a modal run, so
  // that the table takes input through its handlers.
  SchedulerDialog& OpenEditor();
  Table& table() { return *editor->table; }
  // The table as it draws itself now.
  wxImage RenderTable();
  // A drag through the table's handlers; the release opens the task editor.
  void Drag(int fromSlot, int toSlot);

  DvrInfo dvr;
  wxFrame* frame = nullptr;
  SchedulerDialog* editor = nullptr;
};

}  // namespace schedule_test
