// The bridge's notifications: copied on its worker, handled on the GUI thread
// one at a time and in order.

#include <array>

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
}  // namespace

void wxMainFrame::OnDeviceNotify(int32_t id, const MessagePayload&) {
  if (id != MSG_DISCONNECTED && id != MSG_NO_SD_CARD && id != MSG_LET_GO && id != MSG_DATA_READY) {
    return;
  }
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
    note.clockKnown = m_dvrInfo.clockHeld != Held::kUnknown;
    note.settings = m_dvrInfo.settings;
    note.syncTag = m_dvrInfo.reportedSync;
    note.result = m_dvrInfo.reportedResult;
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
    case MSG_LET_GO:
      HandleLetGo(note);
      break;
    case MSG_DATA_READY:
      HandleDataReady(note);
      break;
    default:
      break;
  }
}

void wxMainFrame::HandleGone(const DeviceNotification& note) {
  // An open schedule editor ends as if cancelled, its task editor and warning
  // first; this runs inside the innermost one's modal run, so each ends as
  // control returns to it, and OnScheduleLink then destroys the editor.
  if (m_scheduler != nullptr) m_scheduler->CancelFromOutside();
  // What the pages were editing belonged to a recorder that is gone: the
  // next one's data is read anew.
  m_accounts.Forget();
  ShowDisconnected(note);
}

void wxMainFrame::HandleLetGo(const DeviceNotification& note) {
  // The recorder stopped answering for a while and the link let it go: it
  // is not removed. What the user set, an open schedule editor included,
  // waits for it, and the sync the let-go ended is answered as not saved.
  m_accounts.Answered(note.syncTag, note.result, ModelPages(note.modelId));
  ShowDisconnected(note);
}

void wxMainFrame::ShowDisconnected(const DeviceNotification& note) {
  m_banner->m_modelText.clear();
  m_banner->m_firmwareText.clear();
  m_banner->Refresh();
  PointSettingsTab(note.modelId);
  for (const std::unique_ptr<layout_Page>& page : m_pages) page->SetState(PAGE_STATE_DISCONNECTED);
  ShowPage(static_cast<PageId>(m_currentPage));
}

std::array<int, 2> wxMainFrame::ModelPages(int modelId) {
  const ModelInfo& model = TheModelTable().Lookup(modelId);
  return {model.settingsPageId, model.profilesPageId};
}

void wxMainFrame::HandleDataReady(const DeviceNotification& note) {
  const ModelInfo& model = TheModelTable().Lookup(note.modelId);
  m_banner->m_modelText = model.displayName;
  m_banner->m_firmwareText = note.firmwareText;
  m_banner->Refresh();

  // The answer goes to the page whose sync it ends, whichever page is
  // shown now; both of the model's pages edit the one record.
  const std::array<int, 2> modelPages = ModelPages(note.modelId);
  m_accounts.Answered(note.syncTag, note.result, modelPages);
  // A page keeps what the user set until the recorder confirms it.
  for (int id : modelPages) {
    if (!m_accounts.KeepsEdit(id)) LoadRecord(m_pages[id].get(), note.settings);
  }
  if (note.clockKnown) {
    ShowDeviceTime(m_pages[PAGE_ID_TIME].get(), note.clock, note.utcOffset, note.dstFlag);
  } else {
    ShowUnknownDeviceTime(m_pages[PAGE_ID_TIME].get());
  }
  PointSettingsTab(note.modelId);

  for (int id = 0; id < PAGE_COUNT; ++id) {
    if (m_pages[id]->m_state == PAGE_STATE_DISCONNECTED) m_pages[id]->SetState(PAGE_STATE_CONNECTED);
    ShowEditState(id);
  }
  ShowPage(static_cast<PageId>(m_currentPage));
}
