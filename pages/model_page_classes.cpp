#include "pages/model_page_classes.h"

#include "pages/tables/model_page_tables.h"

#define KEMRITH_MODEL_PAGE_CTOR(Class, Base, table) \
  Class::Class(PageFactory& factory, PageId id) : Base(factory, id, table) {}

KEMRITH_MODEL_PAGE_CTOR(app_pageSettingsQ4A, app_pageSettingsFromTable, kSettingsPageQ4A)
KEMRITH_MODEL_PAGE_CTOR(app_pageProfilesQ4A, app_pageProfilesFromTable, kProfilePageQ4A)
KEMRITH_MODEL_PAGE_CTOR(app_pageSettingsQ4C, app_pageSettingsFromTable, kSettingsPageQ4C)
KEMRITH_MODEL_PAGE_CTOR(app_pageProfilesQ4C, app_pageProfilesFromTable, kProfilePageQ4C)
KEMRITH_MODEL_PAGE_CTOR(app_pageSettingsDWL04, app_pageSettingsFromTable, kSettingsPageDWL04)
KEMRITH_MODEL_PAGE_CTOR(app_pageSettingsQVT40, app_pageSettingsFromTable, kSettingsPageQVT40)
KEMRITH_MODEL_PAGE_CTOR(app_pageProfilesQVT40, app_pageProfilesFromTable, kProfilePageQVT40)
KEMRITH_MODEL_PAGE_CTOR(app_pageSettingsTM5073, app_pageSettingsFromTable, kSettingsPageTM5073)
KEMRITH_MODEL_PAGE_CTOR(app_pageProfilesTM5073, app_pageProfilesFromTable, kProfilePageTM5073)
KEMRITH_MODEL_PAGE_CTOR(app_pageSettingsQ4H, app_pageSettingsFromTable, kSettingsPageQ4H)
KEMRITH_MODEL_PAGE_CTOR(app_pageProfilesQ4H, app_pageProfilesFromTable, kProfilePageQ4H)
KEMRITH_MODEL_PAGE_CTOR(app_pageSettingsGTR05, app_pageSettingsFromTable, kSettingsPageGTR05)
KEMRITH_MODEL_PAGE_CTOR(app_pageSettingsQ4CGEN, app_pageSettingsFromTable, kSettingsPageQ4CGEN)
KEMRITH_MODEL_PAGE_CTOR(app_pageProfilesQ4CGEN, app_pageProfilesFromTable, kProfilePageQ4CGEN)
KEMRITH_MODEL_PAGE_CTOR(app_pageSettingsTM5190, app_pageSettingsFromTable, kSettingsPageTM5190)
KEMRITH_MODEL_PAGE_CTOR(app_pageProfilesTM5190, app_pageProfilesFromTable, kProfilePageTM5190)
KEMRITH_MODEL_PAGE_CTOR(app_pageSettingsDWL06, app_pageSettingsFromTable, kSettingsPageDWL06)
KEMRITH_MODEL_PAGE_CTOR(app_pageSettingsQVT42, app_pageSettingsFromTable, kSettingsPageQVT42)
KEMRITH_MODEL_PAGE_CTOR(app_pageProfilesQVT42, app_pageProfilesFromTable, kProfilePageQVT42)
KEMRITH_MODEL_PAGE_CTOR(app_pageSettingsQ4K, app_pageSettingsFromTable, kSettingsPageQ4K)
KEMRITH_MODEL_PAGE_CTOR(app_pageProfilesQ4K, app_pageProfilesFromTable, kProfilePageQ4K)
KEMRITH_MODEL_PAGE_CTOR(app_pageSettingsRQ2936, app_pageSettingsFromTable, kSettingsPageRQ2936)
KEMRITH_MODEL_PAGE_CTOR(app_pageProfilesRQ2936, app_pageProfilesFromTable, kProfilePageRQ2936)
KEMRITH_MODEL_PAGE_CTOR(app_pageSettingsQ4KGEN, app_pageSettingsFromTable, kSettingsPageQ4KGEN)
KEMRITH_MODEL_PAGE_CTOR(app_pageProfilesQ4KGEN, app_pageProfilesFromTable, kProfilePageQ4KGEN)

#undef KEMRITH_MODEL_PAGE_CTOR

namespace {

template <class Page>
layout_Page* Create(PageFactory& factory, PageId id) {
  return new Page(factory, id);
}

struct CreatorEntry {
  PageId id;
  PageCreator creator;
};

constexpr CreatorEntry kCreators[] = {
    {PAGE_ID_SETTINGS_Q4A, &Create<app_pageSettingsQ4A>},
    {PAGE_ID_PROFILES_Q4A, &Create<app_pageProfilesQ4A>},
    {PAGE_ID_SETTINGS_Q4C, &Create<app_pageSettingsQ4C>},
    {PAGE_ID_PROFILES_Q4C, &Create<app_pageProfilesQ4C>},
    {PAGE_ID_SETTINGS_DWL04, &Create<app_pageSettingsDWL04>},
    {PAGE_ID_SETTINGS_QVT40, &Create<app_pageSettingsQVT40>},
    {PAGE_ID_PROFILES_QVT40, &Create<app_pageProfilesQVT40>},
    {PAGE_ID_SETTINGS_TM5073, &Create<app_pageSettingsTM5073>},
    {PAGE_ID_PROFILES_TM5073, &Create<app_pageProfilesTM5073>},
    {PAGE_ID_SETTINGS_Q4H, &Create<app_pageSettingsQ4H>},
    {PAGE_ID_PROFILES_Q4H, &Create<app_pageProfilesQ4H>},
    {PAGE_ID_SETTINGS_GTR05, &Create<app_pageSettingsGTR05>},
    {PAGE_ID_SETTINGS_Q4CGEN, &Create<app_pageSettingsQ4CGEN>},
    {PAGE_ID_PROFILES_Q4CGEN, &Create<app_pageProfilesQ4CGEN>},
    {PAGE_ID_SETTINGS_TM5190, &Create<app_pageSettingsTM5190>},
    {PAGE_ID_PROFILES_TM5190, &Create<app_pageProfilesTM5190>},
    {PAGE_ID_SETTINGS_DWL06, &Create<app_pageSettingsDWL06>},
    {PAGE_ID_SETTINGS_QVT42, &Create<app_pageSettingsQVT42>},
    {PAGE_ID_PROFILES_QVT42, &Create<app_pageProfilesQVT42>},
    {PAGE_ID_SETTINGS_Q4K, &Create<app_pageSettingsQ4K>},
    {PAGE_ID_PROFILES_Q4K, &Create<app_pageProfilesQ4K>},
    {PAGE_ID_SETTINGS_RQ2936, &Create<app_pageSettingsRQ2936>},
    {PAGE_ID_PROFILES_RQ2936, &Create<app_pageProfilesRQ2936>},
    {PAGE_ID_SETTINGS_Q4KGEN, &Create<app_pageSettingsQ4KGEN>},
    {PAGE_ID_PROFILES_Q4KGEN, &Create<app_pageProfilesQ4KGEN>},
};

}  // namespace

PageCreator ModelPageCreator(PageId id) {
  for (const CreatorEntry& entry : kCreators)
    if (entry.id == id) return entry.creator;
  return nullptr;
}
