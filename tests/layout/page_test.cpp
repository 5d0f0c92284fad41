// layout_Status and layout_Page: the status panel's picture and text per
// state, the text centred on the picture's height, and the page showing,
// hiding, enabling and labelling by state.

#include <gtest/gtest.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include "layout/text_fit.h"
#include "layout/page.h"
#include "layout/scrolled_panel.h"
#include "layout/status.h"
#include "layout/tab.h"
#include "resources/pictures.h"
#include "tests/layout/layout_fixture.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/ink_measure.h"

namespace {

using layout_test::Owner;
using layout_test::Render;

using layout_test::kStatusPictures;
using layout_test::kStatusTexts;

class StatusPageTest : public layout_test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    status = new layout_Status(owner, kStatusTexts, kStatusPictures, wxSize(250, 38),
                               wxPoint(44, 10), *wxBLACK, 11);
    status->Move(0, 0);
    sync = new layout_SyncButton(owner, wxBitmap(), wxBitmap(), wxBitmap(), "", *wxBLUE,
                                 wxPoint(44, 10), Owner::SyncClick(), Owner::SyncLayout(), 11);
    sync->Move(300, 0);
    tab = new wxPanel(owner, wxID_ANY, wxPoint(0, 50), wxSize(120, 120));
    content = new layout_ScolledPanel(48, owner, 510, 384, 0, 384);
    content->SetSize(130, 50, 510, 384);
    new wxStaticText(content, wxID_ANY, "staticText", wxPoint(10, 10));
    // A page builder leaves its content hidden and disabled.
    content->Hide();
    content->Disable();
    const wxString texts[2] = {"Settings Saved", "Settings Not Sync"};
    page = std::make_unique<layout_Page>(status, texts, sync, "Sync Settings to DVR", tab, content);
    test_support::Pump();
  }
  void TearDown() override {
    page.reset();
    KitTest::TearDown();
  }

  // `shown` as it must look with `picture` and `text` in the layout font of
  // `points`, from x: where its text's top is (below), the text drawn there.
  static wxImage ExpectedStatus(const layout_Status& shown, const char* picture,
                                const wxString& text, int x, int points) {
    const wxPoint at(x, shown.TextAt(shown.FittedText()).y);
    return layout_test::Draw({250, 38}, shown.GetBackgroundColour(), [&](wxDC& dc) {
      dc.SetFont(layout_text::LayoutFont(points));
      dc.SetTextForeground(*wxBLACK);
      dc.DrawBitmap(LoadPicture(picture), 0, 0);
      dc.DrawText(text, at);
    });
  }

  // The drawn text's ink from x on stands on the middle of the picture's
  // height, where the pill's middle is, within a pixel.
  static void ExpectTextCentred(wxWindow& shown, int x) {
    const wxImage drawn = Render(shown);
    const test_support::Measured ink =
        test_support::Measure(drawn, wxRect(x, 5, drawn.GetWidth() - x - 10, drawn.GetHeight() - 10));
    ASSERT_TRUE(ink.HasInk());
    EXPECT_NEAR(ink.InkCentre(), (drawn.GetHeight() - 1) / 2.0, 1.0)
        << "ink on rows " << ink.top << " to " << ink.bottom;
  }

  layout_Status* status = nullptr;
  layout_SyncButton* sync = nullptr;
  wxPanel* tab = nullptr;
  layout_ScolledPanel* content = nullptr;
  std::unique_ptr<layout_Page> page;
};

TEST_F(StatusPageTest, StatusStartsDisconnected) {
  EXPECT_EQ(status->m_state, PAGE_STATE_DISCONNECTED);
  EXPECT_EQ(status->m_text, "DVR Disconnected");
  EXPECT_EQ(status->GetSize(), wxSize(250, 38));
  EXPECT_EQ(layout_test::Differences(
                Render(*status),
                ExpectedStatus(*status, "IDR_STATUS_DISCONNECTED", "DVR Disconnected", 44, 11)),
            0);
  ExpectTextCentred(*status, 44);
}

TEST_F(StatusPageTest, GermanGeometryDrawsSmallerAndStillCentred) {
  auto* german = new layout_Status(owner, kStatusTexts, kStatusPictures, wxSize(250, 38),
                                   wxPoint(44, 11), *wxBLACK, 9);
  EXPECT_EQ(layout_test::Differences(
                Render(*german),
                ExpectedStatus(*german, "IDR_STATUS_DISCONNECTED", "DVR Disconnected", 44, 9)),
            0);
  ExpectTextCentred(*german, 44);
}

// A Chinese text's larger font leaves more room above its glyphs: drawn at
// the Latin text's top they sat low in the pill.
TEST_F(StatusPageTest, ChineseTextIsCentredLikeTheLatinOnes) {
  status->m_text = wxString::FromUTF8("DVR \u5DF2\u8FDE\u63A5");
  ExpectTextCentred(*status, 44);
}

// SetState on the page shown: the status panel's state, text and picture.
TEST_F(StatusPageTest, SetStateShowsTextAndPicture) {
  page->Show();
  struct Case {
    int state;
    const char* text;
    const char* picture;
  };
  const Case cases[] = {
      {PAGE_STATE_CONNECTED, "DVR Connected", "IDR_STATUS_CONNECTED"},
      {PAGE_STATE_SYNCED, "Settings Saved", "IDR_STATUS_TICK"},
      {PAGE_STATE_CHANGED, "Settings Not Sync", "IDR_STATUS_WARNING"},
      {PAGE_STATE_NO_SD_CARD, "No SD Card Detected", "IDR_STATUS_WARNING"},
      {PAGE_STATE_DISCONNECTED, "DVR Disconnected", "IDR_STATUS_DISCONNECTED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    page->SetState(c.state);
    EXPECT_EQ(page->m_state, c.state);
    EXPECT_EQ(status->m_state, c.state);
    EXPECT_EQ(status->m_text, c.text);
    EXPECT_EQ(layout_test::Differences(Render(*status),
                                       ExpectedStatus(*status, c.picture, c.text, 44, 11)),
              0);
    ExpectTextCentred(*status, 44);
  }
}

TEST_F(StatusPageTest, StateOutsideTheFiveChangesNothing) {
  page->Show();
  page->SetState(PAGE_STATE_SYNCED);
  page->SetState(5);
  page->SetState(-1);
  EXPECT_EQ(page->m_state, PAGE_STATE_SYNCED);
  EXPECT_EQ(status->m_text, "Settings Saved");
  status->m_state = 9;  // drawn without a picture, no out-of-range read
  Render(*status);
}

TEST_F(StatusPageTest, NewPageShownDisabledWithItsSyncLabel) {
  EXPECT_EQ(page->m_state, PAGE_STATE_DISCONNECTED);
  page->Show();
  EXPECT_TRUE(content->IsShown());
  EXPECT_FALSE(content->IsThisEnabled());
  EXPECT_EQ(sync->m_label, "Sync Settings to DVR");
  // The constructor left the status panel alone; Show puts the page's state there.
  EXPECT_EQ(status->m_text, "DVR Disconnected");
}

// Show by state: enabled in 0, 3 and 4, disabled in 1 and 2.
TEST_F(StatusPageTest, ShowEnablesByState) {
  const struct {
    int state;
    bool enabled;
  } cases[] = {{PAGE_STATE_CONNECTED, true},    {PAGE_STATE_NO_SD_CARD, false},
               {PAGE_STATE_SYNCED, true},       {PAGE_STATE_DISCONNECTED, false},
               {PAGE_STATE_CHANGED, true},      {PAGE_STATE_CHANGED, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    page->SetState(c.state);
    page->Show();
    EXPECT_EQ(content->IsThisEnabled(), c.enabled);
    EXPECT_TRUE(sync->IsThisEnabled());  // the sync button stays enabled
  }
}

TEST_F(StatusPageTest, SetStateLeavesContentUntilNextShow) {
  page->Show();
  page->SetState(PAGE_STATE_CONNECTED);
  EXPECT_FALSE(content->IsThisEnabled());
  page->Show();
  EXPECT_TRUE(content->IsThisEnabled());
}

// The shared status panel tells of the page on screen: a hidden page's state
// waits until that page is shown.
TEST_F(StatusPageTest, AHiddenPagesStateReachesTheStatusOnlyWhenItIsShown) {
  const wxString texts[2] = {"Date Time Updated", "Custom Time Not Sync"};
  // No content of its own: only its state and the shared panels count here.
  layout_Page other(status, texts, sync, "Sync Date Time to DVR", tab, nullptr);
  page->Show();
  page->SetState(PAGE_STATE_SYNCED);
  other.SetState(PAGE_STATE_CHANGED);
  EXPECT_EQ(status->m_text, "Settings Saved");
  EXPECT_EQ(status->m_state, PAGE_STATE_SYNCED);
  EXPECT_EQ(other.m_state, PAGE_STATE_CHANGED);

  page->Hide();
  other.Show();
  EXPECT_EQ(status->m_text, "Custom Time Not Sync");
  EXPECT_EQ(status->m_state, PAGE_STATE_CHANGED);
  page->SetState(PAGE_STATE_CONNECTED);  // hidden now
  EXPECT_EQ(status->m_text, "Custom Time Not Sync");
}

TEST_F(StatusPageTest, HideHidesOnlyTheContent) {
  page->SetState(PAGE_STATE_CHANGED);
  page->Show();
  page->Hide();
  EXPECT_FALSE(content->IsShown());
  EXPECT_EQ(sync->m_label, "Sync Settings to DVR");
  EXPECT_EQ(status->m_text, "Settings Not Sync");
  EXPECT_TRUE(sync->IsShown());
}

TEST_F(StatusPageTest, ShowPutsTheLabelOnTheButtonWhichResizes) {
  page->Show();
  EXPECT_TRUE(test_support::PumpUntil([&] { return sync->GetMinSize().x > 44 + 15; }));
  EXPECT_GT(owner->syncLayouts, 0);
}

TEST_F(StatusPageTest, SetFocusGoesToTheTab) {
  owner->Raise();
  page->SetFocus();
  EXPECT_TRUE(test_support::PumpUntil([&] { return wxWindow::FindFocus() == tab; }));
}

TEST_F(StatusPageTest, BaseUpdateDependentsAndApplyDoNothing) {
  page->SetState(PAGE_STATE_CHANGED);
  page->UpdateDependents();
  page->Apply();
  EXPECT_EQ(page->m_state, PAGE_STATE_CHANGED);
  EXPECT_EQ(owner->syncClicks, 0);
}

TEST_F(StatusPageTest, DestroyingThePageLeavesItsWindows) {
  page.reset();
  test_support::Pump(std::chrono::milliseconds(10));
  EXPECT_EQ(content->GetParent(), owner);
  EXPECT_EQ(status->m_text, "DVR Disconnected");
}

}  // namespace
