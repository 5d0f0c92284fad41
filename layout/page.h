#pragma once
// layout_Page: the base of every page under the main window's tabs. Not a
// window: it ties the page's content panel to the shared status panel, the
// sync button and the page's tab, and keeps the page's state.

#include <wx/string.h>

#include "layout/status.h"

class wxWindow;
class layout_SyncButton;
class layout_ScolledPanel;

class layout_Page {
 public:
  // stateTexts: the status texts of PAGE_STATE_SYNCED and PAGE_STATE_CHANGED.
  // Touches none of the windows; starts in PAGE_STATE_DISCONNECTED.
  layout_Page(layout_Status* status, const wxString stateTexts[2], layout_SyncButton* syncButton,
              wxString syncLabel, wxWindow* tab, layout_ScolledPanel* content);
  layout_Page(const layout_Page&) = delete;
  layout_Page& operator=(const layout_Page&) = delete;

  // Slot order as the main window calls them.
  virtual ~layout_Page() = default;  // the windows belong to their parents
  // Enables the content in states 0, 3 and 4, disables it in 1 and 2, puts
  // the sync label on the sync button and the page's state on the status
  // panel, and shows the content.
  virtual void Show();
  virtual void Hide();                // hides the content only
  virtual void SetFocus();            // gives the focus to the tab
  virtual void UpdateDependents() {}  // re-evaluates controls that follow other choices
  // The page's state, and the status panel's while the page is shown: the
  // panel is shared and tells of the page on screen, never of a hidden one.
  virtual void SetState(int state);
  virtual void Apply() {}             // sends or saves the page on a sync click

  int m_state = PAGE_STATE_DISCONNECTED;
  layout_Status* m_status;
  wxString m_stateTexts[2];
  layout_SyncButton* m_syncButton;
  wxString m_syncLabel;
  wxWindow* m_tab;
  layout_ScolledPanel* m_content;

 protected:
  // The sync label on the sync button, the state on the status panel, and
  // the content shown; the part of Show that does not enable or disable.
  void ShowContent();

 private:
  void ShowStatus();
  bool m_shown = false;
};
