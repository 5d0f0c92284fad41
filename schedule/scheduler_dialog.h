#pragma once
// The schedule editor: OK and Cancel image buttons over the schedule table,
// framed by its layout's day names, hour column and legend. It edits a copy
// of the recorder state's schedule; OK writes the copy back under the state
// lock, and only into the very record it was opened on.

#include <cstdint>

#include <wx/dialog.h>

#include "recorder/dvr_info.h"
#include "schedule/scheduler_events.h"
#include "shared/schedule_record.h"

class Table;
class wxLocale;

class SchedulerDialog : public wxDialog {
 public:
  // The locale is accepted and not used. dvrInfo.schedule is read once,
  // here, under dvrInfo.stateLock.
  SchedulerDialog(wxLocale* locale, wxWindow* parent, const wxString& caption, DvrInfo& dvrInfo);
  ~SchedulerDialog() override;

  // The recorder went away: ends the innermost open dialog (task editor's
  // warning, task editor, or this editor) as cancelled and returns at once.
  // Ending an outer modal run while an inner one runs hangs on GTK, so the
  // outer ones end themselves, this one with wxID_CANCEL, as their inner
  // runs return.
  void CancelFromOutside();
  // The table's task editor or menu has returned to this editor's loop.
  void InnerRunEnded();

  Table* table = nullptr;  // a child window
  DvrInfo& scheduleSlot;
  // What OK checks before it writes: the record the editor was opened on,
  // with the state's serial, the record's kind and its known packets as
  // they were then.
  ScheduleSnapshot opened;

 private:
  void OnOk(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  // Escape ends the editor as its Cancel does: it has no wxID_CANCEL button
  // for the dialog's own handling of the key to press.
  void OnCharHook(wxKeyEvent& event);

  bool m_cancelPending = false;
  wxDECLARE_EVENT_TABLE();
};
