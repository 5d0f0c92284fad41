#pragma once
// The recorder models the tool knows and the program-wide table built from them.

#include <array>
#include <cstdint>
#include <map>

#include <wx/string.h>

struct ModelInfo {
  int id = 0;
  wxString name;         // exactly as the recorder reports it; compared for equality
  wxString displayName;  // shown on the banner after "Model "
  uint8_t profilesPageId = 0;  // the "Settings" tab's page in express mode ...
  uint8_t settingsPageId = 0;  // ... and in custom mode: a pair indexed by the mode
  int scheduleKind = 0;
  std::array<uint8_t, 10> caps{};

  ModelInfo() = default;
  ModelInfo(int id, const wxString& name, const wxString& displayName, uint8_t profilesPageId,
            uint8_t settingsPageId, int scheduleKind, const std::array<uint8_t, 10>& caps);

  // The page of the pair for a settings mode; a mode other than 1 counts as 0.
  uint8_t PageForMode(int settingsMode) const {
    return settingsMode == 1 ? settingsPageId : profilesPageId;
  }
};

inline constexpr int DEFAULT_MODEL_ID = 4;

extern const ModelInfo kBuiltInModels[3];

// Id to model, in increasing id order. Read by the GUI thread and the bridge's
// worker without a lock, so no lookup ever changes it: an id or name it lacks
// gives DEFAULT_MODEL_ID's record.
class ModelTable {
 public:
  using Map = std::map<int, ModelInfo>;

  // Builds the table: a later record with an id already present replaces it.
  void Assign(const ModelInfo& record) { m_models[record.id] = record; }

  const ModelInfo& Lookup(int id) const;
  // The first entry, in id order, whose name equals the reported one exactly.
  const ModelInfo& LookupByName(const wxString& reportedName) const;
  bool Contains(int id) const { return m_models.count(id) != 0; }

  Map::const_iterator begin() const { return m_models.begin(); }
  Map::const_iterator end() const { return m_models.end(); }
  size_t size() const { return m_models.size(); }

 private:
  const ModelInfo& Default() const;
  Map m_models;
};

ModelTable BuildModelTable();

// The program-wide table, built from kBuiltInModels on first use (the program
// entry touches it before the application object exists).
const ModelTable& TheModelTable();
