#pragma once
// The schedule table: seven day columns of slots over a working copy of the
// schedule. A left drag over free slots creates a task; a right press on a
// task offers "Edit Task" and "Delete Task". A task is a run of equal slots,
// so edits merge with equal neighbours by themselves.

#include <memory>

#include <wx/panel.h>

#include "schedule/slot_selection.h"
#include "schedule/table_helper.h"
#include "shared/schedule_record.h"

class SchedulerDialog;
class TaskConfigDialog;
class wxMenu;

class Table : public wxPanel {
 public:
  Table(SchedulerDialog* parent, wxSize size, const ScheduleRecord& source);
  ~Table() override;

  // Ends the task editor's warning, or else the task editor, as cancelled,
  // and returns at once: only the innermost modal run may be ended. A task
  // editor whose warning is ended finishes its own OK.
  void CloseTaskDialogs();
  // Whether the task editor or the context menu runs inside the editor's loop.
  bool InnerRunActive() const { return taskDialog != nullptr || m_menuShown; }

  SchedulerDialog* dialog;
  std::unique_ptr<wxMenu> menu;
  std::unique_ptr<ScheduleRecord> schedule;  // the working copy
  std::unique_ptr<SlotSelection> selection;  // the drag, until its release is handled
  std::unique_ptr<SlotSelection> highlight;  // the task under the context menu
  std::unique_ptr<TableHelper> helper;
  std::unique_ptr<TaskConfigDialog> taskDialog;  // while it runs

 private:
  void OnLeftDown(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnRightDown(wxMouseEvent& event);
  void OnEditTask(wxCommandEvent& event);
  void OnDeleteTask(wxCommandEvent& event);
  void OnEraseBackground(wxEraseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);

  // Runs the task editor on initial; true and the edited slot on its OK.
  bool RunTaskDialog(const wxString& title, const wxString& okLabel, const TaskSlot& initial,
                     TaskSlot& result);
  void ReleaseCapture();
  // Called when a loop of its own (task editor, menu) has returned.
  void InnerRunEnded();

  bool m_menuShown = false;
  wxDECLARE_EVENT_TABLE();
};
