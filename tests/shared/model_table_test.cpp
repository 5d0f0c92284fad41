/*
 * Checks the model table that TheModelTable returns. It holds three built-in models, is looked up
 * by id or by reported name, and falls back to the default model when nothing matches. Each lookup
 * case gives the expected id, display name, page pair and schedule kind, and the test also checks
 * that a lookup never grows the table. Smaller tests cover PageForMode, replacement on a repeated
 * id, a table without the default and page ids under PAGE_COUNT.
 */
#include <gtest/gtest.h>

#include "shared/model_table.h"
#include "shared/page_id.h"
#include "shared/schedule_record.h"

namespace {

TEST(ModelTable, HoldsTheThreeBuiltInModelsInIdOrder) {
  const ModelTable& table = TheModelTable();
  std::vector<int> ids;
  // Iteration yields id and record pairs in id order, and each key must equal the record's own id.
  for (const auto& [id, model] : table) {
    EXPECT_EQ(id, model.id);
    ids.push_back(id);
  }
  EXPECT_EQ(ids, (std::vector<int>{4, 7, 11}));
}

// One lookup, by id or by name, together with the record it should yield.
struct LookupCase {
  const char* what;
  int id;                 // looked up by id when name is null
  const char* name;       // else looked up by reported name
  int expectedId;
  const char* displayName;
  int profilesPage;
  int settingsPage;
  int kind;
};

class ModelLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(ModelLookup, FindsTheRecordOrTheDefault) {
  const LookupCase& c = GetParam();
  const ModelTable& table = TheModelTable();
  const size_t before = table.size();
  // A null name selects lookup by id; an empty string still goes through LookupByName.
  const ModelInfo& m = c.name ? table.LookupByName(wxString::FromUTF8(c.name)) : table.Lookup(c.id);
  EXPECT_EQ(m.id, c.expectedId);
  EXPECT_EQ(m.displayName, wxString::FromUTF8(c.displayName));
  EXPECT_EQ(m.profilesPageId, c.profilesPage);
  EXPECT_EQ(m.settingsPageId, c.settingsPage);
  EXPECT_EQ(m.scheduleKind, c.kind);
  // Every built-in model carries this same capability array.
  EXPECT_EQ(m.caps, (std::array<uint8_t, 10>{1, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
  // An unknown key falls back to the default record without being added to the table.
  EXPECT_EQ(table.size(), before) << "a lookup must never insert";
}

// Unknown or negative ids give model 4, the default. So does any name that is not an exact
// reported name: other letter case, a trailing blank, an empty string or a display name. Reported
// name TM-5190 finds model 7, whose display name is TM-5190-442.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModelLookup,
    ::testing::Values(
        LookupCase{"id 4", 4, nullptr, 4, "TM-5073", 10, 9, SCHEDULE_KIND_I},
        LookupCase{"id 7", 7, nullptr, 7, "TM-5190-442", 17, 16, SCHEDULE_KIND_II},
        LookupCase{"id 11", 11, nullptr, 11, "RQ2936", 24, 23, SCHEDULE_KIND_II},
        LookupCase{"unknown id", 99, nullptr, 4, "TM-5073", 10, 9, SCHEDULE_KIND_I},
        LookupCase{"negative id", -1, nullptr, 4, "TM-5073", 10, 9, SCHEDULE_KIND_I},
        LookupCase{"name TM-5073", 0, "TM-5073", 4, "TM-5073", 10, 9, SCHEDULE_KIND_I},
        LookupCase{"name TM-5190", 0, "TM-5190", 7, "TM-5190-442", 17, 16, SCHEDULE_KIND_II},
        LookupCase{"name RQ2936", 0, "RQ2936", 11, "RQ2936", 24, 23, SCHEDULE_KIND_II},
        LookupCase{"display name is no reported name", 0, "TM-5190-442", 4, "TM-5073", 10, 9,
                   SCHEDULE_KIND_I},
        LookupCase{"letter case counts", 0, "tm-5190", 4, "TM-5073", 10, 9, SCHEDULE_KIND_I},
        LookupCase{"trailing blank counts", 0, "RQ2936 ", 4, "TM-5073", 10, 9, SCHEDULE_KIND_I},
        LookupCase{"empty name", 0, "", 4, "TM-5073", 10, 9, SCHEDULE_KIND_I}),
    [](const auto& info) {
      // Builds each test name from what by turning every non-alphanumeric character into an
      // underscore, so "id 4" becomes id_4.
      std::string s = info.param.what;
      // The cast keeps isalnum's argument in the unsigned char range it requires.
      for (char& ch : s) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return s;
    });

// PageForMode gives the profiles page for mode 0 and the settings page for mode 1.
TEST(ModelTable, SettingsModeIndexesThePagePair) {
  const ModelInfo& m = TheModelTable().Lookup(DEFAULT_MODEL_ID);
  EXPECT_EQ(m.PageForMode(0), PAGE_ID_PROFILES_TM5073);
  EXPECT_EQ(m.PageForMode(1), PAGE_ID_SETTINGS_TM5073);
  // Any other mode, such as 7, falls back to the profiles page.
  EXPECT_EQ(m.PageForMode(7), PAGE_ID_PROFILES_TM5073) << "an unknown mode counts as express";
}

// Assign with an id already present keeps only the later record.
TEST(ModelTable, LaterRecordWithTheSameIdReplacesTheEarlier) {
  ModelTable table;
  table.Assign({4, "A", "A", 1, 2, SCHEDULE_KIND_I, {}});
  table.Assign({4, "B", "B", 3, 4, SCHEDULE_KIND_II, {}});
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table.Lookup(4).name, "B");
}

TEST(ModelTable, TableWithoutTheDefaultModelStillAnswers) {
  ModelTable table;
  // When the default model is absent, an unmatched lookup returns an empty record, with id 0 and
  // an empty name, rather than failing.
  EXPECT_EQ(table.Lookup(4).id, 0);
  EXPECT_TRUE(table.LookupByName("TM-5073").name.empty());
}

TEST(ModelTable, EveryPageIdIsAPage) {
  for (const ModelInfo& m : kBuiltInModels) {
    EXPECT_LT(m.profilesPageId, PAGE_COUNT);
    EXPECT_LT(m.settingsPageId, PAGE_COUNT);
  }
}

}  // namespace
