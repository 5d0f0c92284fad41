// The main window's behaviour: page switching, the tab and sync callbacks,
// the page controls' events, the clock, showing and the shutdown.

#include <wx/dateevt.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/timer.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include "app/main_frame.h"
#include "app/page_classes.h"
#include "layout/page.h"
#include "layout/scrolled_panel.h"
#include "layout/tab.h"
#include "platform/desktop/device_watcher.h"
#include "platform/desktop/keyboard_focus.h"
#include "platform/desktop/style_watch.h"
#include "pages/control_ids.h"
#include "recorder/app_module_bridge.h"
#include "recorder/dvr_interface.h"
#include "recorder/user_notice.h"
#include "schedule/scheduler_dialog.h"
#include "shared/message_boxes.h"
#include "shared/model_table.h"

wxMainFrame::~wxMainFrame() {
  Show(false);
  m_timer->Stop();
  m_timer.reset();
  m_watcher.reset();  // no more device events

  // The workers end before anything they report to goes; a module whose
  // worker did not end in time may still be inside a command and is leaked.
  const bool dvrStopped = m_dvr->Stop();
  const bool bridgeStopped = m_bridge->Stop();
  if (dvrStopped && bridgeStopped) {
    m_dvr->Detach(m_dvr.get());
    m_dvr->Detach(m_bridge.get());
    m_bridge->Detach(m_dvr.get());
    m_dvr.reset();
    m_bridge.reset();
  } else {
    (void)m_dvr.release();
    (void)m_bridge.release();
  }

  for (std::unique_ptr<layout_Page>& page : m_pages) page.reset();
  delete m_scheduler;
  m_scheduler = nullptr;
  m_messageBoxes.reset();
  {
    std::lock_guard<std::recursive_mutex> guard(m_dvrInfo.stateLock);
    m_dvrInfo.FreeSchedule();
  }
  m_locale.reset();
}

layout_Tab* wxMainFrame::TabOf(int pageId) const {
  for (layout_Tab* tab : m_tabs) {
    if (m_pages[pageId]->m_tab == tab) return tab;
  }
  return nullptr;
}

void wxMainFrame::SelectTabOf(int pageId) {
  layout_Tab* selected = TabOf(pageId);
  for (layout_Tab* tab : m_tabs) {
    if (tab == selected) {
      tab->m_locked = true;
      tab->m_state = BUTTON_STATE_DOWN;
    } else if (tab->m_locked) {
      tab->m_locked = false;
      tab->m_state = BUTTON_STATE_OUT;
      tab->Refresh();
    }
  }
}

void wxMainFrame::PointSettingsTab(int modelId) {
  m_tabs[TAB_SETTINGS]->m_pageId = TheModelTable().Lookup(modelId).PageForMode(m_settingsMode);
}

bool wxMainFrame::Show(bool show) {
  for (int id = 0; id < PAGE_COUNT; ++id) {
    if (id == m_currentPage) {
      m_pages[id]->Show();
    } else {
      m_pages[id]->Hide();
    }
  }
  SelectTabOf(m_currentPage);
  m_pageSizer->Layout();
  m_syncSizer->Layout();
  m_focusPending = show;
  const bool changed = wxFrame::Show(show);
  // On Wayland GTK draws the title bar and shadows itself, and wx 3.2.2 takes
  // the size the window was made with for all of that before it knows how
  // large they are: the client area would lose about 100 x 180 pixels. Once
  // shown they are known, and the client area gets the size it has on X11.
  if (show && wxGetDisplayInfo().type == wxDisplayWayland) SetClientSize(m_clientSize);
  return changed;
}

void wxMainFrame::ShowPage(PageId id) {
  if (TabOf(id) == m_tabs[TAB_SETTINGS]) id = static_cast<PageId>(m_tabs[TAB_SETTINGS]->m_pageId);
  const bool opens = id != m_currentPage;
  layout_Page* next = m_pages[id].get();
  layout_Page* current = m_pages[m_currentPage].get();
  current->Hide();
  m_pageSizer->Replace(current->m_content, next->m_content);
  m_currentPage = id;
  next->Show();
  m_pageSizer->Layout();
  m_syncSizer->Layout();
  // A page that opens gives the focus as pages do; the page shown, shown
  // again with what was read anew, leaves it where the user has it, unless
  // the control holding it takes no input now (the page disabled).
  if (opens || !FocusCanStayIn(*this)) m_focusPending = true;
  Refresh(true);
}

void wxMainFrame::ShowEditState(int id) {
  layout_Page* page = m_pages[id].get();
  const std::optional<PageShown> shown = m_accounts.Shown(id, page->m_state);
  if (!shown) return;
  // What the last sync came to first: the date/time page shows it in its PC
  // mode, and the edit of its picked date in its custom mode only.
  page->SetState(shown->sync);
  if (shown->shown != shown->sync) page->SetState(shown->shown);
}

void wxMainFrame::OnTabClicked(void* pageId) {
  const int p = *static_cast<const int*>(pageId);
  if (p == m_currentPage || p < 0 || p >= PAGE_COUNT) return;
  SelectTabOf(p);
  ShowPage(static_cast<PageId>(p));  // the page puts its own state on the status panel
}

void wxMainFrame::OnSyncClicked(void*) {
  const int pageId = m_currentPage;
  layout_Page* page = m_pages[pageId].get();
  const uint8_t before = m_bridge->LastSyncTag();
  page->Apply();
  // What went out is the page's edit, sent: its answer comes with the re-read.
  if (const uint8_t tag = m_bridge->LastSyncTag(); tag != before) {
    m_accounts.Sent(pageId, tag, SyncCarriesEdit(page));
    ShowEditState(pageId);
  }
  if (TabOf(m_currentPage) != m_tabs[TAB_OPTION]) return;
  int modelId;
  {
    std::lock_guard<std::recursive_mutex> guard(m_dvrInfo.stateLock);
    modelId = m_dvrInfo.modelId;
  }
  PointSettingsTab(modelId);
  // The option page takes it only when the store really was written.
  page->SetState(PAGE_STATE_SYNCED);
}

void wxMainFrame::OnSyncLayout(void*) { m_syncSizer->Layout(); }

void wxMainFrame::OnControlChanged(wxCommandEvent&) {
  layout_Page* page = m_pages[m_currentPage].get();
  page->UpdateDependents();
  // A switch of the date/time page's mode changes nothing to send.
  if (TabOf(m_currentPage) == m_tabs[TAB_TIME]) return;
  if (!PageAccounts::WritesToRecorder(m_currentPage)) {
    page->SetState(PAGE_STATE_CHANGED);
    return;
  }
  m_accounts.Edited(m_currentPage);
  ShowEditState(m_currentPage);
}

void wxMainFrame::OnDateChanged(wxDateEvent&) {
  // The picked date and time: the date/time page shows it in its custom mode.
  m_accounts.Edited(m_currentPage);
  ShowEditState(m_currentPage);
}

void wxMainFrame::OnClockTimer(wxTimerEvent&) { ShowPcTime(m_pages[PAGE_ID_TIME].get()); }

void wxMainFrame::OnScheduleLink(wxHyperlinkEvent&) {
  // The event ends here, so the link opens no address. The link is usable
  // only while a recorder is connected; a schedule is then in the slot.
  {
    std::lock_guard<std::recursive_mutex> guard(m_dvrInfo.stateLock);
    if (!m_dvrInfo.schedule) return;
  }
  if (m_scheduler != nullptr) m_scheduler->Destroy();
  m_scheduler = new SchedulerDialog(m_locale.get(), this, _("Schedule Settings"), m_dvrInfo);
  if (m_scheduler->ShowModal() == wxID_OK) {
    wxCommandEvent changed(wxEVT_RADIOBUTTON, ID_OPTION_RADIO);
    changed.SetEventObject(this);
    GetEventHandler()->ProcessEvent(changed);
  }
  if (m_scheduler != nullptr) {
    m_scheduler->Destroy();
    m_scheduler = nullptr;
  }
}

void wxMainFrame::OnEraseBackground(wxEraseEvent&) {
  // GTK erases the frame many times per mouse movement: the focus moves once
  // per page switch, not at every erase.
  if (!m_focusPending) return;
  m_focusPending = false;
  m_pages[m_currentPage]->SetFocus();
}

wxVisualAttributes wxMainFrame::GetDefaultAttributes() const {
  if (!m_defaultAttributes) m_defaultAttributes = wxFrame::GetDefaultAttributes();
  return *m_defaultAttributes;
}

void wxMainFrame::OnDeviceChange(int kind) {
  if (kind == DBT_DEVICEARRIVAL) {
    m_dvr->ScanDrives();
  } else if (kind == DBT_DEVICEREMOVECOMPLETE) {
    m_dvr->RecheckDrives();
  }
}
