// The registry of the 25 model pages.

#include "pages/tables/model_page_tables.h"

namespace {

// Each entry pairs a model code with its settings table and, where it has one, its profile table.
// DWL04, GTR05 and DWL06 have a null profile table.
constexpr ModelPages kModelPages[] = {
    {"Q4A", &kSettingsPageQ4A, &kProfilePageQ4A},
    {"Q4C", &kSettingsPageQ4C, &kProfilePageQ4C},
    {"DWL04", &kSettingsPageDWL04, nullptr},
    {"QVT40", &kSettingsPageQVT40, &kProfilePageQVT40},
    {"TM5073", &kSettingsPageTM5073, &kProfilePageTM5073},
    {"Q4H", &kSettingsPageQ4H, &kProfilePageQ4H},
    {"GTR05", &kSettingsPageGTR05, nullptr},
    {"Q4CGEN", &kSettingsPageQ4CGEN, &kProfilePageQ4CGEN},
    {"TM5190", &kSettingsPageTM5190, &kProfilePageTM5190},
    {"DWL06", &kSettingsPageDWL06, nullptr},
    {"QVT42", &kSettingsPageQVT42, &kProfilePageQVT42},
    {"Q4K", &kSettingsPageQ4K, &kProfilePageQ4K},
    {"RQ2936", &kSettingsPageRQ2936, &kProfilePageRQ2936},
    {"Q4KGEN", &kSettingsPageQ4KGEN, &kProfilePageQ4KGEN},
};

}  // namespace

// The span views an array with static storage, so it stays valid for the whole run.
std::span<const ModelPages> AllModelPages() { return kModelPages; }

const SettingsPageTable* FindSettingsPage(PageId id) {
  // The first id match wins. Every entry's settings pointer is non-null, so it is read without a
  // check.
  for (const ModelPages& model : kModelPages)
    if (model.settings->id == id) return model.settings;
  return nullptr;
}

const ProfilePageTable* FindProfilePage(PageId id) {
  // The null test comes first so that the models without a profile page are skipped before their
  // id is read.
  for (const ModelPages& model : kModelPages)
    if (model.profiles && model.profiles->id == id) return model.profiles;
  return nullptr;
}
