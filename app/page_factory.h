#pragma once
// The page registry's declarations: what a page constructor reads from the
// registry. Everything here is inline, so the pages room links without the
// application room; the table of creators itself lives in app/.

#include <wx/string.h>

#include <array>
#include <map>
#include <utility>

#include "shared/page_id.h"

class wxLocale;
class wxWindow;
class layout_Page;
class layout_Tab;
class layout_Status;
class layout_SyncButton;
class app_module_bridge;
class MessageBoxSet;
class PageFactory;

enum PageKind : int {
  PAGE_KIND_PROFILES = 0,
  PAGE_KIND_SETTINGS = 1,
  PAGE_KIND_OPTION = 2,
  PAGE_KIND_TIME = 3,
};

// Indexes of the main window's m_tabs.
enum TabIndex : int {
  TAB_TIME = 0,
  TAB_OPTION = 1,
  TAB_SETTINGS = 2,
  TAB_COUNT = 3,
};

enum SettingsMode : int {
  SETTINGS_MODE_EXPRESS = 0,
  SETTINGS_MODE_CUSTOM = 1,
};

struct PageInfo {
  int tab = TAB_TIME;
  wxString syncedText;
  wxString changedText;
  wxString syncLabel;
  int scrollStep = 48;
};

// Makes one page object; the caller owns it.
using PageCreator = layout_Page* (*)(PageFactory& factory, PageId id);

// One registered page: its kind and its creator (null while the page's class
// does not exist).
struct PageRegistration {
  PageKind kind;
  PageCreator creator;
};
using PageRegistry = std::array<PageRegistration, PAGE_COUNT>;

// The kind of every PageId, in PageId order.
inline constexpr PageKind kPageKinds[PAGE_COUNT] = {
    PAGE_KIND_TIME,     PAGE_KIND_OPTION,   PAGE_KIND_SETTINGS, PAGE_KIND_PROFILES,
    PAGE_KIND_SETTINGS, PAGE_KIND_PROFILES, PAGE_KIND_SETTINGS, PAGE_KIND_SETTINGS,
    PAGE_KIND_PROFILES, PAGE_KIND_SETTINGS, PAGE_KIND_PROFILES, PAGE_KIND_SETTINGS,
    PAGE_KIND_PROFILES, PAGE_KIND_SETTINGS, PAGE_KIND_SETTINGS, PAGE_KIND_PROFILES,
    PAGE_KIND_SETTINGS, PAGE_KIND_PROFILES, PAGE_KIND_SETTINGS, PAGE_KIND_SETTINGS,
    PAGE_KIND_PROFILES, PAGE_KIND_SETTINGS, PAGE_KIND_PROFILES, PAGE_KIND_SETTINGS,
    PAGE_KIND_PROFILES, PAGE_KIND_SETTINGS, PAGE_KIND_PROFILES,
};

// The texts are marked here and translated when the infos are built.
inline PageInfo MakePageInfo(PageKind kind);

class PageFactory {
 public:
  // registry: the kind and creator of every PageId (app/ passes the program's
  // table; tests pass their own).
  PageFactory(wxLocale*& locale, int& settingsMode, wxWindow* parent,
              layout_Tab* const (&tabs)[TAB_COUNT], layout_Status* status,
              layout_SyncButton* syncButton, app_module_bridge* bridge,
              MessageBoxSet* messageBoxes, const PageRegistry& registry)
      : m_locale(locale),
        m_settingsMode(settingsMode),
        m_parent(parent),
        m_status(status),
        m_syncButton(syncButton),
        m_bridge(bridge),
        m_messageBoxes(messageBoxes) {
    for (int i = 0; i < TAB_COUNT; ++i) m_tabs[i] = tabs[i];
    for (int id = 0; id < PAGE_COUNT; ++id)
      m_creators.emplace(static_cast<PageId>(id), registry[id]);
    m_infos = new PageInfo[m_creators.size()];
    for (const auto& [id, entry] : m_creators) m_infos[id] = MakePageInfo(entry.kind);
  }
  ~PageFactory() { delete[] m_infos; }
  PageFactory(const PageFactory&) = delete;
  PageFactory& operator=(const PageFactory&) = delete;

  // The page of `id`, made by its creator; null when it has none.
  layout_Page* CreatePage(PageId id) {
    auto it = m_creators.find(id);
    if (it == m_creators.end() || it->second.creator == nullptr) return nullptr;
    return it->second.creator(*this, id);
  }

  PageKind GetKind(PageId id) const { return m_creators.at(id).kind; }
  const PageInfo& GetPageInfo(PageId id) const { return m_infos[id]; }
  wxLocale* GetLocale() const { return m_locale; }
  int& GetSettingsMode() const { return m_settingsMode; }
  wxWindow* GetParent() const { return m_parent; }
  layout_Tab* GetTab(int tab) const { return m_tabs[tab]; }
  layout_Tab* GetTabOf(PageId id) const { return m_tabs[m_infos[id].tab]; }
  layout_Status* GetStatus() const { return m_status; }
  layout_SyncButton* GetSyncButton() const { return m_syncButton; }
  app_module_bridge* GetBridge() const { return m_bridge; }
  MessageBoxSet* GetMessageBoxes() const { return m_messageBoxes; }

 private:
  std::map<PageId, PageRegistration> m_creators;
  wxLocale*& m_locale;
  int& m_settingsMode;
  wxWindow* m_parent;
  layout_Tab* m_tabs[TAB_COUNT] = {};
  layout_Status* m_status;
  layout_SyncButton* m_syncButton;
  PageInfo* m_infos = nullptr;
  app_module_bridge* m_bridge;
  MessageBoxSet* m_messageBoxes;
};

#include <wx/translation.h>

inline PageInfo MakePageInfo(PageKind kind) {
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
