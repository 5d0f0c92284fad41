/*
 * Gives the settings and profile pages their shared base. The constructor connects the page to the
 * factory's panels, locale and bridge and makes a focus sink. Apply gathers a record and hands it
 * to the bridge, and the column getters read the locale's columns.
 */
#include "pages/app_page_settings.h"

#include "layout/scrolled_panel.h"
#include "layout/tab.h"
#include "pages/option_controls.h"
#include "pages/option_group.h"
#include "pages/page_controls.h"
#include "pages/page_factory.h"
#include "pages/profile_item.h"
#include "recorder/app_module_bridge.h"
#include "shared/colours.h"

app_pageSettings::app_pageSettings(PageFactory& factory, PageId id)
    : layout_Page(factory.GetStatus(), PageStateTexts(factory, id).data(),
                  factory.GetSyncButton(), factory.GetPageInfo(id).syncLabel,
                  factory.GetTabOf(id), MakePageContent(factory, id)),
      m_locale(factory.GetLocale()),
      m_bridge(factory.GetBridge()) {
  m_focusSink = m_content->MakeFocusSink();
  m_content->SetBackgroundColour(kPageBackground);
}

// get() is null when the content panel has already destroyed the sink, and deleting null does
// nothing.
app_pageSettings::~app_pageSettings() { delete m_focusSink.get(); }

app_pageProfiles::~app_pageProfiles() = default;

void app_pageSettings::SetFocus() {
  if (IsConnectedState(m_state) && m_focusSink) {
    m_focusSink->SetFocus();
    return;
  }
  layout_Page::SetFocus();
}

void app_pageSettings::SetState(int state) {
  if (state == PAGE_STATE_DISCONNECTED && m_content != nullptr) m_content->ScrollToTop();
  layout_Page::SetState(state);
}

void app_pageSettings::Apply() {
  if (m_state == PAGE_STATE_DISCONNECTED || m_bridge == nullptr) return;
  // Bytes that no control sets stay unset, and ControlledBytes leaves those out by default.
  SettingsRecord record = MakeUnsetSettingsRecord();
  GatherRecord(record);
  m_bridge->SyncSettings(record, ControlledBytes(record));
}

int app_pageSettings::GetTitleX() { return ColumnsOf(m_locale).titleX; }
int app_pageSettings::GetItemsX() { return ColumnsOf(m_locale).itemsX; }
int app_pageSettings::GetItemGap() { return ColumnsOf(m_locale).itemGap; }
