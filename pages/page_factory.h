#pragma once
// The page registry: what a page constructor reads from it, and the kind and
// creator of every PageId. The program's table of creators is app/'s; the
// pages only read what the registry carries.

#include <wx/string.h>

#include <array>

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

// The creator of a page class whose constructor takes what every page's does.
template <class Page>
layout_Page* CreatePageOf(PageFactory& factory, PageId id) {
  return new Page(factory, id);
}

// One page of the registry: its kind and its creator.
struct PageRegistration {
  PageKind kind;
  PageCreator creator;
};
// Indexed by PageId; every entry has a creator.
using PageRegistry = std::array<PageRegistration, PAGE_COUNT>;

// The texts are marked for the catalogue and translated when the info is made.
PageInfo MakePageInfo(PageKind kind);

class PageFactory {
 public:
  // registry: the kind and creator of every PageId (app/ passes the program's
  // table; tests may pass their own).
  PageFactory(wxLocale*& locale, int& settingsMode, wxWindow* parent,
              layout_Tab* const (&tabs)[TAB_COUNT], layout_Status* status,
              layout_SyncButton* syncButton, app_module_bridge* bridge,
              MessageBoxSet* messageBoxes, const PageRegistry& registry);
  PageFactory(const PageFactory&) = delete;
  PageFactory& operator=(const PageFactory&) = delete;

  // The page of `id`, made by its creator.
  layout_Page* CreatePage(PageId id) { return m_creators[id].creator(*this, id); }

  PageKind GetKind(PageId id) const { return m_creators[id].kind; }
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
  PageRegistry m_creators;
  wxLocale*& m_locale;
  int& m_settingsMode;
  wxWindow* m_parent;
  layout_Tab* m_tabs[TAB_COUNT] = {};
  layout_Status* m_status;
  layout_SyncButton* m_syncButton;
  std::array<PageInfo, PAGE_COUNT> m_infos;
  app_module_bridge* m_bridge;
  MessageBoxSet* m_messageBoxes;
};
