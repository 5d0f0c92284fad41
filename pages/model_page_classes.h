#pragma once
// The settings and profile pages of the fourteen recorder models. Each is the
// table-walking page of its kind over its model's table; what differs between
// models is data (pages/tables/model_page_tables.h). A new model page is one
// line of the list there, beside its PageId and its table.

#include <type_traits>

#include "pages/page_factory.h"
#include "pages/table_pages.h"
#include "pages/tables/model_page_tables.h"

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

#define KEMRITH_MODEL_PAGE_CLASS(Class, Table, table)                                 \
  class Class : public TablePage<Table> {                                             \
   public:                                                                            \
    Class(PageFactory& factory, PageId id) : TablePage<Table>(factory, id, table) {} \
  };
KEMRITH_MODEL_PAGES(KEMRITH_MODEL_PAGE_CLASS)
#undef KEMRITH_MODEL_PAGE_CLASS

// Enters the 25 model pages into the registry, each under its table's id
// with its table's kind; the entries of the date/time and option pages are
// left as they are.
void RegisterModelPages(PageRegistry& registry);
