// What a user can read, in each of the five languages, in the real main
// window: the settings pages scroll in whole rows; the sync row's texts keep
// one size from page to page.

#include <set>
#include <string>

#include <wx/translation.h>

#include <gtest/gtest.h>

#include "app/page_factory.h"
#include "layout/page.h"
#include "layout/scrolled_panel.h"
#include "layout/status.h"
#include "layout/tab.h"
#include "layout/text_fit.h"
#include "pages/option_group.h"
#include "pages/table_pages.h"
#include "tests/app/app_fixture.h"
#include "tests/support/gui_test_support.h"

namespace {

using app_test::MainWindowTest;

const char* const kLanguages[] = {"en_US", "de_DE", "fr_FR", "zh_CN", "zh_TW"};

class ReadabilityTest : public MainWindowTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void TearDown() override {
    MainWindowTest::TearDown();
    wxTranslations::Set(nullptr);  // the next language loads its own catalog
  }

  // Shows page `id` as the current page, its content enabled.
  layout_Page* ShowEnabled(wxMainFrame& frame, int id) {
    frame.Tab(TAB_SETTINGS)->m_pageId = id;  // the "Settings" tab shows any model page
    frame.ShowPage(static_cast<PageId>(id));
    layout_Page* page = frame.Page(id);
    page->SetState(PAGE_STATE_CONNECTED);
    page->Show();
    return page;
  }
};

// Down to the end with the wheel and back up, and by the scroll bar's thumb
// to every position: wherever the page stops, a row's top is at the top.
TEST_P(ReadabilityTest, SettingsPagesScrollInWholeRows) {
  wxMainFrame& frame = Open(SETTINGS_MODE_CUSTOM, GetParam());
  for (int id = 0; id < PAGE_COUNT; ++id) {
    auto* page = dynamic_cast<app_pageSettingsFromTable*>(frame.Page(id));
    if (page == nullptr) continue;
    SCOPED_TRACE(testing::Message() << GetParam() << " " << page->m_table.model);
    ShowEnabled(frame, id);
    layout_ScolledPanel& panel = *page->m_content;
    std::set<int> rowTops{0};
    for (const OptionGroup* group : page->m_groups) rowTops.insert(group->Bottom());
    auto top = [&] { return panel.GetViewStart().y * panel.m_step; };

    auto wheel = [&](int rotation) {
      wxMouseEvent turn(wxEVT_MOUSEWHEEL);
      turn.m_wheelRotation = rotation;
      turn.m_wheelDelta = 120;
      panel.ProcessWindowEvent(turn);
    };
    for (const int rotation : {-120, 120}) {  // towards the user (down), then away
      for (int turns = 0; turns <= panel.MaxPosition(); ++turns) {
        wheel(rotation);
        EXPECT_EQ(rowTops.count(top()), 1u) << "wheel " << rotation << ": a row cut at " << top();
      }
      EXPECT_EQ(panel.m_yPos, rotation < 0 ? panel.MaxPosition() : 0);
    }
    for (int target = 0; target <= panel.MaxPosition(); ++target) {
      panel.ScrollToTop();
      wxScrollWinEvent thumb(wxEVT_SCROLLWIN_THUMBRELEASE, target, wxVERTICAL);
      panel.ProcessWindowEvent(thumb);
      EXPECT_EQ(rowTops.count(top()), 1u) << "thumb to " << target << ": a row cut at " << top();
    }
    panel.ScrollToTop();
  }
}

// The status text and the sync label, on every page in every state, are
// drawn at one size in the language (the pages' labels and state texts fit
// at it).
TEST_P(ReadabilityTest, TheSyncRowKeepsOneSizeOnEveryPage) {
  wxMainFrame& frame = Open(SETTINGS_MODE_CUSTOM, GetParam());
  std::set<std::string> statusFonts;
  std::set<std::string> labelFonts;
  auto size = [](const wxFont& font) { return wxString::Format("%.3f", font.GetFractionalPointSize()).ToStdString(); };
  for (int id = 0; id < PAGE_COUNT; ++id) {
    layout_Page* page = ShowEnabled(frame, id);
    for (int state = 0; state < kPageStateCount; ++state) {
      page->SetState(state);
      const layout_text::FittedText status = frame.Status()->FittedText();
      EXPECT_EQ(status.text, frame.Status()->m_text);
      statusFonts.insert(size(status.font));
    }
    const layout_text::FittedText label = frame.SyncButton()->FittedLabel();
    EXPECT_EQ(label.text, page->m_syncLabel);
    labelFonts.insert(size(label.font));
  }
  EXPECT_EQ(statusFonts.size(), 1u) << testing::PrintToString(statusFonts);
  EXPECT_EQ(labelFonts.size(), 1u) << testing::PrintToString(labelFonts);
  EXPECT_EQ(statusFonts, labelFonts);
}

INSTANTIATE_TEST_SUITE_P(FiveLanguages, ReadabilityTest, ::testing::ValuesIn(kLanguages));

}  // namespace
