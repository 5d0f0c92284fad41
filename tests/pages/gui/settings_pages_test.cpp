// The fourteen settings pages as windows: what a fresh page gathers, loading
// and gathering back, unknown codes, fixed bytes, the dependent controls, the
// rows' layout and scroll steps, and the sync through the real bridge.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include <wx/hyperlink.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "layout/scrolled_panel.h"
#include "pages/model_page_classes.h"
#include "pages/option_group.h"
#include "pages/control_ids.h"
#include "pages/tables/model_page_tables.h"
#include "pages/tables/record_logic.h"
#include "pages/tables/settings_bytes.h"
#include "shared/message_boxes.h"
#include "tests/pages/gui/page_fixture.h"
#include "tests/pages/page_test_support.h"
#include "tests/support/gui_test_support.h"

namespace {

using page_test::Click;

// What each page gathers right after building: bytes 0 to 21, 0xFF after.
const std::map<std::string, SettingsRecord> kDefaults = {
    {"TM5073", RecordOf({4, 0, 0, 1, 1, 1, 2, 0, 1, 1, 1, 2, 2, 1, 1, 2, 1})},
    {"Q4C", RecordOf({4, 0, 0, 1, 1, 1, 2, 0, 1, 1, 1, 2, 2, 1, 1, 2, 1})},
    {"Q4CGEN", RecordOf({4, 0, 0, 1, 1, 1, 2, 0, 1, 1, 1, 2, 2, 1, 1, 2, 1})},
    {"TM5190", RecordOf({4, 2, 2, 1, 1, 0, 2, 0, 1, 1, 1, 2, 1, 1, 1, 2, 1})},
    {"RQ2936", RecordOf({4, 2, 2, 1, 1, 0, 2, 0, 1, 1, 1, 2, 1, 1, 1, 2, 1})},
    {"Q4H", RecordOf({4, 2, 2, 1, 1, 0, 2, 0, 1, 1, 1, 2, 1, 1, 1, 2, 1})},
    {"Q4K", RecordOf({4, 2, 2, 1, 1, 0, 2, 0, 1, 1, 1, 2, 1, 1, 1, 2, 1})},
    {"Q4KGEN", RecordOf({4, 2, 2, 1, 1, 0, 2, 0, 1, 1, 1, 2, 1, 1, 1, 2, 1})},
    {"QVT40", RecordOf({4, 0, 0, 1, 1, 1, 2, 0, 1, 1, 1, 2, 2, 1, 1, 2, 1, 1, 1, 1, 2})},
    {"QVT42", RecordOf({4, 3, 2, 1, 1, 1, 1, 0, 1, 1, 1, 2, 1, 1, 1, 2, 1, 1, 1, 1, 2, 1})},
    {"DWL04", RecordOf({4, 0, 0, 1, 1, 1, 2, 0, 1, 1, 1, 1, 2, 1, 1, 1, 2, 1, 1, 1, 2})},
    {"GTR05", RecordOf({4, 3, 2, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 2, 1})},
    {"DWL06", RecordOf({4, 3, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 2, 1, 1, 1, 2, 1, 1, 1, 2, 1})},
    {"Q4A", RecordOf({4, 0, 0, 1, 1, 1, 2, 0, 1, 1, 1, 2, 1, 1, 1})},
};

// A fixture parameterised over every settings table, giving each test a freshly built page for one
// model.
class SettingsPageTest
    : public page_test::TablePageTest<app_pageSettingsFromTable, SettingsPageTable> {
 protected:

  // The checked choice of every group, as the windows show it.
  static std::vector<int> Shown(const app_pageSettingsFromTable& page) {
    // Collects each group's GetSelection in table order, which is the order DefaultSelection and
    // RecordOfChoice use.
    std::vector<int> shown;
    for (const auto& group : page.m_groups) shown.push_back(group->GetSelection());
    return shown;
  }

  // A record holding choice k of every row (the last one of shorter rows),
  // with the page's fixed bytes; `choices` gets what each row shows.
  SettingsRecord RecordOfChoice(size_t k, std::vector<int>* choices) const {
    SettingsRecord record = MakeUnsetSettingsRecord();
    choices->clear();
    for (const OptionRow& row : Table().rows) {
      // Clamps to the row's last choice; with k = 3, a two-choice row uses choice 1.
      const size_t choice = std::min(k, row.choices.size() - 1);
      record[row.byte] = row.choices[choice].code;
      choices->push_back(static_cast<int>(choice));
    }
    // Fixed bytes are written after the rows, so they win if a row shares their byte.
    for (const FixedByte& fixed : Table().fixedBytes) record[fixed.byte] = fixed.value;
    return record;
  }

  // Both conditions are checked, the enabled flag and the colours, because a link can be enabled
  // but still painted grey.
  static bool LinkShowsEnabled(const wxGenericHyperlinkCtrl& link) {
    return link.IsThisEnabled() && link.GetNormalColour() == *wxBLUE &&
           link.GetVisitedColour() == *wxBLUE;
  }
  static bool LinkShowsDisabled(const wxGenericHyperlinkCtrl& link) {
    return !link.IsThisEnabled() && link.GetNormalColour() == *wxLIGHT_GREY &&
           link.GetVisitedColour() == *wxLIGHT_GREY;
  }
};

TEST_P(SettingsPageTest, FreshPageIsHiddenDisabledAndGathersItsDefaults) {
  app_pageSettingsFromTable* page = Page();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->m_state, PAGE_STATE_DISCONNECTED);
  EXPECT_FALSE(page->m_content->IsShown());
  EXPECT_FALSE(page->m_content->IsThisEnabled());
  ASSERT_EQ(page->m_groups.size(), Table().rows.size());
  // Building the page alone puts every group on its default choice and gathers the model's row of
  // kDefaults.
  EXPECT_EQ(Shown(*page), DefaultSelection(Table()));
  ASSERT_TRUE(kDefaults.count(Table().model));
  EXPECT_RECORD_EQ(Gather(*page), kDefaults.at(Table().model));
  if (page->m_link != nullptr) {
    EXPECT_TRUE(LinkShowsDisabled(*page->m_link));
  }
}

TEST_P(SettingsPageTest, RecordsOfItsOwnCodesLoadAndGatherBackUnchanged) {
  app_pageSettingsFromTable* page = Page();
  ASSERT_NE(page, nullptr);
  size_t widest = 0;
  // Walking up to the widest row's size reaches every choice of every row at least once.
  for (const OptionRow& row : Table().rows) widest = std::max(widest, row.choices.size());
  for (size_t k = 0; k < widest; ++k) {
    SCOPED_TRACE("choice " + std::to_string(k));
    std::vector<int> choices;
    const SettingsRecord record = RecordOfChoice(k, &choices);
    page->LoadRecord(record);
    EXPECT_EQ(Shown(*page), choices);
    EXPECT_RECORD_EQ(Gather(*page), record);
  }
}

TEST_P(SettingsPageTest, UnknownCodesLoadTheDefaultsAndFixedBytesAreAlwaysWritten) {
  app_pageSettingsFromTable* page = Page();
  ASSERT_NE(page, nullptr);
  // First away from the defaults, so that the unknown codes must move back.
  std::vector<int> choices;
  // Choice 1 is loaded first so that falling back to the defaults is a visible change.
  page->LoadRecord(RecordOfChoice(1, &choices));
  for (const uint8_t unknown : {uint8_t{0xFF}, uint8_t{0x77}}) {
    SCOPED_TRACE(int(unknown));
    SettingsRecord record;
    // Every byte of the record holds the same value, which the test treats as a code that no row
    // knows.
    record.fill(unknown);
    page->LoadRecord(record);
    EXPECT_EQ(Shown(*page), DefaultSelection(Table()));
    const SettingsRecord gathered = Gather(*page);
    EXPECT_RECORD_EQ(gathered, kDefaults.at(Table().model));
    // Fixed bytes come out with their table values whatever the loaded record held.
    for (const FixedByte& fixed : Table().fixedBytes) EXPECT_EQ(gathered[fixed.byte], fixed.value);
    // Every byte from kSettingsOptionBytes to the end of the record stays unset.
    for (size_t i = kSettingsOptionBytes; i < kSettingsRecordSize; ++i)
      EXPECT_EQ(gathered[i], SETTINGS_RECORD_UNSET) << "byte " << i;
  }
}

TEST_P(SettingsPageTest, ALinkFollowsItsScheduleChoice) {
  app_pageSettingsFromTable* page = Page();
  ASSERT_NE(page, nullptr);
  const ChoiceRef link = Table().link;
  ASSERT_EQ(page->m_link != nullptr, link.IsSet());
  // Tables without a link skip the rest of this test.
  if (!link.IsSet()) GTEST_SKIP() << "no link on this page";
  EXPECT_EQ(page->m_link->GetId(), ID_SCHEDULE_LINK);
  EXPECT_EQ(page->m_link->GetName(), "hyperlink");

  // The link rides on its item, right after the item's label, on its line.
  const OptionItem& item = *page->m_groups[link.row]->m_items[link.choice];
  const wxRect label = item.m_labelText->GetRect();
  const wxRect at = page->m_link->GetRect();
  // The link starts one pixel past the label's right edge.
  EXPECT_EQ(at.x, label.GetRight() + 1);
  // The vertical centres of the link and the label differ by at most one pixel.
  EXPECT_LT(std::abs((at.y + at.height / 2) - (label.y + label.height / 2)), 2);

  OptionGroup& schedule = *page->m_groups[link.row];
  // Any other choice of the same row; 1 when the link sits on choice 0, otherwise 0.
  const int other = link.choice == 0 ? 1 : 0;
  Click(*schedule.m_items[link.choice]->m_radio);
  page->UpdateDependents();
  EXPECT_TRUE(LinkShowsEnabled(*page->m_link));
  EXPECT_EQ(Gather(*page)[SETTINGS_BYTE_START_MODE], START_MODE_SCHEDULED);
  Click(*schedule.m_items[other]->m_radio);
  page->UpdateDependents();
  EXPECT_TRUE(LinkShowsDisabled(*page->m_link));
  // Each of the two clicks sent one radio event.
  EXPECT_EQ(frame->radioEvents, 2);

  // Loading runs the rule itself.
  SettingsRecord record = kDefaults.at(Table().model);
  record[SETTINGS_BYTE_START_MODE] = START_MODE_SCHEDULED;
  // Loading alone enables the link, with no UpdateDependents call.
  page->LoadRecord(record);
  EXPECT_TRUE(LinkShowsEnabled(*page->m_link));
  // Enabled, the link's click reaches the main window.
  wxHyperlinkEvent event(page->m_link, ID_SCHEDULE_LINK, "");
  page->m_link->GetEventHandler()->ProcessEvent(event);
  EXPECT_EQ(frame->linkEvents, 1);
}

TEST_P(SettingsPageTest, VibrationOffDisablesTheStandbyButtonsButKeepsTheirChoice) {
  app_pageSettingsFromTable* page = Page();
  ASSERT_NE(page, nullptr);
  // Pages without a standby rule skip the rest of this test.
  if (Table().standbyRow < 0) GTEST_SKIP() << "no standby rule on this page";
  OptionGroup& vibration = *page->m_groups[Table().standbyOff.row];
  OptionGroup& standby = *page->m_groups[Table().standbyRow];
  const auto radiosEnabled = [&] {
    return standby.m_items[0]->m_radio->IsThisEnabled() &&
           standby.m_items[1]->m_radio->IsThisEnabled();
  };
  const auto radiosDisabled = [&] {
    return !standby.m_items[0]->m_radio->IsThisEnabled() &&
           !standby.m_items[1]->m_radio->IsThisEnabled();
  };
  EXPECT_TRUE(radiosEnabled());

  SettingsRecord record = kDefaults.at(Table().model);
  record[SETTINGS_BYTE_VIBRATION_SENSITIVITY] = 1;  // "Disable"
  record[SETTINGS_BYTE_VIBRATION_STANDBY] = 2;      // "Fast Wake Up"
  page->LoadRecord(record);
  // With vibration disabled, both standby radios turn off, but their labels stay enabled.
  EXPECT_TRUE(radiosDisabled());
  EXPECT_TRUE(standby.m_items[0]->m_labelText->IsThisEnabled());
  // The group still shows its first choice and gathers code 2, so disabling keeps the loaded
  // choice instead of resetting it.
  EXPECT_EQ(standby.GetSelection(), 0);
  EXPECT_EQ(Gather(*page)[SETTINGS_BYTE_VIBRATION_STANDBY], 2);

  // Choosing another vibration level turns the standby radios back on.
  Click(*vibration.m_items[0]->m_radio);  // "High "
  page->UpdateDependents();
  EXPECT_TRUE(radiosEnabled());
}

TEST_P(SettingsPageTest, RowsStackOnTheirSeparatorsAndScrollInWholeRows) {
  app_pageSettingsFromTable* page = Page();
  ASSERT_NE(page, nullptr);
  // top is the previous row's separator y, starting at 0.
  int top = 0;
  int lines = 0;
  for (size_t i = 0; i < page->m_groups.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    const OptionGroup& group = *page->m_groups[i];
    // Each group's first radio carries wxRB_GROUP, which makes every row its own radio group.
    EXPECT_EQ(group.m_items[0]->m_radio->GetWindowStyleFlag() & wxRB_GROUP, wxRB_GROUP);
    const wxRect separator = group.m_separator->GetRect();
    // Separators sit at x 12, 465 wide, 48 pixels per line below the row's top; a two-line row
    // starting at 0 gets its separator at y 96.
    EXPECT_EQ(separator, wxRect(12, top + 48 * group.Lines(), 465, 1));
    // The last row has no separator below it.
    EXPECT_EQ(group.m_separator->IsShown(), i + 1 < page->m_groups.size());
    // Nothing of the row leaves its lines or the content width.
    for (const OptionItem* item : group.m_items) {
      for (const wxWindow* part : {static_cast<wxWindow*>(item->m_radio.get()),
                                   static_cast<wxWindow*>(item->m_labelText.get())}) {
        const wxRect r = part->GetRect();
        EXPECT_GE(r.y, top);
        EXPECT_LE(r.GetBottom(), separator.y);
        EXPECT_LE(r.GetRight(), 490);  // the content width
      }
    }
    // A note stands as far after its choice's label as the next choice would.
    if (Table().note.IsSet() && static_cast<size_t>(Table().note.row) == i) {
      const OptionItem& noted = *group.m_items[Table().note.choice];
      ASSERT_NE(noted.m_extra, nullptr);
      EXPECT_EQ(noted.m_extra->GetPosition().x, noted.m_labelText->GetRect().GetRight() + 1 + 10);
    }
    // The title shows whole, left of the first choice.
    const wxRect title = group.m_titleText->GetRect();
    // The title's window must be at least as large as its text measured in its own font, so no
    // title is clipped.
    const wxSize text = group.m_titleText->GetTextExtent(group.m_titleText->GetLabelText());
    EXPECT_GE(title.width, text.x) << group.m_title;
    EXPECT_GE(title.height, text.y) << group.m_title;
    EXPECT_GE(title.y, top);
    EXPECT_LE(title.GetBottom(), separator.y);
    // The next row starts at this row's separator.
    top = separator.y;
    lines += group.Lines();
  }
  const layout_ScolledPanel& panel = *page->m_content;
  // The view height plus count steps ends exactly at the content's end; for example, a height of
  // 300 with a step of 48 and a count of 4 reaches 492.
  EXPECT_EQ(panel.m_height + panel.m_step * panel.m_count, panel.m_contentEnd);
  EXPECT_GE(panel.m_contentEnd, 48 * lines);
  // A page that does not scroll has no step table.
  if (panel.m_count <= 0) {
    EXPECT_EQ(panel.m_stepTable, nullptr);
    return;
  }
  ASSERT_NE(panel.m_stepTable, nullptr);
  const int count = panel.m_count;
  // The table has one entry per position, from 0 through count.
  ASSERT_EQ(panel.m_stepTable->count(), count + 1);
  // Position 0 has no backward step and the last position has no forward step.
  EXPECT_EQ(panel.m_stepTable->pairs[0].back, 0);
  EXPECT_EQ(panel.m_stepTable->pairs[count].forward, 0);
  // Every stop, down to the end and back up, has a row's top at the top,
  // and a last row that scrolls whole is never shown in part.
  std::set<int> rowTops{0};
  // Each group's bottom is the next row's top, so this set holds every row start.
  for (const auto& group : page->m_groups) rowTops.insert(group->Bottom());
  const int lastTop = page->m_groups.back()->Bottom() - 48 * page->m_groups.back()->Lines();
  // Positions are counted in 48-pixel lines; each stop must land on a row's top unless it is the
  // end.
  auto check = [&](int position) {
    const int top = 48 * position;
    EXPECT_TRUE(rowTops.count(top) == 1 || position == count) << "stops at " << top;
    const int bottom = top + panel.m_height;
    if (Table().lastRowScrollsWhole) {
      // Fails when the view's bottom would cut through the last row.
      EXPECT_FALSE(bottom > lastTop && bottom < 48 * lines) << "the last row in part at " << top;
    }
  };
  int position = 0;
  while (position < count) {
    const int step = panel.m_stepTable->pairs[position].forward;
    // Steps must be positive, which also guarantees the walk ends.
    ASSERT_GT(step, 0) << position;
    position += step;
    check(position);
  }
  EXPECT_EQ(position, count);
  // The end shows the last row whole, from a row's top.
  EXPECT_EQ(rowTops.count(48 * count), 1u);
  while (position > 0) {
    const int step = panel.m_stepTable->pairs[position].back;
    ASSERT_GT(step, 0) << position;
    position -= step;
    check(position);
  }
}

TEST_P(SettingsPageTest, ShownConnectedScreenshots) {
  app_pageSettingsFromTable* page = Page();
  ASSERT_NE(page, nullptr);
  page->SetState(PAGE_STATE_CONNECTED);
  page->Show();
  EXPECT_TRUE(page->m_content->IsThisEnabled());
  // In the connected state the sync button reads "Sync Settings to DVR".
  EXPECT_EQ(frame->sync->m_label, "Sync Settings to DVR");
  EXPECT_FALSE(test_support::SaveScreenshot(*frame, "settings_" + std::string(Table().model))
                   .empty());
  // The bottom of the page, where the link sits, blue with its choice.
  if (page->m_link != nullptr) {
    Click(*page->m_groups[Table().link.row]->m_items[Table().link.choice]->m_radio);
    page->UpdateDependents();
  }
  page->m_content->Scroll(0, page->m_content->MaxPosition());
  test_support::Pump(std::chrono::milliseconds(500));  // GTK repaints the moved labels late
  EXPECT_FALSE(
      test_support::SaveScreenshot(*frame, "settings_" + std::string(Table().model) + "_end")
          .empty());
}

INSTANTIATE_TEST_SUITE_P(AllModels, SettingsPageTest,
                         ::testing::ValuesIn(page_test::SettingsTables()), PageName);

// --- the page base, on the default model's page ---

using SettingsBaseTest = page_test::PageFixture;

TEST_F(SettingsBaseTest, DisconnectingScrollsBackToTheTopOtherStatesKeepThePosition) {
  auto* page = Make<app_pageSettingsTM5073>(PAGE_ID_SETTINGS_TM5073);
  ASSERT_NE(page, nullptr);
  page->SetState(PAGE_STATE_CONNECTED);
  page->Show();
  // The view is scrolled three units down.
  page->m_content->Scroll(0, 3);
  for (const int state : {PAGE_STATE_CONNECTED, PAGE_STATE_CHANGED, PAGE_STATE_SYNCED,
                          PAGE_STATE_NO_SD_CARD}) {
    // These states keep the scroll position; only disconnecting resets it.
    page->SetState(state);
    EXPECT_EQ(page->m_content->GetViewStart().y, 3) << state;
  }
  page->SetState(PAGE_STATE_DISCONNECTED);
  EXPECT_EQ(page->m_content->GetViewStart().y, 0);
  // Both the window's view start and the panel's own position return to the top.
  EXPECT_EQ(page->m_content->m_yPos, 0);
  EXPECT_EQ(frame->status->m_text, "DVR Disconnected");
}

TEST_F(SettingsBaseTest, FocusGoesToTheSinkWhileConnectedAndToTheTabOtherwise) {
  auto* page = Make<app_pageSettingsTM5073>(PAGE_ID_SETTINGS_TM5073);
  ASSERT_NE(page, nullptr);
  frame->Raise();
  struct Case {
    int state;
    bool sink;
  };
  for (const Case c : {Case{PAGE_STATE_CONNECTED, true}, Case{PAGE_STATE_DISCONNECTED, false},
                       Case{PAGE_STATE_CHANGED, true}, Case{PAGE_STATE_NO_SD_CARD, false},
                       Case{PAGE_STATE_SYNCED, true}}) {
    SCOPED_TRACE(c.state);
    page->SetState(c.state);
    page->Show();
    page->SetFocus();
    // While connected, changed or synced, focus goes to the page's sink; in the other states it
    // goes to the settings tab.
    wxWindow* expected = c.sink ? page->m_focusSink.get() : frame->tabs[TAB_SETTINGS];
    // Focus can arrive late, so the test pumps events until it lands.
    EXPECT_TRUE(test_support::PumpUntil([&] { return wxWindow::FindFocus() == expected; }));
  }
}

TEST_F(SettingsBaseTest, APageLeavesItsContentPanelAndSurvivesThePanelGoingFirst) {
  auto* settings = Make<app_pageSettingsTM5073>(PAGE_ID_SETTINGS_TM5073);
  auto* profiles = Make<app_pageProfilesTM5073>(PAGE_ID_PROFILES_TM5073);
  ASSERT_NE(settings, nullptr);
  ASSERT_NE(profiles, nullptr);
  // Weak references become null once their window is destroyed, so they show what survived.
  const wxWeakRef<wxWindow> content = settings->m_content;
  const wxWeakRef<wxWindow> radio = settings->m_groups[0]->m_items[0]->m_radio.get();
  DeletePage(settings);
  // Deleting the page leaves its content panel alive, to be destroyed later with the main window.
  EXPECT_TRUE(content);  // the main window destroys it with itself
  EXPECT_FALSE(radio);   // the groups take their buttons with them
  // The panel may also go before its page: the page's own windows are gone
  // with it, and deleting the page afterwards touches none of them.
  delete profiles->m_content;
  DeletePage(profiles);
  // Frees the first page's panel, which was left alive above.
  delete content.get();
}

// One language's expected title x and x of the first choice.
struct ColumnCase {
  const char* locale;
  int titleX;
  int itemsX;
};

class SettingsColumnsTest : public page_test::PageFixture,
                            public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(SettingsColumnsTest, TitlesAndFirstItemsStandInTheLanguagesColumns) {
  page_test::ScopedLocale scoped(GetParam().locale);
  // The fixture's locale is what the pages read when they lay out their columns.
  locale = scoped.get();
  // Each language is checked on two pages, and each page is deleted after use.
  for (const PageId id : {PAGE_ID_SETTINGS_TM5073, PAGE_ID_SETTINGS_Q4A}) {
    auto* page = Make<app_pageSettingsFromTable>(id);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetTitleX(), GetParam().titleX);
    EXPECT_EQ(page->GetItemsX(), GetParam().itemsX);
    EXPECT_EQ(page->GetItemGap(), 10);
    for (const auto& group : page->m_groups) {
      EXPECT_EQ(group->m_titleText->GetPosition().x, GetParam().titleX);
      EXPECT_EQ(group->m_items[0]->m_radio->GetPosition().x, GetParam().itemsX);
    }
    DeletePage(page);
  }
}

// Each case is named after its locale.
INSTANTIATE_TEST_SUITE_P(Languages, SettingsColumnsTest,
                         ::testing::Values(ColumnCase{"en_US", 30, 150},
                                           ColumnCase{"de_DE", 30, 180},
                                           ColumnCase{"fr_FR", 30, 170},
                                           ColumnCase{"zh_TW", 40, 190},
                                           ColumnCase{"zh_CN", 40, 190}),
                         [](const auto& info) { return std::string(info.param.locale); });

TEST_F(SettingsBaseTest, SyncSendsNothingWhileDisconnectedAndTheGatheredRecordOtherwise) {
  auto* page = Make<app_pageSettingsTM5190>(PAGE_ID_SETTINGS_TM5190);
  ASSERT_NE(page, nullptr);
  ConnectRecorder();
  const SettingsRecord before = RecorderSettings();
  const size_t reads = CountOf(MSG_DATA_READY);

  // Apply while disconnected sends nothing: the recorder's settings and its data-ready count stay
  // unchanged.
  page->SetState(PAGE_STATE_DISCONNECTED);
  page->Apply();
  ASSERT_TRUE(Settle());
  test_support::Pump();
  EXPECT_RECORD_EQ(RecorderSettings(), before);
  EXPECT_EQ(CountOf(MSG_DATA_READY), reads);

  // No card yet: the page still gathers and hands its record to the bridge.
  Click(*page->m_groups[0]->m_items[2]->m_radio);  // "Low" video quality
  page->SetState(PAGE_STATE_NO_SD_CARD);
  page->Apply();
  // The gathered record is taken after Apply, with the same choices, to compare against what
  // reached the recorder.
  SettingsRecord gathered{};
  page->GatherRecord(gathered);
  // The third choice of the first group gathers code 1.
  EXPECT_EQ(gathered[SETTINGS_BYTE_VIDEO_QUALITY], 1);
  EXPECT_TRUE(test_support::PumpUntil([&] { return RecorderSettings() == gathered; }));
  EXPECT_RECORD_EQ(RecorderSettings(), gathered);
  EXPECT_TRUE(WaitForNotifications(MSG_DATA_READY, reads + 1));
  // The sync needs no notice.
  EXPECT_TRUE(link->notice.Shown().empty());
}

}  // namespace
