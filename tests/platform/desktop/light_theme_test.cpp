// Under a dark theme the program's windows keep the light look their fixed
// light backgrounds were drawn for: dark text, light unchosen radio buttons
// and light boxes, whichever way the desktop asks for the dark style; back
// on a light theme nothing is laid over it.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/desktop/light_theme.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/pixel_measure.h"

namespace {

using test_support::Contrast;
using test_support::Luminance;

// What GTK draws of the widget, offscreen, as luminances; -1 where it draws
// nothing.
struct Drawn {
  int width = 0;
  int height = 0;
  std::vector<double> luminance;
  double At(int x, int y) const { return luminance[static_cast<size_t>(y * width + x)]; }
};

Drawn Draw(wxWindow& control) {
  const test_support::OffscreenPixels pixels = test_support::DrawOffscreen(control);
  Drawn drawn;
  drawn.width = pixels.width;
  drawn.height = pixels.height;
  for (int y = 0; y < drawn.height; ++y) {
    for (int x = 0; x < drawn.width; ++x) {
      const unsigned char* p = &pixels.bytes[static_cast<size_t>(y * pixels.stride + 4 * x)];
      const double alpha = p[3] / 255.0;  // B, G, R, A, premultiplied
      drawn.luminance.push_back(alpha < 0.99 ? -1.0
                                             : Luminance(p[2] / 255.0, p[1] / 255.0, p[0] / 255.0));
    }
  }
  return drawn;
}

// The inside of a radio button's mark, between the chosen mark's dot and its
// rim: the mean luminance of the ring there, in what it draws at its left end.
double MarkFill(wxRadioButton& radio) {
  const Drawn drawn = Draw(radio);
  int left = drawn.width, right = -1, top = drawn.height, bottom = -1;
  for (int y = 0; y < drawn.height; ++y) {
    for (int x = 0; x < std::min(drawn.width, drawn.height); ++x) {
      if (drawn.At(x, y) < 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return -1.0;
  return test_support::RingFill(left, right, top, bottom,
                                [&](int x, int y) { return drawn.At(x, y); });
}

double TextLuminance(wxWindow& window) {
  GdkRGBA colour;
  gtk_style_context_get_color(gtk_widget_get_style_context(window.GetHandle()),
                              GTK_STATE_FLAG_NORMAL, &colour);
  return Luminance(colour.red, colour.green, colour.blue);
}

GtkSettings* Settings() { return gtk_settings_get_default(); }

void SetThemeName(const char* name) { g_object_set(Settings(), "gtk-theme-name", name, nullptr); }

// GTK reads GTK_THEME whenever it loads the theme: when the name is set.
void ForceTheme(const char* forced) {
  if (forced != nullptr) {
    setenv("GTK_THEME", forced, 1);
  } else {
    unsetenv("GTK_THEME");
  }
  g_object_notify(G_OBJECT(Settings()), "gtk-theme-name");
}

// A dark theme folder of the scratch data folder the test's ctest entry
// gives (tests/platform/desktop/CMakeLists.txt); the toolkit looks there only
// for a folder it was given when it started.
bool HasScratchTheme(const char* name) {
  const char* data = std::getenv("XDG_DATA_HOME");
  return data != nullptr &&
         std::filesystem::exists(std::filesystem::path(data) / "themes" / name / "gtk-3.0/gtk.css");
}

class LightThemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "light", wxDefaultPosition, wxSize(300, 200));
    auto* page = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
    page->SetBackgroundColour(*wxWHITE);
    label = new wxStaticText(page, wxID_ANY, "Resolution", wxPoint(10, 10));
    chosen = new wxRadioButton(page, wxID_ANY, "A", wxPoint(10, 40), wxSize(120, 24), wxRB_GROUP);
    unchosen = new wxRadioButton(page, wxID_ANY, "B", wxPoint(10, 70), wxSize(120, 24));
    box = new wxTextCtrl(page, wxID_ANY, "20", wxPoint(10, 100), wxSize(120, 30));
    chosen->SetValue(true);
    // A new style takes effect at once, not through a transition.
    g_object_get(Settings(), "gtk-enable-animations", &m_animations, nullptr);
    g_object_set(Settings(), "gtk-enable-animations", FALSE, nullptr);
    frame->Show();
    ASSERT_TRUE(test_support::PumpUntil([&] {
      return box->IsShownOnScreen() && gtk_widget_get_allocated_width(box->GetHandle()) > 1;
    }));
  }
  void TearDown() override {
    g_object_set(Settings(), "gtk-enable-animations", m_animations, nullptr);
    unsetenv("GTK_THEME");
    g_object_set(Settings(), "gtk-application-prefer-dark-theme", FALSE, "gtk-theme-name",
                 "Adwaita", nullptr);
    EXPECT_FALSE(WindowsAreKeptLight());
    frame->Destroy();
    test_support::Pump();
  }

  // Once GTK has drawn the window again, its styles are the new ones.
  void Redrawn() { EXPECT_TRUE(test_support::Redraw(*frame)); }

  // Dark text on the white page, a hollow unchosen mark, a filled chosen
  // one, and a light box.
  void ExpectLight() {
    EXPECT_GE(Contrast(TextLuminance(*label), 1.0), 4.5);
    EXPECT_GT(MarkFill(*unchosen), 0.8) << "the unchosen mark looks chosen";
    EXPECT_LT(MarkFill(*chosen), 0.5) << "the chosen mark is not filled";
    const Drawn drawn = Draw(*box);
    EXPECT_GT(drawn.At(drawn.width / 2, drawn.height - 4), 0.8) << "a dark box on the page";
  }

  wxFrame* frame = nullptr;
  wxStaticText* label = nullptr;
  wxRadioButton* chosen = nullptr;
  wxRadioButton* unchosen = nullptr;
  wxTextCtrl* box = nullptr;

 private:
  gboolean m_animations = TRUE;
};

TEST_F(LightThemeTest, ALightThemeIsLeftAsItIs) {
  ASSERT_FALSE(WindowsAreKeptLight());
  ExpectLight();
  SetThemeName("HighContrast");
  Redrawn();
  EXPECT_FALSE(WindowsAreKeptLight());
  ExpectLight();
}

TEST_F(LightThemeTest, EveryWayToTheDarkStyleKeepsTheWindowsLight) {
  struct Way {
    const char* what;
    const char* scratchTheme;  // needs this theme folder, or nullptr
    std::function<void()> apply;
  };
  const Way ways[] = {
      {"the desktop prefers the dark variant", nullptr,
       [] { g_object_set(Settings(), "gtk-application-prefer-dark-theme", TRUE, nullptr); }},
      {"GTK_THEME names the dark variant", nullptr, [] { ForceTheme("Adwaita:dark"); }},
      {"a dark theme with a light one of its family", nullptr,
       [] { SetThemeName("HighContrastInverse"); }},
      {"the theme Adwaita-dark, as GNOME's dark style sets it", "Adwaita-dark",
       [] { SetThemeName("Adwaita-dark"); }},
      {"a dark theme with no light one", "KemrithNight", [] { SetThemeName("KemrithNight"); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    if (way.scratchTheme != nullptr && !HasScratchTheme(way.scratchTheme)) {
      std::printf("left out, no scratch theme folder: %s\n", way.what);
      continue;
    }
    way.apply();
    Redrawn();
    EXPECT_TRUE(WindowsAreKeptLight());
    ExpectLight();

    // Back to the light theme: nothing is laid over it any more.
    ForceTheme(nullptr);
    g_object_set(Settings(), "gtk-application-prefer-dark-theme", FALSE, "gtk-theme-name",
                 "Adwaita", nullptr);
    Redrawn();
    EXPECT_FALSE(WindowsAreKeptLight());
    ExpectLight();
  }
}

}  // namespace
