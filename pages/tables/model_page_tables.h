#pragma once
// Every model page's table by name, and the profile pages' presets.

#include <array>

#include "pages/tables/page_tables.h"

// Every model page, in PageId order: its class (pages/model_page_classes.h),
// its table's type, which says which page the class is and the registry's
// kind of it, and its table. A new model page is one line here.
#define KEMRITH_MODEL_PAGES(PAGE)                                      \
  PAGE(app_pageSettingsQ4A, SettingsPageTable, kSettingsPageQ4A)       \
  PAGE(app_pageProfilesQ4A, ProfilePageTable, kProfilePageQ4A)         \
  PAGE(app_pageSettingsQ4C, SettingsPageTable, kSettingsPageQ4C)       \
  PAGE(app_pageProfilesQ4C, ProfilePageTable, kProfilePageQ4C)         \
  PAGE(app_pageSettingsDWL04, SettingsPageTable, kSettingsPageDWL04)   \
  PAGE(app_pageSettingsQVT40, SettingsPageTable, kSettingsPageQVT40)   \
  PAGE(app_pageProfilesQVT40, ProfilePageTable, kProfilePageQVT40)     \
  PAGE(app_pageSettingsTM5073, SettingsPageTable, kSettingsPageTM5073) \
  PAGE(app_pageProfilesTM5073, ProfilePageTable, kProfilePageTM5073)   \
  PAGE(app_pageSettingsQ4H, SettingsPageTable, kSettingsPageQ4H)       \
  PAGE(app_pageProfilesQ4H, ProfilePageTable, kProfilePageQ4H)         \
  PAGE(app_pageSettingsGTR05, SettingsPageTable, kSettingsPageGTR05)   \
  PAGE(app_pageSettingsQ4CGEN, SettingsPageTable, kSettingsPageQ4CGEN) \
  PAGE(app_pageProfilesQ4CGEN, ProfilePageTable, kProfilePageQ4CGEN)   \
  PAGE(app_pageSettingsTM5190, SettingsPageTable, kSettingsPageTM5190) \
  PAGE(app_pageProfilesTM5190, ProfilePageTable, kProfilePageTM5190)   \
  PAGE(app_pageSettingsDWL06, SettingsPageTable, kSettingsPageDWL06)   \
  PAGE(app_pageSettingsQVT42, SettingsPageTable, kSettingsPageQVT42)   \
  PAGE(app_pageProfilesQVT42, ProfilePageTable, kProfilePageQVT42)     \
  PAGE(app_pageSettingsQ4K, SettingsPageTable, kSettingsPageQ4K)       \
  PAGE(app_pageProfilesQ4K, ProfilePageTable, kProfilePageQ4K)         \
  PAGE(app_pageSettingsRQ2936, SettingsPageTable, kSettingsPageRQ2936) \
  PAGE(app_pageProfilesRQ2936, ProfilePageTable, kProfilePageRQ2936)   \
  PAGE(app_pageSettingsQ4KGEN, SettingsPageTable, kSettingsPageQ4KGEN) \
  PAGE(app_pageProfilesQ4KGEN, ProfilePageTable, kProfilePageQ4KGEN)

#define KEMRITH_DECLARE_MODEL_PAGE_TABLE(Class, Table, table) extern const Table table;
KEMRITH_MODEL_PAGES(KEMRITH_DECLARE_MODEL_PAGE_TABLE)
#undef KEMRITH_DECLARE_MODEL_PAGE_TABLE

// The presets, one record per row in row order.
extern const std::array<SettingsRecord, 7> kStandardPresets640x480;   // TM5073, Q4C, Q4CGEN
extern const std::array<SettingsRecord, 7> kStandardPresets1280x720;  // TM5190, RQ2936, Q4H, Q4K, Q4KGEN
inline const std::array<SettingsRecord, 7>& kProfilePresetsTM5073 = kStandardPresets640x480;
inline const std::array<SettingsRecord, 7>& kProfilePresetsTM5190 = kStandardPresets1280x720;
extern const std::array<SettingsRecord, 4> kProfilePresetsQVT40;
extern const std::array<SettingsRecord, 9> kProfilePresetsQVT42;
extern const std::array<SettingsRecord, 2> kProfilePresetsQ4A;  // bytes 0 to 14 count
