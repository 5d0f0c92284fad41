/*
 * layout_Page pushes its state into windows that it does not own. Show enables the content only in
 * connected states, and ShowContent then puts the sync label on the button, marks the page as
 * shown, and copies the state and its text to the shared status panel. SetState keeps any of the
 * five states but updates the status panel only while the page is shown. Any of the window
 * pointers may be null, and each step checks for it.
 */
#include "layout/page.h"

#include "layout/scrolled_panel.h"
#include "layout/tab.h"

layout_Page::layout_Page(layout_Status* status, const wxString stateTexts[2],
                         layout_SyncButton* syncButton, wxString syncLabel, wxWindow* tab,
                         layout_ScolledPanel* content)
    : m_status(status),
      m_stateTexts{stateTexts[0], stateTexts[1]},
      m_syncButton(syncButton),
      m_syncLabel(std::move(syncLabel)),
      m_tab(tab),
      m_content(content) {}

void layout_Page::Show() {
  if (m_content != nullptr) {
    const bool enable = IsConnectedState(m_state);
    // Enable is called only when the enabled state actually changes.
    if (m_content->IsThisEnabled() != enable) m_content->Enable(enable);
  }
  ShowContent();
}

void layout_Page::ShowContent() {
  if (m_syncButton != nullptr) {
    m_syncButton->m_label = m_syncLabel;
    m_syncButton->Refresh();  // its next repaint sizes it to the label
  }
  m_shown = true;
  ShowStatus();
  if (m_content != nullptr) m_content->wxWindow::Show(true);
}

void layout_Page::Hide() {
  m_shown = false;
  if (m_content != nullptr) m_content->wxWindow::Hide();
}

void layout_Page::SetFocus() {
  if (m_tab != nullptr) m_tab->SetFocus();
}

void layout_Page::SetState(int state) {
  // The panel has a text and a picture only for the five states.
  if (!IsPageState(state)) return;
  m_state = state;
  if (m_shown) ShowStatus();
}

void layout_Page::ShowStatus() {
  if (m_status == nullptr) return;
  const int state = m_state;
  m_status->m_state = state;
  if (state == PAGE_STATE_SYNCED) {
    m_status->m_text = m_stateTexts[0];
  } else if (state == PAGE_STATE_CHANGED) {
    m_status->m_text = m_stateTexts[1];
  } else {
    // Connected, disconnected and no-SD-card take the status panel's own texts; synced and changed
    // take the page's texts, so state 3 shows m_stateTexts[0].
    m_status->m_text = m_status->m_texts[state];
  }
  m_status->Refresh();
}
