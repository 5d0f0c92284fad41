// Pictures of every page a user can reach, in the connected state, for
// looking at: <build>/screenshots/app_*.png.

#include <gtest/gtest.h>

#include "layout/banner.h"
#include "layout/page.h"
#include "layout/scrolled_panel.h"
#include "layout/status.h"
#include "layout/tab.h"

#include <wx/translation.h>
#include "tests/app/app_fixture.h"
#include "tests/support/gui_test_support.h"

namespace {

using app_test::MainWindowTest;

// For each of the eight shots the window opens in the shot's settings mode, and an emulated drive
// reports the shot's model with firmware "2.31" before the page is checked and saved.
TEST_F(MainWindowTest, ScreenshotsOfEveryReachablePageConnected) {
  const struct {
    const char* model;
    int mode;
    int tab;
    int page;
    const char* name;
  } shots[] = {
      {"TM-5073", SETTINGS_MODE_EXPRESS, TAB_TIME, PAGE_ID_TIME, "app_time_connected"},
      {"TM-5073", SETTINGS_MODE_EXPRESS, TAB_OPTION, PAGE_ID_OPTION, "app_option_connected"},
      {"TM-5073", SETTINGS_MODE_EXPRESS, TAB_SETTINGS, PAGE_ID_PROFILES_TM5073,
       "app_profiles_TM5073"},
      {"TM-5073", SETTINGS_MODE_CUSTOM, TAB_SETTINGS, PAGE_ID_SETTINGS_TM5073,
       "app_settings_TM5073"},
      {"TM-5190", SETTINGS_MODE_EXPRESS, TAB_SETTINGS, PAGE_ID_PROFILES_TM5190,
       "app_profiles_TM5190"},
      {"TM-5190", SETTINGS_MODE_CUSTOM, TAB_SETTINGS, PAGE_ID_SETTINGS_TM5190,
       "app_settings_TM5190"},
      {"RQ2936", SETTINGS_MODE_EXPRESS, TAB_SETTINGS, PAGE_ID_PROFILES_RQ2936,
       "app_profiles_RQ2936"},
      {"RQ2936", SETTINGS_MODE_CUSTOM, TAB_SETTINGS, PAGE_ID_SETTINGS_RQ2936,
       "app_settings_RQ2936"},
  };
  // Closing the window and removing drive 'D' at the end of each pass lets the next shot start
  // from a fresh window.
  for (const auto& shot : shots) {
    wxMainFrame& frame = Open(shot.mode);
    Plug().SetIdentity(shot.model, "2.31");
    Arrive();
    // The Time tab is the page shown right after arrival, so "app_time_connected" clicks nothing
    // and every other shot clicks its tab.
    if (shot.tab != TAB_TIME) ClickTab(shot.tab);
    // A wrong page stops the test here, before a misleading picture is saved.
    ASSERT_EQ(frame.CurrentPage(), shot.page) << shot.name;
    EXPECT_EQ(StatusText(), "DVR Connected") << shot.name;
    EXPECT_TRUE(frame.Page(shot.page)->m_content->IsThisEnabled()) << shot.name;
    // Events are handled for 100 ms before the capture.
    test_support::Pump(std::chrono::milliseconds(100));
    // An empty path means the picture was not saved.
    EXPECT_FALSE(test_support::SaveScreenshot(frame, shot.name).empty()) << shot.name;
    Close();
    m_storage.Remove('D');
  }
}

// Date Time, then Option, then Settings, in German: the sync button takes
// each page's label, stays inside its row beside the status panel and ends
// before the row's right border piece.
TEST_F(MainWindowTest, GermanOptionThenSettingsScreenshot) {
  wxMainFrame& frame = Open(SETTINGS_MODE_CUSTOM, "de_DE");
  Plug().SetIdentity("TM-5073", "2.31");
  Arrive();
  // Going through Option first shows that the button's label changes again when Settings is
  // reached.
  ClickTab(TAB_OPTION);
  ClickTab(TAB_SETTINGS);
  ASSERT_EQ(frame.CurrentPage(), PAGE_ID_SETTINGS_TM5073);
  layout_SyncButton& sync = *frame.SyncButton();
  EXPECT_EQ(sync.m_label, wxString::FromUTF8("Einstellungen zum DVR senden"));
  // The button's rectangle is read only once layout has given it a nonzero width equal to its
  // minimum.
  ASSERT_TRUE(test_support::PumpUntil([&] {
    return sync.GetSize().x == sync.GetMinSize().x && sync.GetSize().x > 0;
  }));
  const wxRect button = sync.GetRect();
  // GetRight is the panel's last pixel, so the button must begin past it without overlapping.
  EXPECT_GE(button.x, frame.Status()->GetRect().GetRight() + 1);
  EXPECT_LE(button.GetRight(), 660 - 15 - 1);  // the right border piece
  EXPECT_LE(button.width, sync.m_maxWidth);
  EXPECT_FALSE(test_support::SaveScreenshot(frame, "app_de_DE_option_then_settings").empty());
  // Removes the German catalog so that later tests translate nothing.
  wxTranslations::Set(nullptr);
}

}  // namespace
