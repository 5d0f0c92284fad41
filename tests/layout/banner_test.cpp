// layout_Banner: its four lines, each device line only when it has a text,
// and a release on it opening the address through the replaceable opener.

#include <gtest/gtest.h>
#include <wx/settings.h>

#include "layout/text_fit.h"
#include "layout/banner.h"
#include "resources/pictures.h"
#include "tests/layout/layout_fixture.h"
#include "tests/support/gui_test_support.h"

namespace {

using layout_test::Mouse;
using layout_test::Render;

// The fixture swaps the banner's web opener for one that records addresses, and restores the
// previous opener afterwards.
class BannerTest : public layout_test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // The recording opener returns true. The opener in place before is kept in previous for
    // TearDown.
    previous = layout_Banner::SetWebOpener([this](const wxString& address) {
      opened.push_back(address);
      return true;
    });
    // Each label is drawn followed by its text, e.g. "Version " plus "1.0.16" at (32, 70). The
    // address goes at (32, 85), the model at (232, 70) and the firmware at (232, 85).
    const wxString labels[3] = {"Version ", "Model ", "Firmware Version "};
    banner = new layout_Banner(owner, labels, LoadPicture("IDR_BANNER"), "1.0.16",
                               "https://www.tolvi.example/", *wxWHITE, wxSize(660, 120),
                               wxPoint(32, 70), wxPoint(32, 85), wxPoint(232, 70));
    // Pumped so the banner is created and laid out before any test renders it.
    test_support::Pump();
  }
  void TearDown() override {
    layout_Banner::SetWebOpener(previous);
    KitTest::TearDown();
  }

  // The banner as it must look with the given device lines.
  wxImage Expected(const wxString& modelLine, const wxString& firmwareLine) {
    // A reference image drawn by hand in the layout font, for comparing pixel by pixel with the
    // banner.
    return layout_test::Draw({660, 120}, banner->GetBackgroundColour(), [&](wxDC& dc) {
      dc.SetFont(layout_text::LayoutFont());
      dc.SetTextForeground(*wxWHITE);
      dc.DrawBitmap(LoadPicture("IDR_BANNER"), 0, 0);
      dc.DrawText("Version 1.0.16", 32, 70);
      dc.DrawText("https://www.tolvi.example/", 32, 85);
      if (!modelLine.empty()) dc.DrawText(modelLine, 232, 70);
      if (!firmwareLine.empty()) dc.DrawText(firmwareLine, 232, 85);
    });
  }

  layout_Banner* banner = nullptr;
  layout_Banner::WebOpener previous;
  std::vector<wxString> opened;
};

TEST_F(BannerTest, DeviceLinesAppearEachOnItsOwn) {
  struct Case {
    const char* model;
    const char* firmware;
    const char* modelLine;
    const char* firmwareLine;
  };
  // Every combination of an empty and a set model and firmware. An empty text leaves its whole
  // line, label included, out.
  const Case cases[] = {
      {"", "", "", ""},  // right after start-up: version and address only
      {"TM5073", "V2.31 2024-05-10", "Model TM5073", "Firmware Version V2.31 2024-05-10"},
      {"TM5073", "", "Model TM5073", ""},
      {"", "V2.31", "", "Firmware Version V2.31"},  // 15 pixels below the missing line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + "/" + c.firmware);
    banner->m_modelText = c.model;
    banner->m_firmwareText = c.firmware;
    // Zero differing pixels between the banner and the reference image.
    EXPECT_EQ(layout_test::Differences(Render(*banner), Expected(c.modelLine, c.firmwareLine)),
              0);
  }
}

TEST_F(BannerTest, TextIsWhiteOverThePicture) {
  banner->m_modelText = "TM5073";
  banner->m_firmwareText = "V2.31";
  const wxImage drawn = Render(*banner);
  for (const wxRect& line : {wxRect(32, 70, 120, 15), wxRect(32, 85, 150, 15),
                             wxRect(232, 70, 90, 15), wxRect(232, 85, 150, 15)}) {
    // More than 20 pixels in each line's box must lie within 30 of white.
    EXPECT_GT(layout_test::CountNear(drawn, line, *wxWHITE, 30), 20) << line.x << "," << line.y;
  }
}

TEST_F(BannerTest, ReleaseOpensTheAddressOncePerRelease) {
  // Only the two releases open the address; the last press, with no release after it, opens
  // nothing.
  Mouse(*banner, wxEVT_LEFT_DOWN, wxPoint(300, 50));
  Mouse(*banner, wxEVT_LEFT_UP, wxPoint(300, 50));
  Mouse(*banner, wxEVT_LEFT_UP, wxPoint(600, 10));  // no press on the banner needed
  Mouse(*banner, wxEVT_LEFT_DOWN, wxPoint(300, 50));
  EXPECT_EQ(opened, (std::vector<wxString>{"https://www.tolvi.example/",
                                           "https://www.tolvi.example/"}));
}

TEST_F(BannerTest, OnlyWebAddressesAreOpened) {
  // None of these addresses is opened; only an address with an http scheme and a host passes.
  for (const char* address : {"", "file:///etc/passwd", "javascript:alert(1)", "www.tolvi.example",
                              "http://", "http://a b"}) {
    SCOPED_TRACE(address);
    banner->m_webAddress = address;
    Mouse(*banner, wxEVT_LEFT_UP, wxPoint(300, 50));
  }
  EXPECT_TRUE(opened.empty());
  banner->m_webAddress = "http://tolvi.example";
  Mouse(*banner, wxEVT_LEFT_UP, wxPoint(300, 50));
  EXPECT_EQ(opened, std::vector<wxString>{"http://tolvi.example"});
}

TEST_F(BannerTest, PressOnBannerReleasedOutsideOpensNothing) {
  Mouse(*banner, wxEVT_LEFT_DOWN, wxPoint(300, 50));
  // The release at y 400 is below the banner's 120-pixel height, so nothing opens.
  Mouse(*banner, wxEVT_LEFT_UP, wxPoint(300, 400));
  EXPECT_TRUE(opened.empty());
}

TEST_F(BannerTest, PressElsewhereReleasedOverBannerOpens) {
  Mouse(*owner, wxEVT_LEFT_DOWN, wxPoint(300, 400));
  // The release position is in the owner's coordinates, offset by the banner's position.
  Mouse(*owner, wxEVT_LEFT_UP, banner->GetPosition() + wxPoint(300, 50));
  EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
