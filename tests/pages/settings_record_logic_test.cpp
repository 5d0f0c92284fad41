// Gathering and loading every settings page through its table.

#include <gtest/gtest.h>

#include <algorithm>

#include "pages/tables/model_page_tables.h"
#include "pages/tables/record_logic.h"
#include "pages/tables/settings_bytes.h"
#include "tests/pages/page_test_support.h"

namespace {

// One row of the defaults table: a page, and the record it must gather when every row is on its
// default. The same record is also expected from a blank selection.
struct DefaultCase {
  const SettingsPageTable* page;
  SettingsRecord expected;  // bytes 0 to 21 as a fresh page gathers them, 0xFF after
};

// What each page gathers right after building.
const DefaultCase kDefaultCases[] = {
    {&kSettingsPageTM5073, RecordOf({4, 0, 0, 1, 1, 1, 2, 0, 1, 1, 1, 2, 2, 1, 1, 2, 1})},
    {&kSettingsPageQ4C, RecordOf({4, 0, 0, 1, 1, 1, 2, 0, 1, 1, 1, 2, 2, 1, 1, 2, 1})},
    {&kSettingsPageQ4CGEN, RecordOf({4, 0, 0, 1, 1, 1, 2, 0, 1, 1, 1, 2, 2, 1, 1, 2, 1})},
    {&kSettingsPageTM5190, RecordOf({4, 2, 2, 1, 1, 0, 2, 0, 1, 1, 1, 2, 1, 1, 1, 2, 1})},
    {&kSettingsPageRQ2936, RecordOf({4, 2, 2, 1, 1, 0, 2, 0, 1, 1, 1, 2, 1, 1, 1, 2, 1})},
    {&kSettingsPageQ4H, RecordOf({4, 2, 2, 1, 1, 0, 2, 0, 1, 1, 1, 2, 1, 1, 1, 2, 1})},
    {&kSettingsPageQ4K, RecordOf({4, 2, 2, 1, 1, 0, 2, 0, 1, 1, 1, 2, 1, 1, 1, 2, 1})},
    {&kSettingsPageQ4KGEN, RecordOf({4, 2, 2, 1, 1, 0, 2, 0, 1, 1, 1, 2, 1, 1, 1, 2, 1})},
    {&kSettingsPageQVT40,
     RecordOf({4, 0, 0, 1, 1, 1, 2, 0, 1, 1, 1, 2, 2, 1, 1, 2, 1, 1, 1, 1, 2})},
    {&kSettingsPageQVT42,
     RecordOf({4, 3, 2, 1, 1, 1, 1, 0, 1, 1, 1, 2, 1, 1, 1, 2, 1, 1, 1, 1, 2, 1})},
    {&kSettingsPageDWL04,
     RecordOf({4, 0, 0, 1, 1, 1, 2, 0, 1, 1, 1, 1, 2, 1, 1, 1, 2, 1, 1, 1, 2})},
    {&kSettingsPageGTR05,
     RecordOf({4, 3, 2, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 2, 1})},
    {&kSettingsPageDWL06,
     RecordOf({4, 3, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 2, 1, 1, 1, 2, 1, 1, 1, 2, 1})},
    {&kSettingsPageQ4A, RecordOf({4, 0, 0, 1, 1, 1, 2, 0, 1, 1, 1, 2, 1, 1, 1})},
};

TEST(SettingsDefaults, EveryPageGathersItsDefaults) {
  // The table must hold as many pages as the registry lists, so a page added to the registry
  // without a row here fails this count instead of going untested.
  ASSERT_EQ(std::size(kDefaultCases), AllSettingsPages().size());
  for (const DefaultCase& c : kDefaultCases) {
    SCOPED_TRACE(c.page->className);
    // Three routes to the defaults are held to the same bytes: the default selection, a selection
    // of kNoChoice in every row, and loading a record with no settings set.
    EXPECT_RECORD_EQ(GatherSettings(*c.page, DefaultSelection(*c.page)), c.expected);
    // Rows with nothing checked report their defaults too.
    const RowSelection none(c.page->rows.size(), kNoChoice);
    EXPECT_RECORD_EQ(GatherSettings(*c.page, none), c.expected);
    // A record of no settings loads every default.
    EXPECT_EQ(LoadSettings(*c.page, MakeUnsetSettingsRecord()), DefaultSelection(*c.page));
  }
}

// Fixture for the tests run once per settings page, with each instance named by the page's model
// through PageName.
class EverySettingsPage : public ::testing::TestWithParam<const SettingsPageTable*> {};

// A record holding choice k of every row (the last for shorter rows).
SettingsRecord RecordOfChoice(const SettingsPageTable& page, size_t k, RowSelection* selection) {
  // Clearing first leaves the caller's vector with exactly one entry per row, in row order, as
  // GatherSettings expects it.
  selection->clear();
  for (const OptionRow& row : page.rows)
    selection->push_back(static_cast<int>(std::min(k, row.choices.size() - 1)));
  return GatherSettings(page, *selection);
}

TEST_P(EverySettingsPage, OwnCodesLoadAndGatherBackUnchanged) {
  const SettingsPageTable& page = *GetParam();
  // The loop runs once per index up to the widest row, so every choice of every row appears in at
  // least one record; narrower rows repeat their last choice.
  size_t widest = 0;
  for (const OptionRow& row : page.rows) widest = std::max(widest, row.choices.size());
  for (size_t k = 0; k < widest; ++k) {
    SCOPED_TRACE(k);
    RowSelection selection;
    const SettingsRecord record = RecordOfChoice(page, k, &selection);
    // Loading must recover exactly the selection that built the record, and gathering that load
    // must rebuild the same bytes, fixed bytes and filler included.
    EXPECT_EQ(LoadSettings(page, record), selection);
    EXPECT_RECORD_EQ(GatherSettings(page, LoadSettings(page, record)), record);
  }
}

TEST_P(EverySettingsPage, UnknownCodeLoadsTheDefault) {
  const SettingsPageTable& page = *GetParam();
  for (size_t r = 0; r < page.rows.size(); ++r) {
    const OptionRow& row = page.rows[r];
    RowSelection selection;
    // Start from a record on a choice other than the default, so that a load
    // that leaves the row alone would show.
    const size_t other = row.defaultIndex == 0 ? 1 : 0;
    SettingsRecord record = RecordOfChoice(page, other, &selection);
    // Each code overwrites the same byte in turn, so the record differs from a known choice in
    // this row's byte only.
    for (int unknown : {0xFF, 0x07, 0x80}) {
      SCOPED_TRACE(testing::Message() << "row " << r << " code " << unknown);
      record[row.byte] = static_cast<uint8_t>(unknown);
      const RowSelection loaded = LoadSettings(page, record);
      // An unknown code must select the row's default index, and the next gather must write that
      // choice's code back in place of the unknown one.
      EXPECT_EQ(loaded[r], row.defaultIndex);
      EXPECT_EQ(GatherSettings(page, loaded)[row.byte], row.choices[row.defaultIndex].code);
    }
  }
}

TEST_P(EverySettingsPage, BytesWithoutRowAreFixedOrUnsetWhateverWasLoaded) {
  const SettingsPageTable& page = *GetParam();
  SettingsRecord foreign;
  foreign.fill(0x55);  // no row carries 0x55
  // Loading an all-0x55 record matches no row's code, so every row falls back to its default. The
  // gather must then equal a fresh default gather: bytes without a row get their fixed value or
  // the unset filler, never the loaded 0x55.
  const SettingsRecord gathered = GatherSettings(page, LoadSettings(page, foreign));
  const SettingsRecord defaults = GatherSettings(page, DefaultSelection(page));
  EXPECT_RECORD_EQ(gathered, defaults);
  // Each fixed byte is also checked against its table value on its own, so a wrong fixed value is
  // reported by its index, not only as a record mismatch.
  for (const FixedByte& fixed : page.fixedBytes) EXPECT_EQ(gathered[fixed.byte], fixed.value);
}

TEST_P(EverySettingsPage, ASelectionOutsideARowCountsAsItsDefault) {
  const SettingsPageTable& page = *GetParam();
  // 99 lies past every row's choices, so each entry must be treated as that row's default.
  RowSelection wild(page.rows.size(), 99);
  EXPECT_RECORD_EQ(GatherSettings(page, wild), GatherSettings(page, DefaultSelection(page)));
  // A short selection (the GUI has built fewer rows) leaves the rest on default.
  EXPECT_RECORD_EQ(GatherSettings(page, RowSelection{}),
                   GatherSettings(page, DefaultSelection(page)));
}

// What a sync compares with the re-read: the rows' bytes, never a fixed
// byte or the filler, where a recorder may keep values of its own.
TEST_P(EverySettingsPage, ItsControlsSetItsRowsBytesOnly) {
  const SettingsPageTable& page = *GetParam();
  const SettingsMask bytes = ControlledBytes(page);
  // One bit is set per row byte, so this count matches the row count only while no two rows share
  // a byte.
  EXPECT_EQ(bytes.count(), page.rows.size());
  for (const OptionRow& row : page.rows) EXPECT_TRUE(bytes[row.byte]) << int(row.byte);
  for (const FixedByte& fixed : page.fixedBytes) {
    EXPECT_FALSE(bytes[fixed.byte]) << int(fixed.byte);
  }
  // Bytes from kSettingsOptionBytes to the end of the record are filler and must never be marked
  // as controlled.
  for (size_t i = kSettingsOptionBytes; i < kSettingsRecordSize; ++i) {
    EXPECT_FALSE(bytes[i]) << i;
  }
}

// Runs EverySettingsPage over every page the registry lists, with each test named by its page's
// model.
INSTANTIATE_TEST_SUITE_P(Pages, EverySettingsPage, ::testing::ValuesIn(AllSettingsPages()),
                         PageName);

// A profile sets through its preset what its model's settings page sets
// through its rows, within the bytes the profile page carries.
TEST(ProfileBytes, AProfileSetsItsModelsRowBytesWithinWhatItCarries) {
  // For each model with a profile page, the bytes its presets control must be exactly its settings
  // rows' bytes below comparedBytes.
  for (const ModelPages& model : AllModelPages()) {
    if (model.profiles == nullptr) continue;
    SCOPED_TRACE(model.model);
    const SettingsMask bytes = ControlledBytes(*model.profiles);
    SettingsMask expected;
    for (const OptionRow& row : model.settings->rows) {
      if (row.byte < model.profiles->comparedBytes) expected.set(row.byte);
    }
    EXPECT_EQ(bytes, expected);
    for (const ProfileRow& row : model.profiles->rows) {
      for (size_t i = 0; i < kSettingsRecordSize; ++i) {
        if (!bytes[i]) continue;
        // Each preset must give every controlled byte a real value, so applying a profile never
        // leaves a row's byte unset.
        EXPECT_NE((*row.preset)[i], SETTINGS_RECORD_UNSET) << row.title << " " << i;
      }
    }
  }
  // One model's counts are pinned as well: its profile page controls 16 bytes, and
  // SETTINGS_BYTE_FIXED_14 is not among them.
  const SettingsMask tm5073 = ControlledBytes(kProfilePageTM5073);
  EXPECT_EQ(tm5073.count(), 16u);
  EXPECT_FALSE(tm5073[SETTINGS_BYTE_FIXED_14]);
}

// One byte loaded into a page and what the next gather writes there.
struct LoadCase {
  // byte is the record index written, loaded is the value put there in an otherwise unset record,
  // and gathered is what the next gather must write at that index.
  const SettingsPageTable* page;
  size_t byte;
  uint8_t loaded;
  uint8_t gathered;
};

// Following the rules above, a known code comes back unchanged and an unknown one as the row's
// default. A byte without a row comes back as its fixed value or the unset filler.
const LoadCase kLoadCases[] = {
    {&kSettingsPageTM5073, SETTINGS_BYTE_RESOLUTION, 3, 0},   // a 1280 x 720 code
    {&kSettingsPageTM5073, SETTINGS_BYTE_FIXED_14, 7, 1},
    {&kSettingsPageTM5073, 30, 0, 0xFF},
    {&kSettingsPageTM5073, SETTINGS_BYTE_MOTION_SENSITIVITY, 0, 0},  // "Disable" is 0 ...
    {&kSettingsPageTM5073, SETTINGS_BYTE_VOICE_SENSITIVITY, 1, 1},   // ... and 1 here
    {&kSettingsPageTM5190, SETTINGS_BYTE_RESOLUTION, 1, 2},   // a 640 x 480 code
    {&kSettingsPageTM5190, SETTINGS_BYTE_LIGHTING, 3, 3},     // "Outdoor"
    {&kSettingsPageQ4C, SETTINGS_BYTE_LIGHTING, 3, 1},
    {&kSettingsPageQ4C, SETTINGS_BYTE_SPLIT_TIME, 4, 4},
    {&kSettingsPageQ4C, SETTINGS_BYTE_SPLIT_TIME, 3, 2},
    {&kSettingsPageQVT40, SETTINGS_BYTE_START_MODE, 3, 1},    // no car modes there
    {&kSettingsPageQVT40, SETTINGS_BYTE_RESOLUTION, 3, 0},
    {&kSettingsPageQVT40, SETTINGS_BYTE_FIXED_20, 9, 2},
    {&kSettingsPageQVT42, SETTINGS_BYTE_PIR, 0, 1},
    {&kSettingsPageQVT42, SETTINGS_BYTE_EXT_IN_CONTACT, 4, 1},
    {&kSettingsPageQVT42, SETTINGS_BYTE_RESOLUTION, 1, 3},
    {&kSettingsPageQVT42, SETTINGS_BYTE_START_MODE, 2, 2},
    {&kSettingsPageQVT42, SETTINGS_BYTE_ALARM_DURATION, 4, 1},
    {&kSettingsPageDWL04, SETTINGS_BYTE_ORIENTATION, 3, 1},
    {&kSettingsPageDWL04, SETTINGS_BYTE_START_MODE, 5, 1},    // never asks for the schedule
    {&kSettingsPageDWL04, SETTINGS_BYTE_VOICE_SENSITIVITY, 4, 1},
    {&kSettingsPageDWL04, SETTINGS_BYTE_LIGHTING, 1, 2},
    {&kSettingsPageDWL04, SETTINGS_BYTE_VIBRATION_SENSITIVITY, 1, 1},
    {&kSettingsPageGTR05, SETTINGS_BYTE_SPLIT_TIME, 4, 1},
    {&kSettingsPageGTR05, SETTINGS_BYTE_START_MODE, 3, 1},
    {&kSettingsPageGTR05, SETTINGS_BYTE_START_MODE, 5, 5},
    {&kSettingsPageGTR05, SETTINGS_BYTE_PIR, 2, 2},
    {&kSettingsPageGTR05, SETTINGS_BYTE_MIC, 2, 1},
    {&kSettingsPageGTR05, SETTINGS_BYTE_LIGHTING, 1, 2},
    {&kSettingsPageDWL06, SETTINGS_BYTE_PIR, 2, 1},
    {&kSettingsPageDWL06, SETTINGS_BYTE_VIBRATION_SENSITIVITY, 0xFF, 2},
    {&kSettingsPageDWL06, SETTINGS_BYTE_VIBRATION_STANDBY, 2, 1},
    {&kSettingsPageQ4A, SETTINGS_BYTE_SPLIT_TIME, 3, 2},
    {&kSettingsPageQ4A, SETTINGS_BYTE_RESOLUTION, 0, 0},      // 0 is a real code
    {&kSettingsPageQ4A, SETTINGS_BYTE_START_MODE, 5, 1},
    {&kSettingsPageQ4A, SETTINGS_BYTE_START_MODE, 3, 3},
    {&kSettingsPageQ4A, SETTINGS_BYTE_MOTION_SENSITIVITY, 3, 0},
    {&kSettingsPageQ4A, SETTINGS_BYTE_LED, 2, 0xFF},
};

TEST(SettingsLoad, ByteLoadedAndGatheredBack) {
  for (const LoadCase& c : kLoadCases) {
    SCOPED_TRACE(testing::Message() << c.page->className << " byte " << c.byte << " = "
                                    << int(c.loaded));
    // Starting from an unset record isolates the one byte: every other row loads its default, so
    // only the written byte's handling is under test.
    SettingsRecord record = MakeUnsetSettingsRecord();
    record[c.byte] = c.loaded;
    // Only the written byte is compared; the other rows' defaults are covered by the defaults
    // table.
    EXPECT_EQ(GatherSettings(*c.page, LoadSettings(*c.page, record))[c.byte], c.gathered);
  }
}

TEST(SettingsLoad, TwoChoicesWithOneCodeLoadTheFirst) {
  // A hand-built row in which choices b and c share code 2, to pin down which index a shared code
  // loads.
  constexpr OptionChoice choices[] = {{"a", 1}, {"b", 2}, {"c", 2}};
  const OptionRow row{"t", choices, 0, 0};
  // The first choice holding the code wins, so code 2 loads index 1 rather than 2; code 3 matches
  // no choice and yields 0.
  EXPECT_EQ(RowChoiceForCode(row, 2), 1);
  EXPECT_EQ(RowChoiceForCode(row, 3), 0);
  EXPECT_EQ(RowValue(row, 2), 2);
  // RowValue maps an index back to its code; kNoChoice yields 1, the code of index 0.
  EXPECT_EQ(RowValue(row, kNoChoice), 1);
}

TEST(SettingsLoad, Q4CGenLabelsItsScheduleChoiceApart) {
  // Row 15 of both pages is looked up by the scheduled start-mode code: the code must land on the
  // same index in each, while the two pages label that choice differently.
  const OptionRow& q4c = kSettingsPageQ4C.rows[15];
  const OptionRow& gen = kSettingsPageQ4CGEN.rows[15];
  const int chosen = RowChoiceForCode(gen, START_MODE_SCHEDULED);
  EXPECT_EQ(chosen, RowChoiceForCode(q4c, START_MODE_SCHEDULED));
  EXPECT_STREQ(q4c.choices[chosen].label, "Scheduled\nRecording");
  EXPECT_STREQ(gen.choices[chosen].label, "Schedule\nRecording");
}

}  // namespace
