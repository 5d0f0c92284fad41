#include "tests/schedule/schedule_fixture.h"

#include <cstdio>
#include <cstdlib>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/radiobut.h>
#include <wx/toplevel.h>

#include "layout/img.h"

namespace schedule_test {

Deadline::Deadline(std::chrono::seconds given, std::string what)
    : m_thread([this, limit = given * test_support::kTimeScale, what] {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_done.wait_for(lock, limit, [this] { return m_finished; })) {
          std::fprintf(stderr, "%s did not finish within %lld s: hung\n", what.c_str(),
                       static_cast<long long>(limit.count()));
          std::fflush(stderr);
          std::_Exit(3);
        }
      }) {}

// The flag is set under the lock so the waiting predicate sees it. The join keeps the thread from
// outliving the members it uses.
Deadline::~Deadline() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_finished = true;
  }
  m_done.notify_all();
  m_thread.join();
}

TaskSlot Task(uint8_t voice, uint8_t motion, uint8_t vibration, uint8_t pir, uint8_t extIn,
              uint8_t extInContact, uint8_t auxOut, uint8_t auxOutContact) {
  return TaskSlot{1, voice, motion, vibration, pir, extIn, extInContact, auxOut, auxOutContact, 0};
}

void Fill(ScheduleRecord& record, int first, int last, const TaskSlot& slot) {
  FillSlotRange({static_cast<uint16_t>(first), static_cast<uint16_t>(last), &record}, slot);
}

wxPoint CellCentre(const TableHelper& helper, int slot) {
  const int rows = ScheduleKindOf(helper.kind).slotsPerDay;
  const wxSize cell = helper.GetCellSize();
  // The slot's day picks the column and its place in the day picks the row. With 8 slots per day
  // and a 100x60 cell, slot 10 is column 1, row 2, centred at (150, 150).
  return wxPoint((slot / rows) * cell.x + cell.x / 2, (slot % rows) * cell.y + cell.y / 2);
}

void Mouse(wxWindow& window, wxEventType type, wxPoint position) {
  wxMouseEvent event(type);
  event.SetEventObject(&window);
  event.SetId(window.GetId());
  event.SetPosition(position);
  // Motion carries the button as held so the table treats it as a drag; a release reports it up.
  event.SetLeftDown(type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION);
  window.GetEventHandler()->ProcessEvent(event);
}

namespace {
void Command(wxWindow& window, wxEventType type, int value) {
  wxCommandEvent event(type, window.GetId());
  event.SetEventObject(&window);
  event.SetInt(value);
  window.GetEventHandler()->ProcessEvent(event);
}
}  // namespace

void Click(wxWindow& button) { Command(button, wxEVT_BUTTON, 0); }

void Check(wxWindow& checkBox, bool on) {
  dynamic_cast<wxCheckBox&>(checkBox).SetValue(on);
  Command(checkBox, wxEVT_CHECKBOX, on ? 1 : 0);
}

void Select(wxWindow& radio) {
  dynamic_cast<wxRadioButton&>(radio).SetValue(true);
  Command(radio, wxEVT_RADIOBUTTON, 1);
}

void Menu(wxWindow& window, int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(&window);
  window.GetEventHandler()->ProcessEvent(event);
}

layout_ImgButton* Button(SchedulerDialog& dialog, wxEventType type) {
  // Looks only at the dialog's children's children and returns the first button with that event
  // type.
  for (wxWindow* strip : dialog.GetChildren()) {
    for (wxWindow* child : strip->GetChildren()) {
      auto* button = dynamic_cast<layout_ImgButton*>(child);
      if (button != nullptr && button->m_eventType == type) return button;
    }
  }
  return nullptr;
}

InsideModal::InsideModal(Act act)
    : m_act(std::move(act)),
      m_answer([this](wxDialog& dialog, const test_support::ShownDialog&) {
        wxDialog* shown = &dialog;
        // The answer is given before the loop runs, so act is queued to run once the loop
        // dispatches events, where EndModal can end it.
        wxTheApp->CallAfter([this, shown] { m_act(*shown); });
        return static_cast<int>(wxID_NONE);
      }) {}

void ScheduleTest::SetUp() {
  frame = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(0, 0), wxSize(200, 100));
  frame->Show();
  ASSERT_TRUE(test_support::PumpUntil([this] { return frame->IsShownOnScreen(); }));
  SetSchedule(SCHEDULE_KIND_I);
}

void ScheduleTest::TearDown() {
  if (editor != nullptr) editor->Destroy();
  frame->Destroy();
  EXPECT_TRUE(test_support::PumpUntil([] { return wxTopLevelWindows.IsEmpty(); }));
}

void ScheduleTest::SetSchedule(ScheduleKind kind, const std::array<uint8_t, 10>& caps) {
  std::lock_guard<std::recursive_mutex> guard(dvr.stateLock);
  dvr.schedule = MakeEmptySchedule(kind);
  dvr.schedule->caps = caps;
  // The bumped serial marks the record as new even if it reuses an old address.
  ++dvr.scheduleSerial;
}

SchedulerDialog& ScheduleTest::OpenEditor() {
  editor = new SchedulerDialog(nullptr, frame, "Schedule Settings", dvr);
  editor->Move(0, 0);
  editor->Show();
  EXPECT_TRUE(test_support::PumpUntil([this] { return editor->IsShownOnScreen(); }));
  test_support::Pump();
  return *editor;
}

wxImage ScheduleTest::RenderTable() {
  wxBitmap bitmap(700, 480, 24);
  {
    wxMemoryDC dc(bitmap);
    // A green background makes any pixel the table leaves undrawn visible.
    dc.SetBackground(*wxGREEN_BRUSH);
    dc.Clear();
    wxEraseEvent event(table().GetId(), &dc);
    event.SetEventObject(&table());
    table().GetEventHandler()->ProcessEvent(event);
  }
  // The DC's scope has closed here, which releases the bitmap before it is converted.
  return bitmap.ConvertToImage();
}

void ScheduleTest::Drag(int fromSlot, int toSlot) {
  Mouse(table(), wxEVT_LEFT_DOWN, CellCentre(*table().helper, fromSlot));
  Mouse(table(), wxEVT_MOTION, CellCentre(*table().helper, toSlot));
  Mouse(table(), wxEVT_LEFT_UP, CellCentre(*table().helper, toSlot));
}

}  // namespace schedule_test
