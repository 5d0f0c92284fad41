// The main window in each of the option page's five languages, with the
// build's catalogs: the texts are the catalog's, and the status text, the
// sync label and the settings page's columns stand where that language puts
// them. Screenshots: <build>/screenshots/app_language_*.png.

#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

#include "layout/scrolled_panel.h"
#include "layout/status.h"
#include "layout/tab.h"
#include "pages/app_page_settings.h"
#include "pages/option_group.h"
#include "tests/app/app_fixture.h"
#include "tests/support/gui_test_support.h"

namespace {

using app_test::MainWindowTest;

struct LanguageCase {
  const char* code;
  const char* disconnected;  // "DVR Disconnected" in the catalog
  wxPoint statusPos;
  int statusPoints;
  int syncPoints;
  int titleX;
  int itemsX;
};

const LanguageCase kLanguages[] = {
    {"en_US", "DVR Disconnected", {44, 10}, 11, 11, 30, 150},
    {"de_DE", "DVR getrennt", {44, 11}, 9, 9, 30, 180},
    {"fr_FR", nullptr, {44, 11}, 9, 9, 30, 170},
    {"zh_CN", nullptr, {44, 10}, 11, 11, 40, 190},
    {"zh_TW", nullptr, {44, 10}, 11, 11, 40, 190},
};

TEST_F(MainWindowTest, EachLanguageShowsItsTextsAtItsPositions) {
  for (const LanguageCase& c : kLanguages) {
    SCOPED_TRACE(c.code);
    wxMainFrame& frame = Open(SETTINGS_MODE_CUSTOM, c.code);
    const bool english = wxString(c.code) == "en_US";

    // Every language but English shows the catalog's words, not the keys.
    const wxString disconnected = StatusText();
    if (c.disconnected != nullptr) {
      EXPECT_EQ(disconnected, wxString::FromUTF8(c.disconnected));
    }
    EXPECT_EQ(disconnected != "DVR Disconnected", !english) << disconnected;
    EXPECT_EQ(SyncLabel() != "Sync Date Time to DVR", !english) << SyncLabel();

    EXPECT_EQ(frame.Status()->m_textPos, c.statusPos);
    EXPECT_EQ(frame.Status()->m_pointSize, c.statusPoints);
    EXPECT_EQ(frame.SyncButton()->m_labelPos, wxPoint(44, 10));
    EXPECT_EQ(frame.SyncButton()->m_pointSize, c.syncPoints);

    Plug().SetIdentity("TM-5073", "2.31");
    Arrive();
    ClickTab(TAB_SETTINGS);
    ASSERT_EQ(frame.CurrentPage(), PAGE_ID_SETTINGS_TM5073);
    EXPECT_EQ(StatusText() != "DVR Connected", !english) << StatusText();
    EXPECT_EQ(SyncLabel() != "Sync Settings to DVR", !english) << SyncLabel();

    auto* page = dynamic_cast<app_pageSettings*>(frame.Page(PAGE_ID_SETTINGS_TM5073));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetTitleX(), c.titleX);
    EXPECT_EQ(page->GetItemsX(), c.itemsX);
    ASSERT_FALSE(page->m_groups.empty());
    const OptionGroup& first = *page->m_groups.front();
    ASSERT_NE(first.m_titleText, nullptr);
    EXPECT_EQ(first.m_titleText->GetPosition().x, c.titleX);
    ASSERT_FALSE(first.m_items.empty());
    ASSERT_TRUE(first.m_items.front()->m_radio);
    EXPECT_EQ(first.m_items.front()->m_radio->GetPosition().x, c.itemsX);
    EXPECT_EQ(first.m_titleText->GetLabel() != "Video Quality", !english)
        << first.m_titleText->GetLabel();

    test_support::Pump(std::chrono::milliseconds(100));
    EXPECT_FALSE(
        test_support::SaveScreenshot(frame, std::string("app_language_") + c.code).empty());
    Close();
    m_storage.Remove('D');
    // The next language loads its own catalog.
    wxTranslations::Set(nullptr);
  }
}

}  // namespace
