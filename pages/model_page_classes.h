#pragma once
// The settings and profile pages of the fourteen recorder models. Each is the
// table-walking page of its kind over its model's table; what differs between
// models is data (pages/tables/model_page_tables.h). A new model page is one
// line of the list below, beside its PageId and its table.

#include <type_traits>

#include "pages/page_factory.h"
#include "pages/table_pages.h"
#include "pages/tables/model_page_tables.h"

// Every model page, in PageId order: its class and its table. The table's
// type says which page the class is, and the registry's kind of it.
#define KEMRITH_MODEL_PAGES(PAGE)                   \
  PAGE(app_pageSettingsQ4A, kSettingsPageQ4A)       \
  PAGE(app_pageProfilesQ4A, kProfilePageQ4A)        \
  PAGE(app_pageSettingsQ4C, kSettingsPageQ4C)       \
  PAGE(app_pageProfilesQ4C, kProfilePageQ4C)        \
  PAGE(app_pageSettingsDWL04, kSettingsPageDWL04)   \
  PAGE(app_pageSettingsQVT40, kSettingsPageQVT40)   \
  PAGE(app_pageProfilesQVT40, kProfilePageQVT40)    \
  PAGE(app_pageSettingsTM5073, kSettingsPageTM5073) \
  PAGE(app_pageProfilesTM5073, kProfilePageTM5073)  \
  PAGE(app_pageSettingsQ4H, kSettingsPageQ4H)       \
  PAGE(app_pageProfilesQ4H, kProfilePageQ4H)        \
  PAGE(app_pageSettingsGTR05, kSettingsPageGTR05)   \
  PAGE(app_pageSettingsQ4CGEN, kSettingsPageQ4CGEN) \
  PAGE(app_pageProfilesQ4CGEN, kProfilePageQ4CGEN)  \
  PAGE(app_pageSettingsTM5190, kSettingsPageTM5190) \
  PAGE(app_pageProfilesTM5190, kProfilePageTM5190)  \
  PAGE(app_pageSettingsDWL06, kSettingsPageDWL06)   \
  PAGE(app_pageSettingsQVT42, kSettingsPageQVT42)   \
  PAGE(app_pageProfilesQVT42, kProfilePageQVT42)    \
  PAGE(app_pageSettingsQ4K, kSettingsPageQ4K)       \
  PAGE(app_pageProfilesQ4K, kProfilePageQ4K)        \
  PAGE(app_pageSettingsRQ2936, kSettingsPageRQ2936) \
  PAGE(app_pageProfilesRQ2936, kProfilePageRQ2936)  \
  PAGE(app_pageSettingsQ4KGEN, kSettingsPageQ4KGEN) \
  PAGE(app_pageProfilesQ4KGEN, kProfilePageQ4KGEN)

// The page that walks a table of that type, and its kind.
template <class Table>
struct TablePageOf;
template <>
struct TablePageOf<SettingsPageTable> {
  using Page = app_pageSettingsFromTable;
  static constexpr PageKind kKind = PAGE_KIND_SETTINGS;
};
template <>
struct TablePageOf<ProfilePageTable> {
  using Page = app_pageProfilesFromTable;
  static constexpr PageKind kKind = PAGE_KIND_PROFILES;
};
template <class Table>
using TablePage = typename TablePageOf<std::remove_cv_t<Table>>::Page;
template <class Table>
inline constexpr PageKind kTablePageKind = TablePageOf<std::remove_cv_t<Table>>::kKind;

#define KEMRITH_MODEL_PAGE_CLASS(Class, table)                                                 \
  class Class : public TablePage<decltype(table)> {                                            \
   public:                                                                                     \
    Class(PageFactory& factory, PageId id) : TablePage<decltype(table)>(factory, id, table) {} \
  };
KEMRITH_MODEL_PAGES(KEMRITH_MODEL_PAGE_CLASS)
#undef KEMRITH_MODEL_PAGE_CLASS

// Enters the 25 model pages into the registry, each under its table's id
// with its table's kind; the entries of the date/time and option pages are
// left as they are.
void RegisterModelPages(PageRegistry& registry);
