/*
 * Defines the built-in recorder models and the lookups over the id-keyed map that BuildModelTable
 * fills from them. Lookups that miss return the DEFAULT_MODEL_ID record, or failing that a static
 * empty record, so callers always get a reference and never test for null. TheModelTable builds
 * the single program-wide instance on its first call; C++ initialises that local static exactly
 * once.
 */
#include "shared/model_table.h"

#include "shared/page_id.h"
#include "shared/schedule_record.h"

ModelInfo::ModelInfo(int id_, const wxString& name_, const wxString& displayName_,
                     uint8_t profilesPageId_, uint8_t settingsPageId_, int scheduleKind_,
                     const std::array<uint8_t, 10>& caps_)
    : id(id_),
      name(name_),
      displayName(displayName_),
      profilesPageId(profilesPageId_),
      settingsPageId(settingsPageId_),
      scheduleKind(scheduleKind_),
      caps(caps_) {}

// Model names are the recorder's own words and are not translated.
const ModelInfo kBuiltInModels[3] = {
    {4, "TM-5073", "TM-5073", PAGE_ID_PROFILES_TM5073, PAGE_ID_SETTINGS_TM5073, SCHEDULE_KIND_I,
     {1, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
    {7, "TM-5190", "TM-5190-442", PAGE_ID_PROFILES_TM5190, PAGE_ID_SETTINGS_TM5190,
     SCHEDULE_KIND_II, {1, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
    {11, "RQ2936", "RQ2936", PAGE_ID_PROFILES_RQ2936, PAGE_ID_SETTINGS_RQ2936, SCHEDULE_KIND_II,
     {1, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
};

const ModelInfo& ModelTable::Default() const {
  auto it = m_models.find(DEFAULT_MODEL_ID);
  if (it != m_models.end()) return it->second;
  static const ModelInfo kNone;  // only a table built without the default model
  return kNone;
}

const ModelInfo& ModelTable::Lookup(int id) const {
  auto it = m_models.find(id);
  // Example: id 9 is absent, so Lookup(9) returns the record for id 4, TM-5073.
  return it != m_models.end() ? it->second : Default();
}

const ModelInfo& ModelTable::LookupByName(const wxString& reportedName) const {
  // A linear scan in id order: of two models with one name, the lower id wins. Names compare
  // case-sensitively, so "tm-5073" falls back to the default.
  for (const auto& [id, model] : m_models) {
    if (model.name == reportedName) return model;
  }
  return Default();
}

ModelTable BuildModelTable() {
  ModelTable table;
  // Records are assigned in table order, so a repeated id would keep the later record.
  for (const ModelInfo& record : kBuiltInModels) table.Assign(record);
  return table;
}

const ModelTable& TheModelTable() {
  static const ModelTable table = BuildModelTable();
  return table;
}
