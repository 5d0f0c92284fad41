/*
 * Derives each page's tab, status texts, button text and number from its kind, and holds the main
 * window's shared pieces that page creators are given.
 */
#include "pages/page_factory.h"

#include <wx/debug.h>
#include <wx/translation.h>

// The texts pass through the translation lookup when this is called, so they follow the locale
// active at that moment.
PageInfo MakePageInfo(PageKind kind) {
  PageInfo info;
  switch (kind) {
    case PAGE_KIND_TIME:
      info = {TAB_TIME, _("Date Time Updated"), _("Custom Time Not Sync"),
              _("Sync Date Time to DVR"), 128};
      break;
    case PAGE_KIND_OPTION:
      info = {TAB_OPTION, _("Option Saved"), _("Option Not Saved"), _("Save Option"), 48};
      break;
    case PAGE_KIND_SETTINGS:
      info = {TAB_SETTINGS, _("Settings Saved"), _("Settings Not Sync"),
              _("Sync Settings to DVR"), 48};
      break;
    case PAGE_KIND_PROFILES:
      info = {TAB_SETTINGS, _("Settings Saved"), _("Settings Not Sync"),
              _("Sync Settings to DVR"), 128};
      break;
  }
  return info;
}

PageFactory::PageFactory(wxLocale*& locale, int& settingsMode, wxWindow* parent,
                         layout_Tab* const (&tabs)[TAB_COUNT], layout_Status* status,
                         layout_SyncButton* syncButton, app_module_bridge* bridge,
                         MessageBoxSet* messageBoxes, const PageRegistry& registry)
    : m_creators(registry),
      m_locale(locale),
      m_settingsMode(settingsMode),
      m_parent(parent),
      m_status(status),
      m_syncButton(syncButton),
      m_bridge(bridge),
      m_messageBoxes(messageBoxes) {
  for (int i = 0; i < TAB_COUNT; ++i) m_tabs[i] = tabs[i];
  // Every page id from 0 to PAGE_COUNT - 1 is asserted to have a creator, and its info is built
  // once here from the registry entry's kind.
  for (int id = 0; id < PAGE_COUNT; ++id) {
    wxASSERT_MSG(m_creators[id].creator != nullptr, "every page of the registry has a creator");
    m_infos[id] = MakePageInfo(m_creators[id].kind);
  }
}
