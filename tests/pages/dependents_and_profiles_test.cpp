// The dependent-controls rules and the profile pages' record logic.

#include <gtest/gtest.h>

#include "pages/tables/model_page_tables.h"
#include "pages/tables/record_logic.h"
#include "pages/tables/settings_bytes.h"
#include "tests/pages/page_test_support.h"

namespace {

constexpr LinkState kOn = LinkState::kEnabled;
constexpr LinkState kOff = LinkState::kDisabled;
constexpr LinkState kNoLink = LinkState::kNoLink;

// A record loaded into a page (its defaults, with up to two bytes changed) and
// the state the page's rule leaves.
struct DependentsCase {
  const SettingsPageTable* page;
  std::vector<std::pair<size_t, uint8_t>> bytes;
  DependentState expected;
};

const DependentsCase kDependentsCases[] = {
    // Fresh pages: 640 x 480 pages default to vibration "Low ", the 1280 x 720
    // ones to "Disable".
    {&kSettingsPageTM5073, {}, {kOff, -1}},
    {&kSettingsPageTM5190, {}, {kOff, 13}},
    {&kSettingsPageQVT40, {}, {kOff, -1}},
    {&kSettingsPageQVT42, {}, {kOff, 14}},
    {&kSettingsPageGTR05, {}, {kOff, -1}},
    {&kSettingsPageDWL06, {}, {kOff, -1}},
    {&kSettingsPageDWL04, {}, {kNoLink, -1}},
    {&kSettingsPageQ4A, {}, {kNoLink, -1}},
    // Vibration triggering off disables the standby row; any level enables it.
    {&kSettingsPageTM5073, {{SETTINGS_BYTE_VIBRATION_SENSITIVITY, 1}}, {kOff, 13}},
    {&kSettingsPageRQ2936, {{SETTINGS_BYTE_VIBRATION_SENSITIVITY, 4}}, {kOff, -1}},
    {&kSettingsPageQVT40, {{SETTINGS_BYTE_VIBRATION_SENSITIVITY, 1}}, {kOff, 13}},
    {&kSettingsPageQVT42, {{SETTINGS_BYTE_VIBRATION_SENSITIVITY, 3}}, {kOff, -1}},
    {&kSettingsPageGTR05, {{SETTINGS_BYTE_VIBRATION_SENSITIVITY, 1}}, {kOff, -1}},
    // Scheduled recording enables the link.
    {&kSettingsPageTM5073, {{SETTINGS_BYTE_START_MODE, 5}}, {kOn, -1}},
    {&kSettingsPageTM5073, {{SETTINGS_BYTE_START_MODE, 3}}, {kOff, -1}},
    {&kSettingsPageQ4CGEN, {{SETTINGS_BYTE_START_MODE, 5}}, {kOn, -1}},
    {&kSettingsPageQ4KGEN,
     {{SETTINGS_BYTE_START_MODE, 5}, {SETTINGS_BYTE_VIBRATION_SENSITIVITY, 1}}, {kOn, 13}},
    {&kSettingsPageTM5190, {{SETTINGS_BYTE_START_MODE, 0xFF}}, {kOff, 13}},
    {&kSettingsPageQVT40, {{SETTINGS_BYTE_START_MODE, 5}}, {kOn, -1}},
    {&kSettingsPageQVT42, {{SETTINGS_BYTE_START_MODE, 5}}, {kOn, 14}},
    {&kSettingsPageQVT42, {{SETTINGS_BYTE_START_MODE, 2}}, {kOff, 14}},
    {&kSettingsPageGTR05, {{SETTINGS_BYTE_START_MODE, 5}}, {kOn, -1}},
    {&kSettingsPageDWL06, {{SETTINGS_BYTE_START_MODE, 5}}, {kOn, -1}},
    {&kSettingsPageDWL06, {{SETTINGS_BYTE_START_MODE, 1}}, {kOff, -1}},
    {&kSettingsPageDWL04, {{SETTINGS_BYTE_START_MODE, 5}}, {kNoLink, -1}},
    {&kSettingsPageQ4A, {{SETTINGS_BYTE_START_MODE, 3}}, {kNoLink, -1}},
};

TEST(SettingsDependents, LoadedRecordSetsLinkAndStandby) {
  for (const DependentsCase& c : kDependentsCases) {
    SettingsRecord record = GatherSettings(*c.page, DefaultSelection(*c.page));
    testing::Message what;
    what << c.page->className;
    for (auto [byte, value] : c.bytes) {
      record[byte] = value;
      what << " b" << byte << "=" << int(value);
    }
    SCOPED_TRACE(what);
    EXPECT_EQ(SettingsDependents(*c.page, LoadSettings(*c.page, record)), c.expected);
  }
}

TEST(SettingsDependents, RuleFollowsAClickAndKeepsTheStandbyChoice) {
  const SettingsPageTable& page = kSettingsPageTM5190;
  RowSelection selection = DefaultSelection(page);
  selection[13] = 0;  // "Fast Wake Up", then vibration switched off
  EXPECT_EQ(SettingsDependents(page, selection).disabledRow, 13);
  // A disabled row is still gathered as it stands.
  EXPECT_EQ(GatherSettings(page, selection)[SETTINGS_BYTE_VIBRATION_STANDBY], 2);
  selection[12] = 0;  // "High "
  EXPECT_EQ(SettingsDependents(page, selection), (DependentState{kOff, -1}));
  selection[15] = 3;  // "Scheduled\nRecording"
  EXPECT_EQ(SettingsDependents(page, selection), (DependentState{kOn, -1}));
  selection[15] = 4;
  EXPECT_EQ(SettingsDependents(page, selection).link, kOff);
  // Nothing checked counts as the defaults: vibration "Disable".
  EXPECT_EQ(SettingsDependents(page, RowSelection(page.rows.size(), kNoChoice)),
            (DependentState{kOff, 13}));
}

class EveryProfilePage : public ::testing::TestWithParam<const ProfilePageTable*> {};

TEST_P(EveryProfilePage, EachPresetLoadsItsRowAndGathersBackWhole) {
  const ProfilePageTable& page = *GetParam();
  for (size_t r = 0; r < page.rows.size(); ++r) {
    SCOPED_TRACE(r);
    const SettingsRecord& preset = *page.rows[r].preset;
    EXPECT_EQ(LoadProfile(page, preset), static_cast<int>(r));
    EXPECT_RECORD_EQ(GatherProfile(page, static_cast<int>(r)), preset);
  }
}

// A profile is shown chosen when the record holds its preset in the bytes the
// page controls, the ones a sync of it compares: a recorder that keeps a fixed
// byte or the filler its own way still holds the profile it was sent.
TEST_P(EveryProfilePage, PresetLoadsWhenEveryControlledByteMatches) {
  const ProfilePageTable& page = *GetParam();
  const SettingsMask controlled = ControlledBytes(page);
  for (size_t r = 0; r < page.rows.size(); ++r) {
    for (size_t b = 0; b < kSettingsRecordSize; ++b) {
      SettingsRecord record = *page.rows[r].preset;
      record[b] = static_cast<uint8_t>(record[b] == 0x37 ? 0x38 : 0x37);
      const int expected = controlled[b] ? kNoChoice : static_cast<int>(r);
      EXPECT_EQ(LoadProfile(page, record), expected) << "row " << r << " byte " << b;
    }
  }
}

// Within those bytes no two presets of a page are alike, so a record never
// stands for two profiles.
TEST_P(EveryProfilePage, PresetsDifferInTheControlledBytes) {
  const ProfilePageTable& page = *GetParam();
  const SettingsMask controlled = ControlledBytes(page);
  for (size_t r = 0; r < page.rows.size(); ++r) {
    for (size_t other = r + 1; other < page.rows.size(); ++other) {
      EXPECT_FALSE(SameBytesWithin(*page.rows[r].preset, *page.rows[other].preset, controlled))
          << "rows " << r << " and " << other;
    }
  }
}

TEST_P(EveryProfilePage, NoProfileGathersNoSettings) {
  const ProfilePageTable& page = *GetParam();
  for (int none : {kNoChoice, static_cast<int>(page.rows.size()), 100})
    EXPECT_TRUE(IsSettingsRecordUnset(GatherProfile(page, none))) << none;
  EXPECT_EQ(LoadProfile(page, MakeUnsetSettingsRecord()), kNoChoice);
}

TEST_P(EveryProfilePage, LinkFollowsTheScheduleRow) {
  const ProfilePageTable& page = *GetParam();
  if (page.linkRow < 0) {
    EXPECT_EQ(ProfileDependents(page, 0).link, kNoLink);
    return;
  }
  EXPECT_EQ(ProfileDependents(page, kNoChoice), (DependentState{kOff, -1}));
  for (int r = 0; r < static_cast<int>(page.rows.size()); ++r)
    EXPECT_EQ(ProfileDependents(page, r).link, r == page.linkRow ? kOn : kOff) << r;
  // The schedule row is the one that asks for the schedule.
  EXPECT_EQ(GatherProfile(page, page.linkRow)[SETTINGS_BYTE_START_MODE], START_MODE_SCHEDULED);
}

INSTANTIATE_TEST_SUITE_P(Pages, EveryProfilePage, ::testing::ValuesIn(AllProfilePages()),
                         ProfileName);

TEST(ProfileLoad, PresetsOfTheOtherResolutionMatchNothing) {
  for (const SettingsRecord& preset : kStandardPresets640x480) {
    EXPECT_EQ(LoadProfile(kProfilePageTM5190, preset), kNoChoice);
    EXPECT_EQ(LoadProfile(kProfilePageRQ2936, preset), kNoChoice);
  }
  for (const SettingsRecord& preset : kStandardPresets1280x720) {
    EXPECT_EQ(LoadProfile(kProfilePageTM5073, preset), kNoChoice);
    EXPECT_EQ(LoadProfile(kProfilePageQ4CGEN, preset), kNoChoice);
  }
}

TEST(ProfileLoad, Q4AComparesAndCopiesBytesZeroToFourteen) {
  SettingsRecord record = kProfilePresetsQ4A[1];
  record[15] = 2;
  record[40] = 0;
  EXPECT_EQ(LoadProfile(kProfilePageQ4A, record), 1);
  EXPECT_RECORD_EQ(GatherProfile(kProfilePageQ4A, 1),
                   RecordOf({4, 0, 0, 1, 1, 0, 2, 0, 1, 1, 1, 2, 1, 1, 1}));
  // What the Q4A settings page gathers on its defaults is neither preset.
  EXPECT_EQ(LoadProfile(kProfilePageQ4A,
                        GatherSettings(kSettingsPageQ4A, DefaultSelection(kSettingsPageQ4A))),
            kNoChoice);
}

// Byte 14 is fixed, set by no control: the external-trigger presets, which
// carry 2 there, load as well from a record with the 1 the QVT42 settings page
// writes, and they still tell each other apart by their contact type.
TEST(ProfileLoad, QVT42ExternalTriggerPresetsLoadWhateverTheirByteFourteen) {
  for (int row : {6, 7}) {
    SettingsRecord record = kProfilePresetsQVT42[row];
    ASSERT_EQ(record[SETTINGS_BYTE_FIXED_14], 2);
    record[SETTINGS_BYTE_FIXED_14] = 1;  // as the QVT42 settings page writes it
    EXPECT_EQ(LoadProfile(kProfilePageQVT42, record), row);
  }
}

// A preset shown on its model's settings page gathers back as it was: the
// presets use only codes the settings page offers. The QVT42 external-trigger
// presets come back with byte 14 as 1, which that page always writes.
TEST(ProfileLoad, PresetsRoundTripThroughTheirSettingsPage) {
  for (const ModelPages& model : AllModelPages()) {
    if (!model.profiles) continue;
    for (size_t r = 0; r < model.profiles->rows.size(); ++r) {
      SCOPED_TRACE(testing::Message() << model.model << " row " << r);
      SettingsRecord expected = *model.profiles->rows[r].preset;
      if (model.profiles == &kProfilePageQVT42 && (r == 6 || r == 7))
        expected[SETTINGS_BYTE_FIXED_14] = 1;
      EXPECT_RECORD_EQ(GatherSettings(*model.settings, LoadSettings(*model.settings, expected)),
                       expected);
    }
  }
}

}  // namespace
