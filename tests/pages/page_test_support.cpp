/*
 * Flattens the model registry into per-kind page lists for the parameterised tests. A model
 * without a profile page adds no entry to the profile list.
 */
#include "tests/pages/page_test_support.h"

std::vector<const SettingsPageTable*> AllSettingsPages() {
  std::vector<const SettingsPageTable*> pages;
  for (const ModelPages& model : AllModelPages()) pages.push_back(model.settings);
  return pages;
}

std::vector<const ProfilePageTable*> AllProfilePages() {
  std::vector<const ProfilePageTable*> pages;
  for (const ModelPages& model : AllModelPages())
    if (model.profiles) pages.push_back(model.profiles);
  return pages;
}
