#pragma once
// The settings and profile pages of the fourteen recorder models. Each is the
// table-walking page of its kind over its model's table; what differs between
// models is data (pages/tables/model_page_tables.h).

#include "app/page_factory.h"
#include "pages/table_pages.h"

#define KEMRITH_MODEL_PAGE(Class, Base)                \
  class Class : public Base {                          \
   public:                                             \
    Class(PageFactory& factory, PageId id);            \
  }

KEMRITH_MODEL_PAGE(app_pageSettingsQ4A, app_pageSettingsFromTable);
KEMRITH_MODEL_PAGE(app_pageProfilesQ4A, app_pageProfilesFromTable);
KEMRITH_MODEL_PAGE(app_pageSettingsQ4C, app_pageSettingsFromTable);
KEMRITH_MODEL_PAGE(app_pageProfilesQ4C, app_pageProfilesFromTable);
KEMRITH_MODEL_PAGE(app_pageSettingsDWL04, app_pageSettingsFromTable);
KEMRITH_MODEL_PAGE(app_pageSettingsQVT40, app_pageSettingsFromTable);
KEMRITH_MODEL_PAGE(app_pageProfilesQVT40, app_pageProfilesFromTable);
KEMRITH_MODEL_PAGE(app_pageSettingsTM5073, app_pageSettingsFromTable);
KEMRITH_MODEL_PAGE(app_pageProfilesTM5073, app_pageProfilesFromTable);
KEMRITH_MODEL_PAGE(app_pageSettingsQ4H, app_pageSettingsFromTable);
KEMRITH_MODEL_PAGE(app_pageProfilesQ4H, app_pageProfilesFromTable);
KEMRITH_MODEL_PAGE(app_pageSettingsGTR05, app_pageSettingsFromTable);
KEMRITH_MODEL_PAGE(app_pageSettingsQ4CGEN, app_pageSettingsFromTable);
KEMRITH_MODEL_PAGE(app_pageProfilesQ4CGEN, app_pageProfilesFromTable);
KEMRITH_MODEL_PAGE(app_pageSettingsTM5190, app_pageSettingsFromTable);
KEMRITH_MODEL_PAGE(app_pageProfilesTM5190, app_pageProfilesFromTable);
KEMRITH_MODEL_PAGE(app_pageSettingsDWL06, app_pageSettingsFromTable);
KEMRITH_MODEL_PAGE(app_pageSettingsQVT42, app_pageSettingsFromTable);
KEMRITH_MODEL_PAGE(app_pageProfilesQVT42, app_pageProfilesFromTable);
KEMRITH_MODEL_PAGE(app_pageSettingsQ4K, app_pageSettingsFromTable);
KEMRITH_MODEL_PAGE(app_pageProfilesQ4K, app_pageProfilesFromTable);
KEMRITH_MODEL_PAGE(app_pageSettingsRQ2936, app_pageSettingsFromTable);
KEMRITH_MODEL_PAGE(app_pageProfilesRQ2936, app_pageProfilesFromTable);
KEMRITH_MODEL_PAGE(app_pageSettingsQ4KGEN, app_pageSettingsFromTable);
KEMRITH_MODEL_PAGE(app_pageProfilesQ4KGEN, app_pageProfilesFromTable);

#undef KEMRITH_MODEL_PAGE

// The creator of a model page's id (settings or profile page), or null for
// the date/time and option pages: the registry's entries for the 25 model
// pages.
PageCreator ModelPageCreator(PageId id);
