// What a user can read, in each of the five languages, in the real main
// window: the settings pages scroll in whole rows; the sync row's texts keep
// one size from page to page; and on every page, and in the schedule
// editor's three layouts and the task editor, as the screen shows them:
// every text stands out from what it is drawn on by at least 4.5 : 1,
// chosen and unchosen marks read as such, lists and pickers are light boxes
// on the light page, Chinese glyphs are at least 10 pixels high where their
// place holds them, and no title is smaller than the texts of its page; the
// status text (in every state), the sync link and the task editor's check
// box labels stand centred on their places, and the schedule editor's
// legend entries share one size and keep their ink inside the legend.
//
// The binary runs under the light and the dark theme variant, at text
// scales 1 and 1.25 (tests/app/CMakeLists.txt). The run at 1 writes every
// text's glyph height to KEMRITH_TEXT_SIZES_OUT; the run at 1.25 compares
// with the file KEMRITH_TEXT_SIZES_AT_SCALE_1 names: no text smaller.
// Screenshots: <build>/screenshots/read_<variant>_<language>_<what>.png.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combo.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "layout/img.h"
#include "layout/page.h"
#include "layout/scrolled_panel.h"
#include "layout/status.h"
#include "layout/tab.h"
#include "layout/text_fit.h"
#include "pages/app_page_time.h"
#include "pages/option_group.h"
#include "pages/page_factory.h"
#include "pages/table_pages.h"
#include "platform/desktop/pickers.h"
#include "schedule/task_config_dialog.h"
#include "tests/app/app_fixture.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/ink_measure.h"
#include "tests/support/pixel_measure.h"

namespace {

using app_test::MainWindowTest;

const char* const kLanguages[] = {"en_US", "de_DE", "fr_FR", "zh_CN", "zh_TW"};

constexpr double kLeastContrast = 4.5;     // against what a text is drawn on
constexpr int kLeastWideGlyphHeight = 10;  // a line of Chinese glyphs, in pixels of ink

using test_support::Contrast;
using test_support::Measure;
using test_support::Measured;

// A pixel's luminance.
double Luminance(unsigned char r, unsigned char g, unsigned char b) {
  return test_support::PixelLuminance(r, g, b);
}

bool HasWideGlyphs(const wxString& text) {
  for (const wxUniChar c : text)
    if (c.GetValue() >= 0x2E80 && c.GetValue() <= 0x9FFF) return true;
  return false;
}

// The middle of a radio button's or check box's mark, between a chosen
// radio's dot and the rim: its luminance, in the window's place.
double MarkFill(const wxImage& shot, wxRect place) {
  const Measured around = Measure(shot, place);
  auto ink = [&](int x, int y) {
    return Contrast(Luminance(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)),
                    around.ground) >= 1.2;
  };
  // The mark: the first columns with ink from the left, up to a clear one.
  int left = -1, right = -1, top = place.GetBottom(), bottom = place.y;
  for (int x = place.x; x <= place.GetRight(); ++x) {
    bool any = false;
    for (int y = place.y; y <= place.GetBottom(); ++y) {
      if (!ink(x, y)) continue;
      any = true;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
    if (any && left < 0) left = x;
    if (any) right = x;
    if (!any && left >= 0) break;
  }
  if (left < 0 || right <= left) return -1;
  return test_support::RingFill(left, right, top, bottom, [&](int x, int y) {
    return Luminance(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y));
  });
}

// The extremes a run found, for its log.
struct Summary {
  double leastContrast = 100;
  std::string leastContrastAt;
  double leastDisabled = 100;  // the greys of disabled texts, for the log
  int leastWide = 1000;
  std::string leastWideAt;
  int texts = 0;
  double widestOffset = 0;  // of a text's ink from its place's middle
  std::string widestOffsetAt;
};

constexpr double kMostOffCentre = 1.0;  // pixels

// The middle of a text's ink within a pixel of the middle of its place's:
// `place` holds what the text is centred on (a picture's mark, a check
// box), `text` the text, over all the height its ink may take; both are
// rectangles of the shot.
void ExpectCentred(const std::string& what, const wxImage& shot, wxRect place, wxRect text,
                   Summary& summary) {
  const Measured mark = Measure(shot, place);
  const Measured ink = Measure(shot, text);
  ASSERT_TRUE(mark.HasInk()) << what << ": nothing to centre on";
  ASSERT_TRUE(ink.HasInk()) << what << ": no ink";
  const double offset = ink.InkCentre() - mark.InkCentre();
  EXPECT_LE(std::abs(offset), kMostOffCentre)
      << what << ": ink on rows " << ink.top << " to " << ink.bottom << ", its place's "
      << mark.top << " to " << mark.bottom;
  if (std::abs(offset) > std::abs(summary.widestOffset)) {
    summary.widestOffset = offset;
    summary.widestOffsetAt = what;
  }
}

// A text an owner-drawn picture draws from x over `width`, centred on what
// the picture draws at the columns of `place` (over its whole height): the
// status panel's pill, the sync button's icon. As the picture is drawn now.
void ExpectCentredOnPicture(const std::string& what, wxWindow& picture, wxRect place, int x,
                            int width, Summary& summary) {
  test_support::Redraw(picture);
  const wxImage shot = test_support::ScreenPixels(picture);
  ASSERT_TRUE(shot.IsOk()) << what;
  const int height = shot.GetHeight();
  place.y = 0;
  place.height = height;
  ExpectCentred(what, shot, place, wxRect(x, 0, width, height), summary);
}

// Glyph heights by text, as one run measured them and another compares.
using Sizes = std::map<std::string, int>;

Sizes ReadSizes(const std::string& path) {
  Sizes sizes;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.rfind('\t');
    if (tab != std::string::npos) sizes[line.substr(0, tab)] = std::stoi(line.substr(tab + 1));
  }
  return sizes;
}

// <dir>/<language>.sizes of the environment's folder, or "" without one.
std::string SizesFile(const char* variable, const char* language) {
  const char* dir = std::getenv(variable);
  return dir != nullptr ? std::string(dir) + "/" + language + ".sizes" : std::string();
}

// The variant's name in screenshot names: the theme and the text scale.
std::string Variant() {
  const char* theme = std::getenv("GTK_THEME");
  const char* scale = std::getenv("GDK_DPI_SCALE");
  std::string name = theme != nullptr ? std::string(theme) : "light";
  for (char& c : name)
    if (c == ':') c = '_';
  return name + (scale != nullptr ? std::string("_dpi") + scale : "");
}

// Everything that is read on one screen of a window: each text measured
// once, where it is first seen whole.
class Reader {
 public:
  Reader(const std::string& what, Sizes& sizes, Summary& summary)
      : m_what(what), m_sizes(sizes), m_summary(summary) {}

  // The texts of `root` and its children that the shot shows whole inside
  // `visible` (screen coordinates); `origin` is the shot's top-left corner.
  void ReadWindows(wxWindow& root, const wxImage& shot, wxPoint origin, const wxRect& visible) {
    for (wxWindow* child : root.GetChildren()) {
      if (!child->IsShown() || child->IsTopLevel()) continue;
      const wxRect screen = child->GetScreenRect();
      if (visible.Contains(screen)) Read(*child, shot, wxRect(screen.GetTopLeft() - origin, screen.GetSize()));
      if (!child->GetChildren().empty() && dynamic_cast<wxComboCtrl*>(child) == nullptr &&
          dynamic_cast<TimePicker*>(child) == nullptr) {
        ReadWindows(*child, shot, origin, visible);
      }
    }
  }

  // A text an owner-drawn panel draws at `place` (in the shot) in `font`.
  void ReadDrawn(const wxString& text, const wxFont& font, const wxImage& shot, wxRect place) {
    ReadText("drawn", text, font, std::nullopt, shot, place, true);
  }

  // Titles never smaller than the texts below them.
  void ExpectTitlesNotSmaller() const {
    if (m_titles.empty() || m_texts.empty()) return;
    const double title = *std::min_element(m_titles.begin(), m_titles.end());
    const double text = *std::max_element(m_texts.begin(), m_texts.end());
    EXPECT_GE(title, text) << m_what << ": a title at " << title << " points, a text at " << text;
  }

 private:
  void Read(wxWindow& window, const wxImage& shot, wxRect place) {
    if (auto* button = dynamic_cast<layout_ImgButton*>(&window)) {
      const wxSize extent = layout_text::TextExtent(button->m_label, button->m_font);
      ReadDrawn(button->m_label, button->m_font, shot,
                wxRect(place.GetTopLeft() + button->m_labelPos, extent));
    } else if (auto* text = dynamic_cast<wxStaticText*>(&window)) {
      const bool title = text->GetFont().GetWeight() == wxFONTWEIGHT_BOLD;
      ReadText("text", text->GetLabel(), text->GetFont(), title ? TitleRole() : PageRole(), shot,
               place, text->IsEnabled());
      (title ? m_titles : m_texts).push_back(text->GetFont().GetFractionalPointSize());
    } else if (auto* radio = dynamic_cast<wxRadioButton*>(&window)) {
      ReadMark(*radio, radio->GetValue(), shot, place);
      if (!radio->GetLabel().empty()) {
        ReadLabelled("radio", *radio, shot, place);
        m_titles.push_back(radio->GetFont().GetFractionalPointSize());
      }
    } else if (auto* box = dynamic_cast<wxCheckBox*>(&window)) {
      ReadMark(*box, box->GetValue(), shot, place);
      if (!box->GetLabel().empty()) ReadLabelled("check box", *box, shot, place);
    } else if (auto* link = dynamic_cast<wxGenericHyperlinkCtrl*>(&window)) {
      ReadText("link", link->GetLabel(), link->GetFont(),
               layout_text::LayoutFont(layout_text::kDesignPoints + 1), shot, place,
               link->IsEnabled());
    } else if (auto* button = dynamic_cast<wxButton*>(&window)) {
      ReadText("button", button->GetLabel(), button->GetFont(), PageRole(), shot,
               place.Deflate(3, 3), button->IsEnabled());
    } else if (dynamic_cast<wxComboBox*>(&window) != nullptr ||
               dynamic_cast<wxComboCtrl*>(&window) != nullptr) {
      ReadBox(window, shot, place);
    } else if (auto* picker = dynamic_cast<TimePicker*>(&window)) {
      for (wxWindow* part : picker->GetChildren()) {
        if (dynamic_cast<wxTextCtrl*>(part) == nullptr) continue;
        const wxRect screen = part->GetScreenRect();
        ReadBox(*part, shot, wxRect(screen.GetTopLeft() - (window.GetScreenPosition() - place.GetTopLeft()),
                                    screen.GetSize()));
      }
    }
  }

  // A list's or picker's box: light on the light page, its text readable.
  void ReadBox(wxWindow& box, const wxImage& shot, wxRect place) {
    wxString value;
    if (auto* list = dynamic_cast<wxComboBox*>(&box)) value = list->GetValue();
    if (auto* combo = dynamic_cast<wxComboCtrl*>(&box)) value = combo->GetValue();
    if (auto* text = dynamic_cast<wxTextCtrl*>(&box)) value = text->GetValue();
    // The text's part: inside the frame, left of a drop-down button.
    const bool dropDown = dynamic_cast<wxTextCtrl*>(&box) == nullptr;
    wxRect inside = place.Deflate(3, 3);
    if (dropDown) inside.width = std::max(1, inside.width - place.height - 4);
    const Measured m = Measure(shot, inside);
    EXPECT_GE(m.ground, 0.6) << m_what << ": a dark box, \"" << value << "\"";
    ReadText("box", value, box.GetFont(), PageRole(), shot, inside, box.IsEnabled());
  }

  // The text right of a radio button's or check box's mark.
  void ReadLabelled(const char* kind, wxControl& control, const wxImage& shot, wxRect place) {
    const int mark = std::min(place.width, std::max(place.height, 24));
    place.x += mark;
    place.width -= mark;
    const bool title = control.GetFont().GetWeight() == wxFONTWEIGHT_BOLD;
    ReadText(kind, control.GetLabel(), control.GetFont(), title ? TitleRole() : PageRole(), shot,
             place, control.IsEnabled());
  }

  // A chosen mark is filled, an unchosen one hollow, on the light page.
  void ReadMark(wxWindow& control, bool chosen, const wxImage& shot, wxRect place) {
    if (!control.IsEnabled()) return;
    const double fill = MarkFill(shot, place);
    if (chosen) {
      EXPECT_LT(fill, 0.5) << m_what << ": a chosen mark that looks unchosen at " << place.x << ", " << place.y;
    } else {
      EXPECT_GT(fill, 0.8) << m_what << ": an unchosen mark that looks chosen at " << place.x << ", " << place.y;
    }
  }

  static wxFont PageRole() { return layout_text::LayoutFont(); }
  static wxFont TitleRole() { return layout_text::LayoutFont(layout_text::kDesignPoints + 1, true); }

  // `role`: the font of the text's role, before a Chinese text's size and
  // any fitting; none for a text drawn at the size it is given.
  void ReadText(const char* kind, const wxString& text, const wxFont& font,
                const std::optional<wxFont>& role, const wxImage& shot, wxRect place,
                bool enabled) {
    if (wxString(text).Trim().IsEmpty()) return;
    wxString oneLine = text;
    oneLine.Replace("\n", "\\n");  // a key per line of the sizes file
    const std::string key = m_what + "|" + kind + "|" + oneLine.utf8_string();
    if (!m_seen.insert(key).second) return;  // read already, where it was first seen whole
    const wxArrayString lines = wxSplit(text, '\n', '\0');
    const Measured m = Measure(shot, place, lines.size());
    std::ostringstream where;
    where << m_what << ": " << kind << " \"" << oneLine.utf8_string() << "\" at " << place.x << ", "
          << place.y;
    ++m_summary.texts;
    // Disabled texts stand in the greys their controls are given.
    if (enabled) {
      EXPECT_GE(m.contrast, kLeastContrast) << where.str();
      if (m.contrast < m_summary.leastContrast) {
        m_summary.leastContrast = m.contrast;
        m_summary.leastContrastAt = where.str();
      }
    } else {
      m_summary.leastDisabled = std::min(m_summary.leastDisabled, m.contrast);
    }
    m_sizes[key] = m.Tallest();
    if (!HasWideGlyphs(text)) return;
    // Every line of Chinese glyphs at least 10 pixels high, unless it was
    // drawn smaller to fit its place.
    const bool fitted = role.has_value() && font.GetFractionalPointSize() + 0.01 <
                                                layout_text::TextFont(*role, text).GetFractionalPointSize();
    for (size_t i = 0; i < m.lines.size(); ++i) {
      const bool wide = m.lines.size() == lines.size() ? HasWideGlyphs(lines[i]) : true;
      if (!wide) continue;
      if (fitted) {
        std::printf("fitted smaller to its place: %s, line %zu %d px\n", where.str().c_str(), i,
                    m.lines[i]);
        continue;
      }
      EXPECT_GE(m.lines[i], kLeastWideGlyphHeight) << where.str() << ", line " << i;
      if (m.lines[i] < m_summary.leastWide) {
        m_summary.leastWide = m.lines[i];
        m_summary.leastWideAt = where.str();
      }
    }
  }

  std::string m_what;
  Sizes& m_sizes;
  Summary& m_summary;
  std::set<std::string> m_seen;
  std::vector<double> m_titles;  // point sizes
  std::vector<double> m_texts;
};

// The schedule editor's legend entries (and its task text) at one size, as
// the strip's end allows, each one's ink inside the strip with a clear row
// below it.
void ExpectLegendEntriesAlike(wxWindow& editor, const wxImage& shot, const std::string& what) {
  const wxColour kLegendBackground(255, 255, 225);
  for (wxWindow* strip : editor.GetChildren()) {
    if (dynamic_cast<wxPanel*>(strip) == nullptr || strip->GetBackgroundColour() != kLegendBackground)
      continue;
    const wxRect inStrip(strip->GetScreenPosition() - editor.GetScreenPosition(), strip->GetSize());
    std::set<std::string> sizes;
    for (wxWindow* child : strip->GetChildren()) {
      auto* text = dynamic_cast<wxStaticText*>(child);
      if (text == nullptr || text->GetFont().GetWeight() == wxFONTWEIGHT_BOLD) continue;  // its title
      wxString label = text->GetLabel();
      label.Replace("\n", "\\n");
      sizes.insert(wxString::Format("%.3f", text->GetFont().GetFractionalPointSize()).utf8_string());
      const wxRect place = wxRect(text->GetPosition() + inStrip.GetTopLeft(), text->GetSize())
                               .Intersect(inStrip);
      const Measured ink = Measure(shot, place);
      EXPECT_LT(ink.bottom, inStrip.GetBottom()) << what << ": \"" << label << "\" runs to the edge";
      std::printf("%s: legend \"%s\" at %.3f points, ink on rows %d to %d of %d to %d\n",
                  what.c_str(), label.utf8_string().c_str(), text->GetFont().GetFractionalPointSize(),
                  ink.top, ink.bottom, inStrip.y, inStrip.GetBottom());
    }
    EXPECT_EQ(sizes.size(), 1u) << what << ": legend texts at " << testing::PrintToString(sizes);
  }
}

class ReadabilityTest : public MainWindowTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // What is looked at is what a change leaves, not a transition to it.
    g_object_get(gtk_settings_get_default(), "gtk-enable-animations", &m_animations, nullptr);
    g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, nullptr);
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    g_object_set(gtk_settings_get_default(), "gtk-enable-animations", m_animations, nullptr);
    wxTranslations::Set(nullptr);  // the next language loads its own catalog
  }

  // Shows page `id` as the current page, its content enabled.
  layout_Page* ShowEnabled(wxMainFrame& frame, int id) {
    frame.Tab(TAB_SETTINGS)->m_pageId = id;  // the "Settings" tab shows any model page
    frame.ShowPage(static_cast<PageId>(id));
    layout_Page* page = frame.Page(id);
    page->SetState(PAGE_STATE_CONNECTED);
    page->Show();
    layout_SyncButton& sync = *frame.SyncButton();
    EXPECT_TRUE(test_support::PumpUntil([&] {
      return sync.FittedLabel().text == page->m_syncLabel && sync.GetSize() == sync.GetMinSize();
    }));
    // Drawn where the row has put it, with the page's label.
    test_support::Redraw(sync);
    return page;
  }

 private:
  gboolean m_animations = TRUE;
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

// Every page with its content enabled (the date/time page in each of its
// two modes), at every scroll position, with the status panel, the sync
// button and the tabs around it; then the schedule editor in each layout and
// the task editor.
TEST_P(ReadabilityTest, EveryTextIsReadable) {
  // A run that ends early leaves no sizes of an earlier run behind.
  const std::string out = SizesFile("KEMRITH_TEXT_SIZES_OUT", GetParam());
  if (!out.empty()) std::filesystem::remove(out);
  wxMainFrame& frame = Open(SETTINGS_MODE_CUSTOM, GetParam());
  Sizes sizes;
  Summary summary;
  const std::string prefix = "read_" + Variant() + "_" + GetParam() + "_";
  auto readAround = [&](Reader& reader, const wxImage& shot) {
    const wxPoint origin = frame.GetScreenPosition();
    auto at = [&](wxWindow& panel, wxPoint pos, wxSize extent) {
      return wxRect(panel.GetScreenPosition() - origin + pos, extent);
    };
    const layout_text::FittedText status = frame.Status()->FittedText();
    reader.ReadDrawn(status.text, status.font, shot,
                     at(*frame.Status(), frame.Status()->TextAt(status), status.extent));
    const layout_text::FittedText label = frame.SyncButton()->FittedLabel();
    reader.ReadDrawn(label.text, label.font, shot,
                     at(*frame.SyncButton(), frame.SyncButton()->LabelAt(label), label.extent));
    for (int t = 0; t < TAB_COUNT; ++t) {
      layout_Tab& tab = *frame.Tab(t);
      const layout_text::FittedText shown = tab.FittedLabel();
      reader.ReadDrawn(shown.text, shown.font, shot,
                       at(tab, wxPoint(tab.m_labelPos.x - shown.extent.x / 2, tab.m_labelPos.y),
                          shown.extent));
    }
  };

  for (int id = 0; id < PAGE_COUNT; ++id) {
    layout_Page* page = ShowEnabled(frame, id);
    {
      layout_SyncButton& sync = *frame.SyncButton();
      const layout_text::FittedText label = sync.FittedLabel();
      // On the icon left of the label.
      ExpectCentredOnPicture("page " + std::to_string(id) + ": sync link \"" +
                                 label.text.utf8_string() + "\"",
                             sync, wxRect(0, 0, sync.m_labelPos.x - 4, 0), sync.m_labelPos.x,
                             label.extent.x, summary);
      layout_Status& status = *frame.Status();
      for (int state = 0; state < kPageStateCount; ++state) {
        page->SetState(state);
        const layout_text::FittedText text = status.FittedText();
        if (text.text.empty()) continue;
        // On the pill's edges, between the state's mark and the text.
        ExpectCentredOnPicture("page " + std::to_string(id) + ": status \"" +
                                   text.text.utf8_string() + "\"",
                               status, wxRect(status.m_textPos.x - 8, 0, 6, 0),
                               status.m_textPos.x, text.extent.x, summary);
      }
      page->SetState(PAGE_STATE_CONNECTED);
    }
    auto* time = dynamic_cast<app_pageTime*>(page);
    for (int mode = 0; mode < (time != nullptr ? 2 : 1); ++mode) {
      if (time != nullptr) {
        (mode == 0 ? time->m_pcRadio : time->m_customRadio)->SetValue(true);
        time->UpdateDependents();
      }
      const std::string what = std::to_string(id) + (mode == 1 ? "_custom" : "");
      SCOPED_TRACE(GetParam() + std::string(" page ") + what);
      Reader reader("page " + what, sizes, summary);
      layout_ScolledPanel& panel = *page->m_content;
      for (int position = 0; position <= panel.MaxPosition(); ++position) {
        panel.Scroll(0, position);
        test_support::Redraw(frame);
        const wxImage shot = test_support::ScreenPixels(frame);
        ASSERT_TRUE(shot.IsOk());
        if (position == 0) {
          EXPECT_FALSE(test_support::SaveScreenPixels(shot, prefix + what).empty());
          readAround(reader, shot);
        }
        reader.ReadWindows(panel, shot, frame.GetScreenPosition(), panel.GetScreenRect());
      }
      panel.ScrollToTop();
      reader.ExpectTitlesNotSmaller();
    }
  }

  app_test::ForEachEditor(frame, [&](wxDialog& editor, const std::string& what) {
    SCOPED_TRACE(GetParam() + std::string(" ") + what);
    Reader reader(what, sizes, summary);
    const wxImage shot = test_support::ScreenPixels(editor);
    reader.ReadWindows(editor, shot, editor.GetScreenPosition(), editor.GetScreenRect());
    EXPECT_FALSE(test_support::SaveScreenPixels(shot, prefix + what).empty());
    auto inShot = [&](const wxWindow& window) {
      return wxRect(window.GetScreenPosition() - editor.GetScreenPosition(), window.GetSize());
    };
    if (auto* task = dynamic_cast<TaskConfigDialog*>(&editor)) {
      for (const TaskConfigDialog::TriggerOption& row : task->m_triggers) {
        ExpectCentred(what + ": check box label \"" + row.label->GetLabel().utf8_string() + "\"",
                      shot, inShot(*row.checkBox), inShot(*row.label), summary);
      }
    }
    ExpectLegendEntriesAlike(editor, shot, what);
  });

  std::printf("%s %s: %d texts; least contrast %.2f (%s); disabled ones down to %.2f",
              Variant().c_str(), GetParam(), summary.texts, summary.leastContrast,
              summary.leastContrastAt.c_str(), summary.leastDisabled);
  if (!summary.leastWideAt.empty())
    std::printf("; least Chinese line %d px (%s)", summary.leastWide, summary.leastWideAt.c_str());
  std::printf("; ink off its place's middle by up to %+.1f px (%s)\n", summary.widestOffset,
              summary.widestOffsetAt.c_str());

  // The run at text scale 1 leaves its sizes; the run at 1.25 finds none smaller.
  if (!out.empty()) {
    std::filesystem::create_directories(std::filesystem::path(out).parent_path());
    std::ofstream file(out);
    for (const auto& [key, height] : sizes) file << key << '\t' << height << '\n';
    EXPECT_TRUE(file.good()) << out;
  }
  if (const std::string reference = SizesFile("KEMRITH_TEXT_SIZES_AT_SCALE_1", GetParam());
      !reference.empty()) {
    const Sizes atOne = ReadSizes(reference);
    ASSERT_FALSE(atOne.empty()) << "no sizes of the run at text scale 1 in " << reference;
    int compared = 0;
    for (const auto& [key, height] : sizes) {
      const auto one = atOne.find(key);
      if (one == atOne.end()) continue;  // the clock's texts move on
      ++compared;
      EXPECT_GE(height, one->second) << key << ": smaller than at text scale 1";
    }
    EXPECT_GT(compared, static_cast<int>(atOne.size()) * 9 / 10);
  }
}

INSTANTIATE_TEST_SUITE_P(FiveLanguages, ReadabilityTest, ::testing::ValuesIn(kLanguages));

}  // namespace
