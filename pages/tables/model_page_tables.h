#pragma once
// Every model page's table by name, and the profile pages' presets.

#include <array>

#include "pages/tables/page_tables.h"

// Settings pages, in PageId order.
extern const SettingsPageTable kSettingsPageQ4A;
extern const SettingsPageTable kSettingsPageQ4C;
extern const SettingsPageTable kSettingsPageDWL04;
extern const SettingsPageTable kSettingsPageQVT40;
extern const SettingsPageTable kSettingsPageTM5073;
extern const SettingsPageTable kSettingsPageQ4H;
extern const SettingsPageTable kSettingsPageGTR05;
extern const SettingsPageTable kSettingsPageQ4CGEN;
extern const SettingsPageTable kSettingsPageTM5190;
extern const SettingsPageTable kSettingsPageDWL06;
extern const SettingsPageTable kSettingsPageQVT42;
extern const SettingsPageTable kSettingsPageQ4K;
extern const SettingsPageTable kSettingsPageRQ2936;
extern const SettingsPageTable kSettingsPageQ4KGEN;

// Profile pages, in PageId order.
extern const ProfilePageTable kProfilePageQ4A;
extern const ProfilePageTable kProfilePageQ4C;
extern const ProfilePageTable kProfilePageQVT40;
extern const ProfilePageTable kProfilePageTM5073;
extern const ProfilePageTable kProfilePageQ4H;
extern const ProfilePageTable kProfilePageQ4CGEN;
extern const ProfilePageTable kProfilePageTM5190;
extern const ProfilePageTable kProfilePageQVT42;
extern const ProfilePageTable kProfilePageQ4K;
extern const ProfilePageTable kProfilePageRQ2936;
extern const ProfilePageTable kProfilePageQ4KGEN;

// The presets, one record per row in row order.
extern const std::array<SettingsRecord, 7> kStandardPresets640x480;   // TM5073, Q4C, Q4CGEN
extern const std::array<SettingsRecord, 7> kStandardPresets1280x720;  // TM5190, RQ2936, Q4H, Q4K, Q4KGEN
inline const std::array<SettingsRecord, 7>& kProfilePresetsTM5073 = kStandardPresets640x480;
inline const std::array<SettingsRecord, 7>& kProfilePresetsTM5190 = kStandardPresets1280x720;
extern const std::array<SettingsRecord, 4> kProfilePresetsQVT40;
extern const std::array<SettingsRecord, 9> kProfilePresetsQVT42;
extern const std::array<SettingsRecord, 2> kProfilePresetsQ4A;  // bytes 0 to 14 count
