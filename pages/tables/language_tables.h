#pragma once
// The option page's two tables: the five interface languages and the names of
// the two settings modes.

#include <string_view>

#include "pages/tables/page_tables.h"  // N_

inline constexpr int kLanguageCount = 5;
inline constexpr int kLanguageCodeRow = 0;  // stored in "CurrentLanguage", never translated
inline constexpr int kLanguageNameRow = 1;  // shown, translated when the page is built

// Column i of both rows is one language and its index in the language list.
inline constexpr const char* kLanguageNames[2][kLanguageCount] = {
    {"zh_CN", "zh_TW", "en_US", "fr_FR", "de_DE"},
    {N_("Chinese Simplified"), N_("Chinese Traditional"), N_("English"), N_("French"),
     N_("German")},
};

// The language used when none is stored, and shown for a running locale that
// is none of the five.
inline constexpr int kDefaultLanguageIndex = 2;  // "en_US"

// Indexed by the settings mode: 0 express (profile pages), 1 custom.
inline constexpr int kSettingsModeCount = 2;
inline constexpr const char* kSettingsModeNames[kSettingsModeCount] = {N_("Express Mode"),
                                                                       N_("Custom Mode")};

// The index of the language whose code equals the name exactly, or -1.
int FindLanguageIndex(std::string_view canonicalName);
// The same, falling back to kDefaultLanguageIndex.
int LanguageIndexOrDefault(std::string_view canonicalName);
