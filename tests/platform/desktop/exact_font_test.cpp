// A label given its font through the shared style sheets is drawn exactly
// as one given it by wx and kept at its exact size, for every kind of font
// the pages use; fonts wx must handle itself still reach the label.

#include "platform/desktop/exact_font.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include "tests/support/gui_test_support.h"

namespace {

struct FontCase {
  const char* name;
  double points;
  bool bold;
  bool italic;
  bool underlined;
};

// Whole and fractional sizes (the layout's sizes at a text scale of 1.25
// are fractional), bold titles, and what goes through wx itself.
const FontCase kFonts[] = {
    {"page text", 8, false, false, false},     {"fractional", 6.4, false, false, false},
    {"quarter point", 7.75, false, false, false}, {"bold title", 9, true, false, false},
    {"bold fractional", 7.2, true, false, false}, {"italic", 8, false, true, false},
    {"underlined", 8, false, false, true},
};

class SharedFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_frame = new wxFrame(nullptr, wxID_ANY, "Fonts", wxDefaultPosition, wxSize(400, 200));
    m_panel = new wxPanel(m_frame);
    m_panel->SetBackgroundColour(*wxWHITE);
    m_frame->Show();
    test_support::Pump();
  }
  void TearDown() override {
    m_frame->Destroy();
    test_support::Pump();
  }

  wxStaticText* Label(const wxString& text, int y) {
    return new wxStaticText(m_panel, wxID_ANY, text, wxPoint(10, y), wxSize(360, 40),
                            wxST_NO_AUTORESIZE);
  }

  wxFrame* m_frame = nullptr;
  wxPanel* m_panel = nullptr;
};

TEST_F(SharedFontTest, ALabelIsDrawnAsWithItsOwnFont) {
  const wxString text = wxString::FromUTF8("Video Quality 640 x 480 \u6e05\u6670\u5ea6");
  for (const FontCase& c : kFonts) {
    SCOPED_TRACE(c.name);
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetFractionalPointSize(c.points);
    if (c.bold) font.SetWeight(wxFONTWEIGHT_BOLD);
    if (c.italic) font.SetStyle(wxFONTSTYLE_ITALIC);
    font.SetUnderlined(c.underlined);

    wxStaticText* own = Label(text, 10);
    own->SetFont(font);
    KeepFontSizeExact(*own);
    wxStaticText* shared = Label(text, 100);
    SetLabelFontShared(*shared, font);
    EXPECT_TRUE(shared->GetFont() == font);

    ASSERT_TRUE(test_support::Redraw(*m_frame));
    const test_support::OffscreenPixels a = test_support::DrawOffscreen(*own);
    const test_support::OffscreenPixels b = test_support::DrawOffscreen(*shared);
    ASSERT_GT(a.width, 0);
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    ASSERT_EQ(a.bytes.size(), b.bytes.size());
    EXPECT_EQ(std::memcmp(a.bytes.data(), b.bytes.data(), a.bytes.size()), 0)
        << "drawn otherwise than with wx's own font";
    own->Destroy();
    shared->Destroy();
  }
}

}  // namespace
