// What a user can read in Setup's window, in each of its five languages: the
// language list and both buttons are light boxes on the light panel with
// readable texts, and while the installer runs its progress text stands out
// from the panel by at least 4.5 : 1; Chinese glyphs are at least 10 pixels
// high. The window is whole in one style whichever way the desktop asks
// for a dark one, and its read-only list draws no text caret.
//
// The SetupReadability tests run under the light and the dark theme variant
// and with the dark preference in GTK's settings file
// (tests/setup/CMakeLists.txt); SetupDarkStyles takes each way to a dark
// style in turn. Screenshots:
// <build>/screenshots/read_<variant>_setup_<language>[_installing].png and
// setup_dark_style_<way>.png.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filefn.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "platform/desktop/light_theme.h"
#include "setup/setup_app.h"
#include "setup/setup_command.h"
#include "setup/setup_frame.h"
#include "tests/setup/scratch_desktop.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/ink_measure.h"

namespace fs = std::filesystem;

namespace {

using test_support::Measure;
using test_support::Measured;

constexpr double kLeastContrast = 4.5;
constexpr double kLightGround = 0.6;       // a box's luminance on the light panel
constexpr int kLeastWideGlyphHeight = 10;  // a line of Chinese glyphs, in pixels of ink

// The list's selections by language, for the screenshots' names.
const char* const kLanguageCodes[kSetupLanguageCount] = {"en_US", "zh_TW", "zh_CN", "de_DE",
                                                         "fr_FR"};

bool HasWideGlyphs(const wxString& text) {
  for (const wxUniChar c : text)
    if (c.GetValue() >= 0x2E80 && c.GetValue() <= 0x9FFF) return true;
  return false;
}

// The theme variant in screenshot names.
std::string Variant() {
  const char* theme = std::getenv("GTK_THEME");
  const char* preferDark = std::getenv("KEMRITH_TEST_PREFER_DARK");
  if (theme == nullptr && preferDark != nullptr && *preferDark == '1') return "settings_ini_dark";
  std::string name = theme != nullptr ? std::string(theme) : "light";
  for (char& c : name)
    if (c == ':') c = '_';
  return name;
}

// `text` drawn at `place` of the shot stands out; its Chinese glyphs are
// tall enough.
void ExpectReadable(const std::string& what, const wxString& text, const wxImage& shot,
                    wxRect place) {
  const Measured m = Measure(shot, place, 1);
  std::printf("%s \"%s\": contrast %.2f on %.2f, ink %d px\n", what.c_str(),
              text.utf8_string().c_str(), m.contrast, m.ground, m.Tallest());
  EXPECT_GE(m.contrast, kLeastContrast) << what << " \"" << text << "\"";
  if (HasWideGlyphs(text)) {
    EXPECT_GE(m.Tallest(), kLeastWideGlyphHeight) << what << " \"" << text << "\"";
  }
}

// A part of `window` (in its own coordinates) in a shot of `frame`.
wxRect InShot(const wxWindow& frame, const wxWindow& window, wxRect part) {
  part.Offset(window.GetScreenPosition() - frame.GetScreenPosition());
  return part;
}

// A control's box: light, like the panel it stands on, its text readable.
// `inside`: the text's part of the box, in the shot.
void ExpectLightBox(const std::string& what, const wxString& text, const wxImage& shot,
                    wxRect inside) {
  const Measured m = Measure(shot, inside);
  EXPECT_GE(m.ground, kLightGround) << what << ": a dark box, \"" << text << "\"";
  ExpectReadable(what, text, shot, inside);
}

// The list (its text part, left of the drop-down button) and both buttons;
// the screenshot is <shotName>.png.
void ExpectChoosingReadable(wxMainFrame& frame, const std::string& what,
                            const std::string& shotName) {
  ASSERT_TRUE(test_support::Redraw(frame));
  const wxImage shot = test_support::ScreenPixels(frame);
  ASSERT_TRUE(shot.IsOk());
  EXPECT_FALSE(test_support::SaveScreenPixels(shot, shotName).empty());
  wxComboBox& list = *frame.GetLanguageList();
  const wxSize size = list.GetSize();
  ExpectLightBox(what + ": list", list.GetValue(), shot,
                 InShot(frame, list, wxRect(3, 3, size.x - size.y - 10, size.y - 6)));
  for (wxButton* button : {frame.GetOkButton(), frame.GetCancelButton()}) {
    const wxSize b = button->GetSize();
    ExpectLightBox(what + ": button", button->GetLabel(), shot,
                   InShot(frame, *button, wxRect(3, 3, b.x - 6, b.y - 6)));
  }
}

// While the installer runs, a timer (the run keeps the event loop going)
// hands the drawn window to `look`, then lets the fake installer end.
class DuringTheRun : public wxTimer {
 public:
  DuringTheRun(wxMainFrame& frame, std::function<void(wxMainFrame&)> look)
      : m_frame(frame), m_look(std::move(look)) {
    Start(10);
  }
  void Notify() override {
    const setup_test::ScratchDesktop& desktop = setup_test::Desktop();
    if (!fs::exists(desktop.record)) return;  // not started yet
    Stop();
    seen = true;
    m_look(m_frame);
    std::ofstream(desktop.release) << "done\n";
  }
  bool seen = false;

 private:
  wxMainFrame& m_frame;
  std::function<void(wxMainFrame&)> m_look;
};

class SetupReadability : public ::testing::Test {
 protected:
  void SetUp() override {
    m_work = setup_test::Desktop().root / "Readability";
    fs::create_directories(m_work);
    m_oldCwd = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(m_work.string()));
    // What is looked at is what a change leaves, not a transition to it; a
    // caret stays drawn.
    g_object_get(Settings(), "gtk-enable-animations", &m_animations, "gtk-cursor-blink", &m_blinks,
                 nullptr);
    g_object_set(Settings(), "gtk-enable-animations", FALSE, "gtk-cursor-blink", FALSE, nullptr);
    ClearRun();
  }
  void TearDown() override {
    g_object_set(Settings(), "gtk-enable-animations", m_animations, "gtk-cursor-blink", m_blinks,
                 nullptr);
    wxSetWorkingDirectory(m_oldCwd);
    ClearRun();
    std::error_code ec;
    fs::remove_all(m_work, ec);
  }

  static GtkSettings* Settings() { return gtk_settings_get_default(); }

  static void ClearRun() {
    fs::remove(setup_test::Desktop().record);
    fs::remove(setup_test::Desktop().release);
  }

  static wxWeakRef<wxMainFrame> OpenShown() {
    wxWeakRef<wxMainFrame> frame = MultiLangSetup::OpenMainWindow({});
    EXPECT_TRUE(test_support::PumpUntil([&] {
      wxComboBox* list = frame->GetLanguageList();
      return list->IsShownOnScreen() && gtk_widget_get_allocated_width(list->GetHandle()) > 1;
    }));
    return frame;
  }

  static bool Gone(const wxWeakRef<wxMainFrame>& frame) {
    return test_support::PumpUntil([&] { return !frame; });
  }

  static void Click(wxButton* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
  }

  fs::path m_work;
  wxString m_oldCwd;

 private:
  gboolean m_animations = TRUE;
  gboolean m_blinks = TRUE;
};

// Each language chosen in the list, then its installation: the list and
// buttons while choosing, the progress text while the installer runs (the
// window takes no input then, but its one text is not a disabled one).
TEST_F(SetupReadability, EveryTextIsReadable) {
  for (int language = 0; language < kSetupLanguageCount; ++language) {
    const std::string code = kLanguageCodes[language];
    SCOPED_TRACE(code);
    ClearRun();
    wxWeakRef<wxMainFrame> frame = OpenShown();
    ASSERT_TRUE(frame);
    frame->GetLanguageList()->SetSelection(language);
    ExpectChoosingReadable(*frame, code, "read_" + Variant() + "_setup_" + code);

    DuringTheRun watch(*frame, [&](wxMainFrame& shown) {
      ASSERT_TRUE(test_support::Redraw(shown));
      const wxImage shot = test_support::ScreenPixels(shown);
      ASSERT_TRUE(shot.IsOk());
      EXPECT_FALSE(
          test_support::SaveScreenPixels(shot, "read_" + Variant() + "_setup_" + code + "_installing")
              .empty());
      wxStaticText& text = *shown.GetProgressText();
      EXPECT_EQ(text.GetLabel(), wxString(kSetupLanguages[language].progressText));
      const Measured panel = Measure(shot, wxRect(wxPoint(0, 0), shot.GetSize()));
      EXPECT_GE(panel.ground, kLightGround) << "a dark window";
      ExpectReadable(code + ": progress", text.GetLabel(), shot,
                     InShot(shown, text, wxRect(wxPoint(0, 0), text.GetSize())));
    });
    Click(frame->GetOkButton());  // returns when the installer has ended
    EXPECT_TRUE(watch.seen);
    EXPECT_TRUE(Gone(frame));
  }
}

// GTK reads GTK_THEME whenever it loads the theme: when the name is set.
void ForceTheme(const char* forced) {
  if (forced != nullptr) {
    setenv("GTK_THEME", forced, 1);
  } else {
    unsetenv("GTK_THEME");
  }
  g_object_notify(G_OBJECT(gtk_settings_get_default()), "gtk-theme-name");
}

void SetThemeName(const char* name) {
  g_object_set(gtk_settings_get_default(), "gtk-theme-name", name, nullptr);
}

using SetupDarkStyles = SetupReadability;

// Whichever way the desktop asks for a dark style, and back: the list and
// the buttons stay light boxes with dark texts, like the panel they are on.
TEST_F(SetupDarkStyles, EveryWayToTheDarkStyleLeavesTheWindowWholeInOneStyle) {
  struct Way {
    const char* what;
    std::function<void()> apply;
  };
  const Way ways[] = {
      {"prefer_dark",  // what GTK's settings file or the desktop's preference sets
       [] { g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr); }},
      {"gtk_theme_dark_variant", [] { ForceTheme("Adwaita:dark"); }},
      {"high_contrast_inverse", [] { SetThemeName("HighContrastInverse"); }},
      {"adwaita_dark_folder", [] { SetThemeName("Adwaita-dark"); }},
      {"dark_folder_without_light_member", [] { SetThemeName("KemrithNight"); }},
  };
  wxWeakRef<wxMainFrame> frame = OpenShown();
  ASSERT_TRUE(frame);
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    way.apply();
    ExpectChoosingReadable(*frame, way.what, std::string("setup_dark_style_") + way.what);
    EXPECT_TRUE(WindowsAreKeptLight());
    ForceTheme(nullptr);
    g_object_set(Settings(), "gtk-application-prefer-dark-theme", FALSE, "gtk-theme-name",
                 "Adwaita", nullptr);
    ExpectChoosingReadable(*frame, way.what, "setup_dark_style_undone");
    EXPECT_FALSE(WindowsAreKeptLight());
  }
  frame->Destroy();
  EXPECT_TRUE(Gone(frame));
}

// The pixels of the list's text part (left of its drop-down button) that
// differ between two shots of the window.
int ChangedInTextPart(const wxMainFrame& frame, const wxImage& a, const wxImage& b) {
  const wxComboBox& list = *frame.GetLanguageList();
  const wxRect part = InShot(frame, list, wxRect(0, 0, list.GetSize().x - list.GetSize().y - 4,
                                                 list.GetSize().y));
  int changed = 0;
  for (int y = part.y; y <= part.GetBottom(); ++y)
    for (int x = part.x; x <= part.GetRight(); ++x)
      if (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
          a.GetBlue(x, y) != b.GetBlue(x, y))
        ++changed;
  return changed;
}

// The list the user cannot type into shows no text caret and no focused
// entry's frame, neither as the window opens nor when the Tab key reaches
// it; its choice still follows the arrow keys.
TEST_F(SetupReadability, TheListShowsNoTextCaret) {
  wxWeakRef<wxMainFrame> frame = OpenShown();
  ASSERT_TRUE(frame);
  auto shot = [&] {
    EXPECT_TRUE(test_support::Redraw(*frame));
    return test_support::ScreenPixels(*frame);
  };
  const wxImage opened = shot();
  GtkWidget* list = frame->GetLanguageList()->GetHandle();
  GtkWindow* top = GTK_WINDOW(frame->GetHandle());
  auto focusInList = [&] {
    GtkWidget* focus = gtk_window_get_focus(top);
    return focus != nullptr && (focus == list || gtk_widget_is_ancestor(focus, list));
  };
  frame->GetCancelButton()->SetFocus();
  ASSERT_TRUE(test_support::PumpUntil([&] { return !focusInList(); }));
  const wxImage elsewhere = shot();
  EXPECT_FALSE(test_support::SaveScreenPixels(opened, "setup_list_as_opened").empty());
  EXPECT_EQ(ChangedInTextPart(*frame, opened, elsewhere), 0) << "the list looks focused as opened";

  gtk_widget_child_focus(list, GTK_DIR_TAB_FORWARD);
  ASSERT_TRUE(test_support::PumpUntil(focusInList));
  const wxImage tabbed = shot();
  EXPECT_FALSE(test_support::SaveScreenPixels(tabbed, "setup_list_tabbed").empty());
  EXPECT_EQ(ChangedInTextPart(*frame, tabbed, elsewhere), 0) << "a caret in the read-only list";

  wxUIActionSimulator keys;
  keys.Char(WXK_DOWN);
  EXPECT_TRUE(test_support::PumpUntil([&] { return frame->GetLanguageList()->GetSelection() == 1; }));
  frame->Destroy();
  EXPECT_TRUE(Gone(frame));
}

}  // namespace
