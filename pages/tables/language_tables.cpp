/*
 * Finds a language code's column in the code row of kLanguageNames by exact comparison, optionally
 * falling back to kDefaultLanguageIndex.
 */
#include "pages/tables/language_tables.h"

int FindLanguageIndex(std::string_view canonicalName) {
  for (int i = 0; i < kLanguageCount; ++i)
    if (canonicalName == kLanguageNames[kLanguageCodeRow][i]) return i;
  return -1;
}

int LanguageIndexOrDefault(std::string_view canonicalName) {
  const int index = FindLanguageIndex(canonicalName);
  return index >= 0 ? index : kDefaultLanguageIndex;
}
