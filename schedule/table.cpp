/*
 * Turns mouse input on the schedule table into edits of its working copy. A left press on a free
 * slot starts a drag, motion extends it, and the release runs the task editor and fills the run. A
 * right press on a task highlights it and pops up the menu, whose Edit and Delete fill the
 * highlighted run. After each inner loop, InnerRunEnded tells the dialog, so a cancel from outside
 * held back by CancelFromOutside can end the editor once control is back.
 */
#include "schedule/table.h"

#include <wx/dcclient.h>
#include <wx/intl.h>
#include <wx/menu.h>

#include "layout/owner_draw.h"
#include "platform/desktop/popup_menu.h"
#include "schedule/schedule_ids.h"
#include "schedule/scheduler_dialog.h"
#include "schedule/task_config_dialog.h"

wxBEGIN_EVENT_TABLE(Table, wxPanel)
  EVT_LEFT_DOWN(Table::OnLeftDown)
  EVT_MOTION(Table::OnMotion)
  EVT_LEFT_UP(Table::OnLeftUp)
  EVT_RIGHT_DOWN(Table::OnRightDown)
  EVT_MENU(ID_EDIT_TASK, Table::OnEditTask)
  EVT_MENU(ID_DELETE_TASK, Table::OnDeleteTask)
  EVT_ERASE_BACKGROUND(Table::OnEraseBackground)
  EVT_MOUSE_CAPTURE_LOST(Table::OnCaptureLost)
wxEND_EVENT_TABLE()

namespace {

// Kinds other than II and III, the editor's empty schedule among them, get TableHelperI.
std::unique_ptr<TableHelper> MakeHelper(const ScheduleRecord& schedule) {
  switch (schedule.kind) {
    case SCHEDULE_KIND_II:
      return std::make_unique<TableHelperII>(schedule.caps);
    case SCHEDULE_KIND_III:
      return std::make_unique<TableHelperIII>(schedule.caps);
    default:
      return std::make_unique<TableHelperI>();
  }
}

}  // namespace

Table::Table(SchedulerDialog* parent, wxSize size, const ScheduleRecord& source)
    : wxPanel(parent, wxID_ANY, wxPoint(0, 0), size, wxBORDER_NONE),
      dialog(parent),
      menu(std::make_unique<wxMenu>()),
      schedule(CopySchedule(source)) {
  SetBackgroundColour(*wxWHITE);
  // A mouse table: it answers no key, so it is no Tab stop either.
  m_container.DisableSelfFocus();
  menu->Append(ID_EDIT_TASK, _("Edit Task"), wxEmptyString);
  menu->Append(ID_DELETE_TASK, _("Delete Task"), wxEmptyString);
  helper = MakeHelper(*schedule);
  // The slot bitmaps are made before the first paint and remade after every fill.
  helper->UpdateSlotBitmaps(*schedule);
}

Table::~Table() {
  taskDialog.reset();
  highlight.reset();
  selection.reset();
  helper.reset();
  // FreeSchedule runs on the working copy before its unique_ptr deletes it.
  if (schedule) FreeSchedule(*schedule);
}

// Only the innermost loop is ended: the warning before the task editor, and the menu only when no
// task editor runs.
void Table::CloseTaskDialogs() {
  if (!taskDialog) {
    // The context menu runs a loop of its own too; closing it returns
    // control to OnRightDown, which then reports the inner run's end.
    if (m_menuShown) DismissPopupMenu(*menu);
    return;
  }
  if (wxDialog* warning = taskDialog->m_warning; warning != nullptr) {
    if (warning->IsModal()) warning->EndModal(wxID_CANCEL);
    return;
  }
  if (taskDialog->IsModal()) taskDialog->EndModal(wxID_CANCEL);
}

void Table::ReleaseCapture() {
  if (HasCapture()) ReleaseMouse();
}

void Table::InnerRunEnded() {
  if (dialog != nullptr) dialog->InnerRunEnded();
}

void Table::OnLeftDown(wxMouseEvent& event) {
  const auto index = static_cast<uint16_t>(helper->HitTest(event.GetPosition()));
  // A press on a task starts nothing; an index past the slot count counts as free in
  // MakeSlotSelection.
  if (index < ScheduleSlotCount(*schedule) && schedule->slots[index].task != 0) return;
  if (!selection) selection = MakeSlotSelection(index, *schedule);
  if (!HasCapture()) CaptureMouse();
  Refresh();
}

void Table::OnMotion(wxMouseEvent& event) {
  // No extending while the task editor runs modally inside OnLeftUp.
  if (!selection || taskDialog) return;
  const auto index = static_cast<uint16_t>(helper->HitTest(event.GetPosition()));
  if (ExtendSlotSelection(*selection, index)) Refresh();
}

void Table::OnCaptureLost(wxMouseCaptureLostEvent&) {
  // Another window took the pointer: the drag is over without a task.
  selection.reset();
  Refresh();
}

void Table::OnLeftUp(wxMouseEvent&) {
  if (!selection) return;
  // The pointer is released before the modal editor opens; the drag's run stays drawn under it
  // until the selection is reset.
  ReleaseCapture();
  highlight.reset();
  TaskSlot created{};
  if (RunTaskDialog(_("Create Task"), _("Create"), TaskSlot{1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                    created)) {
    FillSlotRange(selection->run, created);
    helper->UpdateSlotBitmaps(*schedule);
  }
  selection.reset();
  Refresh();
  // Reported after the selection is gone, so a pending outside cancel ends the editor on a settled
  // table.
  InnerRunEnded();
}

void Table::OnRightDown(wxMouseEvent& event) {
  const auto index = static_cast<uint16_t>(helper->HitTest(event.GetPosition()));
  // Ignored on a free slot or during a drag.
  if (index >= ScheduleSlotCount(*schedule) || schedule->slots[index].task == 0 || selection)
    return;
  highlight = MakeSlotSelection(index, *schedule);
  Refresh();
  // The flag spans PopupMenu's own loop so InnerRunActive and CloseTaskDialogs see the menu.
  m_menuShown = true;
  PopupMenu(menu.get(), event.GetPosition());
  m_menuShown = false;
  InnerRunEnded();
}

void Table::OnEditTask(wxCommandEvent&) {
  if (!highlight) return;
  TaskSlot edited{};
  // The editor starts from the task's own values, read at its run's first slot.
  if (RunTaskDialog(_("Edit Task"), _("OK"), SelectionFirstSlot(*highlight), edited)) {
    FillSlotRange(highlight->run, edited);
    helper->UpdateSlotBitmaps(*schedule);
  }
  highlight.reset();
  Refresh();
  // Inside the menu's handling the menu's own end reports; otherwise now.
  if (!m_menuShown) InnerRunEnded();
}

void Table::OnDeleteTask(wxCommandEvent&) {
  if (!highlight) return;
  // An empty slot frees the whole run; no loop runs, so nothing is reported.
  FillSlotRange(highlight->run, TaskSlot{});
  helper->UpdateSlotBitmaps(*schedule);
  highlight.reset();
  Refresh();
}

void Table::OnEraseBackground(wxEraseEvent& event) {
  layout_draw::OnErase(*this, event, [this](wxDC& dc) {
    // The drag's run and the highlighted task are passed to the helper, or null when there is
    // none.
    helper->Draw(dc, selection ? &selection->run : nullptr,
                 highlight ? &highlight->run : nullptr);
  });
}

bool Table::RunTaskDialog(const wxString& title, const wxString& okLabel,
                          const TaskSlot& initial, TaskSlot& result) {
  // The dialog is held in taskDialog while it runs, so InnerRunActive is true and CloseTaskDialogs
  // can end it.
  taskDialog.reset();
  taskDialog = std::make_unique<TaskConfigDialog>(this, title, okLabel, _("Cancel"), initial,
                                                  schedule->caps);
  const bool ok = taskDialog->ShowModal() == wxID_OK;
  if (ok) result = taskDialog->m_slot;
  taskDialog.reset();
  return ok;
}
