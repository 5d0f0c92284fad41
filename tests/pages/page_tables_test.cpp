// Checks over the tables themselves and the registry of model pages.

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "pages/tables/model_page_tables.h"
#include "pages/tables/record_logic.h"
#include "pages/tables/settings_bytes.h"
#include "shared/model_table.h"
#include "tests/pages/page_test_support.h"

namespace {

// True only for a non-empty run of ASCII digits; each char goes through unsigned char because
// isdigit is undefined for negative values.
bool IsNumber(const char* text) {
  if (!*text) return false;
  for (const char* c = text; *c; ++c)
    if (!std::isdigit(static_cast<unsigned char>(*c))) return false;
  return true;
}

class SettingsTable : public ::testing::TestWithParam<const SettingsPageTable*> {};

// Row bytes and fixed bytes are checked together: each below kSettingsOptionBytes and none used
// twice.
TEST_P(SettingsTable, RowsAndFixedBytesCoverDistinctBytesFromZero) {
  const SettingsPageTable& page = *GetParam();
  std::set<int> written;
  for (const OptionRow& row : page.rows) {
    EXPECT_LT(row.byte, kSettingsOptionBytes) << row.title;
    EXPECT_TRUE(written.insert(row.byte).second) << "two rows on byte " << int(row.byte);
  }
  for (const FixedByte& fixed : page.fixedBytes) {
    EXPECT_LT(fixed.byte, kSettingsOptionBytes);
    EXPECT_TRUE(written.insert(fixed.byte).second) << "byte " << int(fixed.byte) << " twice";
  }
  // Every page writes one run of bytes from 0 and leaves the rest unset.
  ASSERT_FALSE(written.empty());
  // A sorted set of distinct bytes is one run from 0 exactly when its largest + 1 equals its size:
  // {0,1,2,4} gives 5 against 4.
  EXPECT_EQ(*written.rbegin() + 1, static_cast<int>(written.size()));
  EXPECT_TRUE(written.count(SETTINGS_BYTE_FIXED_14));
}

// Each row offers at least two choices, a default within them, distinct codes, and a non-empty
// title.
TEST_P(SettingsTable, RowsHaveDistinctCodesAndADefaultAmongThem) {
  const SettingsPageTable& page = *GetParam();
  for (const OptionRow& row : page.rows) {
    SCOPED_TRACE(row.title);
    ASSERT_GE(row.choices.size(), 2u);
    EXPECT_LT(row.defaultIndex, row.choices.size());
    std::set<int> codes;
    for (const OptionChoice& choice : row.choices) {
      EXPECT_TRUE(codes.insert(choice.code).second) << choice.label;
      // No choice may use SETTINGS_RECORD_UNSET, the value that marks a record byte as unset.
      EXPECT_NE(choice.code, SETTINGS_RECORD_UNSET);
      // Only numbers are shown untranslated.
      EXPECT_EQ(choice.text == LabelText::kVerbatim, IsNumber(choice.label)) << choice.label;
    }
    EXPECT_TRUE(row.title && *row.title);
  }
}

// The link must sit exactly on the choice whose code is START_MODE_SCHEDULED on the start-mode
// byte, and a page has it exactly when its rule is not kNone.
TEST_P(SettingsTable, LinkSitsOnTheScheduledChoice) {
  const SettingsPageTable& page = *GetParam();
  int scheduleRows = 0;
  for (size_t r = 0; r < page.rows.size(); ++r) {
    const OptionRow& row = page.rows[r];
    for (size_t c = 0; c < row.choices.size(); ++c) {
      const bool scheduled =
          row.byte == SETTINGS_BYTE_START_MODE && row.choices[c].code == START_MODE_SCHEDULED;
      scheduleRows += scheduled;
      EXPECT_EQ(scheduled, page.link.row == int(r) && page.link.choice == int(c)) << row.title;
    }
  }
  EXPECT_LE(scheduleRows, 1);
  EXPECT_EQ(page.rule == SettingsRule::kNone, !page.link.IsSet());
  // A note, when set, must name an existing row and choice and carry text.
  if (page.note.IsSet()) {
    ASSERT_LT(page.note.row, int(page.rows.size()));
    EXPECT_LT(page.note.choice, int(page.rows[page.note.row].choices.size()));
    EXPECT_TRUE(page.noteText && *page.noteText);
  }
}

TEST_P(SettingsTable, StandbyRuleReadsTheVibrationAndStandbyRows) {
  const SettingsPageTable& page = *GetParam();
  // Pages without the standby rule mark its row as -1.
  if (page.rule != SettingsRule::kStandbyAndScheduleLink) {
    EXPECT_EQ(page.standbyRow, -1);
    return;
  }
  ASSERT_LT(page.standbyOff.row, int(page.rows.size()));
  ASSERT_LT(page.standbyRow, int(page.rows.size()));
  // standbyOff must point at the vibration-sensitivity row's "Disable" choice, and standbyRow at
  // the vibration-standby byte.
  const OptionRow& vibration = page.rows[page.standbyOff.row];
  EXPECT_EQ(vibration.byte, SETTINGS_BYTE_VIBRATION_SENSITIVITY);
  EXPECT_STREQ(vibration.choices[page.standbyOff.choice].label, "Disable");
  EXPECT_EQ(page.rows[page.standbyRow].byte, SETTINGS_BYTE_VIBRATION_STANDBY);
}

INSTANTIATE_TEST_SUITE_P(Pages, SettingsTable, ::testing::ValuesIn(AllSettingsPages()), PageName);

TEST(SettingsTables, StandardPagesShareTheirRowOrder) {
  const SettingsPageTable* standard[] = {
      &kSettingsPageTM5073, &kSettingsPageQ4C, &kSettingsPageQ4CGEN, &kSettingsPageTM5190,
      &kSettingsPageRQ2936, &kSettingsPageQ4H, &kSettingsPageQ4K, &kSettingsPageQ4KGEN};
  for (const SettingsPageTable* page : standard) {
    SCOPED_TRACE(page->className);
    // All eight standard pages list their rows in kStandardGroupBytes order, so row 15, choice 3
    // is the same link on each.
    ASSERT_EQ(page->rows.size(), std::size(kStandardGroupBytes));
    for (size_t r = 0; r < page->rows.size(); ++r)
      EXPECT_EQ(page->rows[r].byte, kStandardGroupBytes[r]);
    EXPECT_EQ(page->rule, SettingsRule::kStandbyAndScheduleLink);
    EXPECT_TRUE(page->lastRowScrollsWhole);
    EXPECT_EQ(page->link.row, 15);
    EXPECT_EQ(page->link.choice, 3);
  }
}

class ProfileTable : public ::testing::TestWithParam<const ProfilePageTable*> {};

// Each preset must set something, leave every byte from min(comparedBytes, kSettingsOptionBytes)
// to the record's end unset, and differ from every other preset, compared as hex text.
TEST_P(ProfileTable, PresetsAreDistinctAndUnsetPastTheirOptions) {
  const ProfilePageTable& page = *GetParam();
  ASSERT_LE(page.comparedBytes, kSettingsRecordSize);
  std::set<std::string> seen;
  for (const ProfileRow& row : page.rows) {
    SCOPED_TRACE(row.title);
    EXPECT_TRUE(row.title && *row.title && row.description && *row.description);
    const SettingsRecord& preset = *row.preset;
    EXPECT_FALSE(IsSettingsRecordUnset(preset));
    for (size_t b = std::min<size_t>(page.comparedBytes, kSettingsOptionBytes);
         b < kSettingsRecordSize; ++b)
      EXPECT_EQ(preset[b], SETTINGS_RECORD_UNSET) << "byte " << b;
    EXPECT_TRUE(seen.insert(Hex(preset)).second);
  }
}

// A preset starts scheduled only on the page's link row; a linkRow of -1, as on Q4A, allows none.
TEST_P(ProfileTable, OnlyTheLinkRowAsksForTheSchedule) {
  const ProfilePageTable& page = *GetParam();
  for (int r = 0; r < static_cast<int>(page.rows.size()); ++r)
    EXPECT_EQ((*page.rows[r].preset)[SETTINGS_BYTE_START_MODE] == START_MODE_SCHEDULED,
              r == page.linkRow)
        << r;
}

INSTANTIATE_TEST_SUITE_P(Pages, ProfileTable, ::testing::ValuesIn(AllProfilePages()),
                         ProfileName);

TEST(ProfileTables, RowWidthsAndCounts) {
  struct Expected {
    const ProfilePageTable* page;
    size_t rows;
    int width;
    int linkRow;
  };
  const Expected expected[] = {
      {&kProfilePageTM5073, 7, 510, 6}, {&kProfilePageTM5190, 7, 490, 6},
      {&kProfilePageRQ2936, 7, 490, 6}, {&kProfilePageQ4C, 7, 490, 6},
      {&kProfilePageQ4H, 7, 490, 6},    {&kProfilePageQ4K, 7, 490, 6},
      {&kProfilePageQ4CGEN, 7, 490, 6}, {&kProfilePageQ4KGEN, 7, 490, 6},
      {&kProfilePageQVT40, 4, 490, 3},  {&kProfilePageQVT42, 9, 490, 8},
      {&kProfilePageQ4A, 2, 490, -1},
  };
  // The table must cover every registered profile page, so no page goes unchecked.
  ASSERT_EQ(std::size(expected), AllProfilePages().size());
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.page->className);
    EXPECT_EQ(e.page->rows.size(), e.rows);
    EXPECT_EQ(e.page->rowWidth, e.width);
    EXPECT_EQ(e.page->linkRow, e.linkRow);
  }
  EXPECT_STREQ(kProfilePageQ4CGEN.rows[6].title, "Schedule\nRecording ");
  EXPECT_STREQ(kProfilePageQ4KGEN.rows[6].title, "Scheduled\nRecording ");
}

TEST(ModelPageRegistry, EveryModelPageIsRegisteredUnderItsId) {
  int settings = 0, profiles = 0;
  for (int id = 0; id < PAGE_COUNT; ++id) {
    const auto pageId = static_cast<PageId>(id);
    const SettingsPageTable* s = FindSettingsPage(pageId);
    const ProfilePageTable* p = FindProfilePage(pageId);
    SCOPED_TRACE(id);
    // The time and option pages are built by their own classes and have no table.
    if (pageId == PAGE_ID_TIME || pageId == PAGE_ID_OPTION) {
      EXPECT_FALSE(s || p);
      continue;
    }
    // Every other id has exactly one table, settings or profile, never both or neither.
    ASSERT_TRUE((s != nullptr) != (p != nullptr));
    if (s) {
      ++settings;
      EXPECT_EQ(s->id, pageId);
      // The class name is the kind's prefix followed by the model, e.g. app_pageProfiles plus the
      // model name.
      EXPECT_EQ(std::string(s->className), std::string("app_pageSettings") + s->model);
    } else {
      ++profiles;
      EXPECT_EQ(p->id, pageId);
      EXPECT_EQ(std::string(p->className), std::string("app_pageProfiles") + p->model);
    }
  }
  EXPECT_EQ(settings, 14);
  EXPECT_EQ(profiles, 11);
  // A model may lack a profile page, but any it has names the same model as its settings page.
  for (const ModelPages& model : AllModelPages()) {
    EXPECT_STREQ(model.settings->model, model.model);
    if (model.profiles) {
      EXPECT_STREQ(model.profiles->model, model.model);
    }
  }
}

TEST(ModelPageRegistry, BuiltInModelsLeadToTheirPages) {
  for (const ModelInfo& model : kBuiltInModels) {
    SCOPED_TRACE(model.id);
    // Each built-in model's two ids must both find a table, and both tables name one model.
    const SettingsPageTable* settings = FindSettingsPage(static_cast<PageId>(model.settingsPageId));
    const ProfilePageTable* profiles = FindProfilePage(static_cast<PageId>(model.profilesPageId));
    ASSERT_TRUE(settings && profiles);
    EXPECT_STREQ(settings->model, profiles->model);
  }
}

}  // namespace
