// The eleven profile pages as windows: no profile chosen until one is loaded
// or clicked, each preset loading when the bytes the page controls match and
// gathering back whole, the link, the rows' layout and the sync.

#include <gtest/gtest.h>

#include <string>

#include <wx/hyperlink.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>

#include "layout/scrolled_panel.h"
#include "pages/model_page_classes.h"
#include "pages/profile_item.h"
#include "pages/tables/model_page_tables.h"
#include "pages/tables/record_logic.h"
#include "shared/message_boxes.h"
#include "tests/pages/gui/page_fixture.h"
#include "tests/pages/page_test_support.h"
#include "tests/support/gui_test_support.h"

namespace {

using page_test::Click;

class ProfilePageTest
    : public page_test::TablePageTest<app_pageProfilesFromTable, ProfilePageTable> {
 protected:

  // What the windows show: the checked row, -1 for none; fails when two are.
  static int Shown(const app_pageProfilesFromTable& page) {
    int checked = -1;
    for (size_t i = 0; i < page.m_profiles.size(); ++i) {
      if (!page.m_profiles[i]->m_radio->GetValue()) continue;
      EXPECT_EQ(checked, -1) << "two profiles checked";
      checked = static_cast<int>(i);
    }
    EXPECT_EQ(page.m_noneRadio->GetValue(), checked == -1);
    return checked;
  }

  // What gathering row `row` must give: its preset over the compared bytes.
  SettingsRecord Expected(size_t row) const {
    // Starts from an unset record and copies only the first comparedBytes of the row's preset, so
    // every byte past that range must come back unset.
    SettingsRecord record = MakeUnsetSettingsRecord();
    std::copy_n(Table().rows[row].preset->begin(), Table().comparedBytes, record.begin());
    return record;
  }

  // The first and the last byte that is (or is not) in `bytes`.
  static size_t FirstOf(const SettingsMask& bytes, bool in) {
    // If no byte matches, the scan stops at the last index rather than running past the end.
    size_t b = 0;
    while (b + 1 < bytes.size() && bytes[b] != in) ++b;
    return b;
  }
  static size_t LastOf(const SettingsMask& bytes, bool in) {
    // If no byte matches, the scan stops at index 0.
    size_t b = bytes.size() - 1;
    while (b > 0 && bytes[b] != in) --b;
    return b;
  }

  void ExpectLink(const app_pageProfilesFromTable& page, bool enabled) {
    // Pages without a link pass trivially, so every caller can check it unconditionally.
    if (page.m_link == nullptr) return;
    // Enabled means blue in both the normal and visited colour; disabled means light grey in both.
    const wxColour& colour = enabled ? *wxBLUE : *wxLIGHT_GREY;
    EXPECT_EQ(page.m_link->IsThisEnabled(), enabled);
    EXPECT_EQ(page.m_link->GetNormalColour(), colour);
    EXPECT_EQ(page.m_link->GetVisitedColour(), colour);
  }
};

// On a fresh page the none button exists but is hidden, no row is checked, gathering yields an
// unset record, and a link exists exactly when the table names a link row.
TEST_P(ProfilePageTest, FreshPageChoosesNoProfileAndGathersNoSettings) {
  app_pageProfilesFromTable* page = Page();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->m_state, PAGE_STATE_DISCONNECTED);
  EXPECT_FALSE(page->m_content->IsShown());
  EXPECT_FALSE(page->m_content->IsThisEnabled());
  ASSERT_EQ(page->m_profiles.size(), Table().rows.size());
  EXPECT_FALSE(page->m_noneRadio->IsShown());
  EXPECT_EQ(Shown(*page), -1);
  EXPECT_TRUE(IsSettingsRecordUnset(Gather(*page)));
  ASSERT_EQ(page->m_link != nullptr, Table().linkRow >= 0);
  ExpectLink(*page, false);
}

// Loads every preset, then perturbs single bytes to show that only bytes a control sets decide
// whether a preset matches.
TEST_P(ProfilePageTest, EachPresetLoadsItsRowOnlyAndGathersBackWhole) {
  app_pageProfilesFromTable* page = Page();
  ASSERT_NE(page, nullptr);
  for (size_t row = 0; row < Table().rows.size(); ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    page->LoadRecord(*Table().rows[row].preset);
    EXPECT_EQ(Shown(*page), static_cast<int>(row));
    EXPECT_RECORD_EQ(Gather(*page), Expected(row));
    ExpectLink(*page, static_cast<int>(row) == Table().linkRow);

    // One byte a control of the page sets, off: no profile, and a sync
    // would send nothing.
    const SettingsMask controlled = ControlledBytes(Table());
    // The first and the last controlled byte bound the compared range, so both ends of it are
    // probed.
    for (const size_t byte : {FirstOf(controlled, true), LastOf(controlled, true)}) {
      SettingsRecord near = *Table().rows[row].preset;
      // Flipping one bit guarantees the byte differs from the preset's value.
      near[byte] ^= 0x40;
      page->LoadRecord(near);
      EXPECT_EQ(Shown(*page), -1) << "byte " << byte;
      // With no profile chosen, gathering returns an unset record, which a sync would refuse.
      EXPECT_TRUE(IsSettingsRecordUnset(Gather(*page)));
      ExpectLink(*page, false);
    }
    // A fixed byte or the filler, which no control sets, does not count: a
    // recorder may keep its own values there.
    for (const size_t byte : {FirstOf(controlled, false), LastOf(controlled, false)}) {
      SettingsRecord kept = *Table().rows[row].preset;
      kept[byte] ^= 0x40;
      page->LoadRecord(kept);
      // The row is still recognised, and gathering still returns the preset's compared bytes
      // rather than the altered ones.
      EXPECT_EQ(Shown(*page), static_cast<int>(row)) << "byte " << byte;
      EXPECT_RECORD_EQ(Gather(*page), Expected(row));
    }
  }
}

TEST_P(ProfilePageTest, AClickChoosesOneProfileAndTheLinkFollowsItsRow) {
  app_pageProfilesFromTable* page = Page();
  ASSERT_NE(page, nullptr);
  for (size_t row = 0; row < page->m_profiles.size(); ++row) {
    Click(*page->m_profiles[row]->m_radio);
    // The test calls UpdateDependents after each click, so the link state is checked only after
    // the dependent controls are refreshed.
    page->UpdateDependents();
    EXPECT_EQ(Shown(*page), static_cast<int>(row));
    EXPECT_RECORD_EQ(Gather(*page), Expected(row));
    ExpectLink(*page, static_cast<int>(row) == Table().linkRow);
  }
  // One radio event reaches the main window for each click.
  EXPECT_EQ(frame->radioEvents, static_cast<int>(page->m_profiles.size()));
  // Settings of no preset take the choice away again.
  page->LoadRecord(MakeUnsetSettingsRecord());
  EXPECT_EQ(Shown(*page), -1);
  ExpectLink(*page, false);
}

TEST_P(ProfilePageTest, RowsAre128HighWithTheLinkAfterItsDescription) {
  app_pageProfilesFromTable* page = Page();
  ASSERT_NE(page, nullptr);
  // Centres the 465-pixel separator in the row width; for example, a rowWidth of 490 gives (490 -
  // 465) / 2 = 12.
  const int separatorX = (Table().rowWidth - 465) / 2;
  for (size_t row = 0; row < page->m_profiles.size(); ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    const ProfileItem& item = *page->m_profiles[row];
    // Rows are 128 pixels apart, so row 2 starts at 256 and its separator lies at 384.
    const int top = 128 * static_cast<int>(row);
    EXPECT_EQ(item.m_separator->GetRect(), wxRect(separatorX, top + 128, 465, 1));
    // The last row has no separator below it.
    EXPECT_EQ(item.m_separator->IsShown(), row + 1 < page->m_profiles.size());
    const wxRect radio = item.m_radio->GetRect();
    EXPECT_EQ(radio.x, 40);
    EXPECT_EQ(radio.y, top + (128 - radio.height) / 2);
    // No row's button carries wxRB_GROUP, so none of them starts a radio group of its own.
    EXPECT_EQ(item.m_radio->GetWindowStyleFlag() & wxRB_GROUP, 0);
    if (item.m_link != nullptr) {
      const wxRect link = item.m_link->GetRect();
      // The link lies between x 190 and a right edge of 510.
      EXPECT_GT(link.x, 190);
      EXPECT_EQ(link.y, top + (128 - link.height) / 2);
      EXPECT_LE(link.GetRight(), 510);
    }
  }
  const int end = 128 * static_cast<int>(page->m_profiles.size());
  const layout_ScolledPanel& panel = *page->m_content;
  EXPECT_EQ(panel.m_step, 128);
  // Counts the 128-pixel steps needed to scroll past the first 384 pixels, rounding up; 6 rows
  // give end 768 and (384 + 127) / 128 = 3. When end is 384 or less, the plain division gives 0 or
  // less, for example -1 for 2 rows.
  EXPECT_EQ(panel.m_count, end > 384 ? (end - 384 + 127) / 128 : (end - 384) / 128);
  EXPECT_EQ(panel.m_stepTable, nullptr);
}

TEST_P(ProfilePageTest, ShownConnectedScreenshots) {
  app_pageProfilesFromTable* page = Page();
  ASSERT_NE(page, nullptr);
  page->SetState(PAGE_STATE_CONNECTED);
  page->Show();
  // Checking the link row makes the link show in blue on the screenshot.
  if (Table().linkRow >= 0) {
    Click(*page->m_profiles[Table().linkRow]->m_radio);
    page->UpdateDependents();
  }
  const std::string name = "profiles_" + std::string(Table().model);
  EXPECT_FALSE(test_support::SaveScreenshot(*frame, name).empty());
  // A second screenshot is taken from the bottom of the scroll range.
  page->m_content->Scroll(0, page->m_content->MaxPosition());
  test_support::Pump(std::chrono::milliseconds(500));  // GTK repaints the moved labels late
  EXPECT_FALSE(test_support::SaveScreenshot(*frame, name + "_end").empty());
}

INSTANTIATE_TEST_SUITE_P(AllModels, ProfilePageTest,
                         ::testing::ValuesIn(page_test::ProfileTables()), ProfileName);

using ProfileSyncTest = page_test::PageFixture;

// Apply with no profile chosen must only show the no-profile notice; a chosen row must reach the
// recorder byte for byte.
TEST_F(ProfileSyncTest, NoProfileIsRefusedAndAChosenOneReachesTheRecorderWhole) {
  auto* page = Make<app_pageProfilesTM5073>(PAGE_ID_PROFILES_TM5073);
  ASSERT_NE(page, nullptr);
  ConnectRecorder();
  page->LoadRecord(link->info.settings);  // the recorder's zeroed settings are no preset
  page->SetState(PAGE_STATE_CONNECTED);
  const SettingsRecord before = RecorderSettings();
  const size_t reads = CountOf(MSG_DATA_READY);

  page->Apply();
  ASSERT_TRUE(Settle());
  test_support::Pump();
  // The refusal shows exactly one notice and leaves the recorder's settings and its data-ready
  // count as they were.
  EXPECT_EQ(link->notice.Shown(), std::vector<int>{MSGBOX_NO_PROFILE});
  EXPECT_RECORD_EQ(RecorderSettings(), before);
  EXPECT_EQ(CountOf(MSG_DATA_READY), reads);

  Click(*page->m_profiles[5]->m_radio);  // "Ultra Long\nRecording"
  page->UpdateDependents();
  page->Apply();
  // The write completes asynchronously, so the test pumps events until the recorder holds preset
  // 5.
  EXPECT_TRUE(test_support::PumpUntil([&] { return RecorderSettings() == kProfilePresetsTM5073[5]; }));
  EXPECT_RECORD_EQ(RecorderSettings(), kProfilePresetsTM5073[5]);
  // A successful sync produces exactly one more data-ready notification.
  EXPECT_TRUE(WaitForNotifications(MSG_DATA_READY, reads + 1));
  // The notice list still holds only the earlier refusal.
  EXPECT_EQ(link->notice.Shown().size(), 1u);
}

// Every model's pages exist under their ids, of their own classes and kinds.
TEST_F(ProfileSyncTest, EveryModelPageIsRegisteredWithItsClass) {
  // Fills a fresh registry so it can be checked against the list of every model's pages.
  PageRegistry models{};
  RegisterModelPages(models);
  for (const ModelPages& model : AllModelPages()) {
    SCOPED_TRACE(model.model);
    EXPECT_EQ(models[model.settings->id].kind, PAGE_KIND_SETTINGS);
    auto* settings = Make<app_pageSettingsFromTable>(model.settings->id);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(&settings->m_table, model.settings);
    // The dynamic type's name must contain the table's class name, so each id builds its own
    // subclass.
    EXPECT_NE(std::string(typeid(*settings).name()).find(model.settings->className),
              std::string::npos);
    if (model.profiles == nullptr) continue;  // DWL04, GTR05, DWL06
    // A model's profile page id directly follows its settings page id.
    EXPECT_EQ(model.profiles->id, model.settings->id + 1);
    EXPECT_EQ(models[model.profiles->id].kind, PAGE_KIND_PROFILES);
    auto* profiles = Make<app_pageProfilesFromTable>(model.profiles->id);
    ASSERT_NE(profiles, nullptr);
    EXPECT_EQ(&profiles->m_table, model.profiles);
    EXPECT_NE(std::string(typeid(*profiles).name()).find(model.profiles->className),
              std::string::npos);
  }
  // The time and option ids have no creator in this registry.
  EXPECT_EQ(models[PAGE_ID_TIME].creator, nullptr);
  EXPECT_EQ(models[PAGE_ID_OPTION].creator, nullptr);
}

}  // namespace
