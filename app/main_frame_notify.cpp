// The bridge's notifications: copied on its worker, handled on the GUI thread
// one at a time and in order.

#include <wx/event.h>

#include "app/main_frame.h"
#include "app/page_classes.h"
#include "layout/banner.h"
#include "layout/page.h"
#include "layout/tab.h"
#include "recorder/module.h"
#include "schedule/scheduler_dialog.h"
#include "shared/message_boxes.h"
#include "shared/model_table.h"

namespace {
// The window id of the queued notification events.
constexpr int kNotificationEventId = 1100;
// Syncs remembered with their pages: far more than can wait for a re-read.
constexpr size_t kRememberedSyncs = 16;

bool Usable(int state) {
  return state == PAGE_STATE_CONNECTED || state == PAGE_STATE_SYNCED ||
         state == PAGE_STATE_CHANGED;
}
}  // namespace

void wxMainFrame::RememberSync(uint8_t tag, int pageId) {
  m_syncCauses.emplace_back(tag, pageId);
  if (m_syncCauses.size() > kRememberedSyncs) m_syncCauses.pop_front();
}

int wxMainFrame::SyncCause(uint8_t tag) const {
  if (tag == 0) return -1;
  for (auto it = m_syncCauses.rbegin(); it != m_syncCauses.rend(); ++it) {
    if (it->first == tag) return it->second;
  }
  return -1;
}

void wxMainFrame::OnDeviceNotify(int32_t id, const MessagePayload&) {
  if (id != MSG_DISCONNECTED && id != MSG_NO_SD_CARD && id != MSG_DATA_READY) return;
  DeviceNotification note;
  note.id = id;
  {
    std::lock_guard<std::recursive_mutex> guard(m_dvrInfo.stateLock);
    note.modelId = m_dvrInfo.modelId;
    // A copy of its own characters: the copy crosses threads.
    note.firmwareText = wxString(m_dvrInfo.firmwareText.wc_str());
    note.clock = m_dvrInfo.clock;
    note.utcOffset = m_dvrInfo.utcOffset;
    note.dstFlag = m_dvrInfo.dstFlag;
    note.settings = m_dvrInfo.settings;
    note.syncTag = m_dvrInfo.reportedSync;
    note.writeFailed = m_dvrInfo.writeFailed;
  }
  auto* event = new wxThreadEvent(wxEVT_THREAD, kNotificationEventId);
  event->SetPayload(note);
  wxQueueEvent(this, event);
}

void wxMainFrame::OnNotificationQueued(wxThreadEvent& event) {
  if (event.GetId() != kNotificationEventId) return;
  m_backlog.push_back(event.GetPayload<DeviceNotification>());
  // Called again from inside the modal box of an earlier notification: the
  // outer call works the backlog off once the box is closed.
  if (m_handlingNotification) return;
  m_handlingNotification = true;
  while (!m_backlog.empty()) {
    const DeviceNotification note = m_backlog.front();
    m_backlog.pop_front();
    HandleNotification(note);
    ++m_handledNotifications;
  }
  m_handlingNotification = false;
}

void wxMainFrame::HandleNotification(const DeviceNotification& note) {
  switch (note.id) {
    case MSG_DISCONNECTED:
      HandleGone(note);
      break;
    case MSG_NO_SD_CARD:
      m_pages[m_currentPage]->SetState(PAGE_STATE_NO_SD_CARD);
      m_messageBoxes->Show(MSGBOX_NO_SD_CARD);
      HandleGone(note);
      break;
    case MSG_DATA_READY:
      HandleDataReady(note);
      break;
    default:
      break;
  }
}

void wxMainFrame::HandleGone(const DeviceNotification& note) {
  m_banner->m_modelText.clear();
  m_banner->m_firmwareText.clear();
  m_banner->Refresh();
  // An open schedule editor ends as if cancelled, its task editor and warning
  // first; this runs inside the innermost one's modal run, so each ends as
  // control returns to it, and OnScheduleLink then destroys the editor.
  if (m_scheduler != nullptr) m_scheduler->CancelFromOutside();
  PointSettingsTab(note.modelId);
  for (layout_Page* page : m_pages) {
    page->SetState(PAGE_STATE_DISCONNECTED);
  }
  ShowPage(static_cast<PageId>(m_currentPage));
}

void wxMainFrame::HandleDataReady(const DeviceNotification& note) {
  const ModelInfo& model = TheModelTable().Lookup(note.modelId);
  m_banner->m_modelText = model.displayName;
  m_banner->m_firmwareText = note.firmwareText;
  m_banner->Refresh();

  // A page's own sync shows what the recorder holds afterwards; a page with
  // edits not yet sent keeps them over a re-read that another page caused.
  const int cause = SyncCause(note.syncTag);
  const auto showsRecorder = [&](int id) {
    return m_pages[id]->m_state != PAGE_STATE_CHANGED || id == cause;
  };
  const int modelPages[] = {model.settingsPageId, model.profilesPageId};
  for (int id : modelPages) {
    if (showsRecorder(id)) LoadRecord(m_pages[id], note.settings);
  }
  ShowDeviceTime(m_pages[PAGE_ID_TIME], note.clock, note.utcOffset, note.dstFlag);
  PointSettingsTab(note.modelId);

  layout_Page* current = m_pages[m_currentPage];
  if (note.writeFailed) {
    // The recorder did not take the write: what it holds is shown, but the
    // page that sent it is not saved, whatever it showed before. Out of
    // SYNCED first: the date/time page takes CHANGED for its custom mode only.
    layout_Page* sender = m_pages[cause >= 0 ? cause : m_currentPage];
    if (Usable(sender->m_state)) {
      sender->SetState(PAGE_STATE_CONNECTED);
      sender->SetState(PAGE_STATE_CHANGED);
    }
  } else if (current->m_state == PAGE_STATE_CONNECTED || current->m_state == PAGE_STATE_CHANGED) {
    if (TabOf(m_currentPage) == m_tabs[TAB_SETTINGS]) {
      for (int id : modelPages) {
        if (showsRecorder(id)) m_pages[id]->SetState(PAGE_STATE_SYNCED);
      }
    } else if (showsRecorder(m_currentPage)) {
      current->SetState(PAGE_STATE_SYNCED);
    }
  }
  for (layout_Page* page : m_pages) {
    if (page->m_state == PAGE_STATE_DISCONNECTED)
      page->SetState(PAGE_STATE_CONNECTED);
  }
  ShowPage(static_cast<PageId>(m_currentPage));
}
