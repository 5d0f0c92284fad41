// The marks of ticked check boxes and chosen radio buttons: drawn from the
// built-in theme's PNGs while that theme is in use, as the theme's own rules
// draw them from its SVGs, to a level of 255; another theme keeps its rules.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/radiobut.h>

#include "platform/desktop/theme_marks.h"
#include "tests/support/gui_test_support.h"

namespace {

// What GTK draws of the control as it stands, offscreen.
std::vector<unsigned char> Pixels(wxWindow& control) {
  return test_support::DrawOffscreen(control).bytes;
}

// The largest difference of any channel of any pixel, in levels of 255.
int LevelsApart(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  if (a.size() != b.size()) return 255;
  int apart = 0;
  for (std::size_t i = 0; i < a.size(); ++i) apart = std::max(apart, std::abs(a[i] - b[i]));
  return apart;
}

std::string ThemeName() {
  gchar* name = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-theme-name", &name, nullptr);
  std::string result = name != nullptr ? name : "";
  g_free(name);
  return result;
}

void SetThemeName(const std::string& name) {
  g_object_set(gtk_settings_get_default(), "gtk-theme-name", name.c_str(), nullptr);
}

class ThemeMarksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "marks", wxDefaultPosition, wxSize(300, 200));
    chosen = new wxRadioButton(frame, wxID_ANY, "A", wxPoint(10, 10), wxSize(120, 24), wxRB_GROUP);
    other = new wxRadioButton(frame, wxID_ANY, "A", wxPoint(10, 40), wxSize(120, 24));
    ticked = new wxCheckBox(frame, wxID_ANY, "A", wxPoint(10, 70), wxSize(120, 24));
    undetermined = new wxCheckBox(frame, wxID_ANY, "A", wxPoint(10, 100), wxSize(120, 24),
                                  wxCHK_3STATE);
    chosen->SetValue(true);
    ticked->SetValue(true);
    undetermined->Set3StateValue(wxCHK_UNDETERMINED);
    frame->Show();
    ASSERT_TRUE(test_support::PumpUntil([&] {
      return undetermined->IsShownOnScreen() &&
             gtk_widget_get_allocated_width(undetermined->GetHandle()) > 1;
    }));
  }
  void TearDown() override {
    if (ThemeName() != m_theme) SetThemeName(m_theme);
    frame->Destroy();
    test_support::Pump();
  }

  std::vector<std::vector<unsigned char>> Marks() {
    return {Pixels(*chosen), Pixels(*ticked), Pixels(*undetermined)};
  }

  wxFrame* frame = nullptr;
  wxRadioButton* chosen = nullptr;
  wxRadioButton* other = nullptr;
  wxCheckBox* ticked = nullptr;
  wxCheckBox* undetermined = nullptr;

 private:
  std::string m_theme = ThemeName();
};

TEST_F(ThemeMarksTest, PngMarksMatchTheThemesOwnAndGiveWayToAnotherTheme) {
  ASSERT_EQ(ThemeName(), "Adwaita");
  ASSERT_TRUE(ThemeMarksComeFromPngs());
  const auto fromPngs = Marks();
  EXPECT_GT(LevelsApart(fromPngs[0], Pixels(*other)), 100) << "no mark is drawn";

  // An unknown name: GTK falls back to its built-in theme, drawn by the
  // theme's own rules, since the name is not that theme's.
  SetThemeName("KemrithNoSuchTheme");
  EXPECT_FALSE(ThemeMarksComeFromPngs());
  // Once GTK has drawn the window again, its styles are the new ones.
  ASSERT_TRUE(test_support::Redraw(*frame));
  const auto fromTheme = Marks();
  const char* names[] = {"chosen radio", "ticked check box", "undetermined check box"};
  // The recolouring of the two pictures rounds apart by a level at most.
  for (std::size_t i = 0; i < fromTheme.size(); ++i) {
    EXPECT_LE(LevelsApart(fromPngs[i], fromTheme[i]), 1) << names[i];
  }

  SetThemeName("Adwaita");
  EXPECT_TRUE(ThemeMarksComeFromPngs());
}

}  // namespace
