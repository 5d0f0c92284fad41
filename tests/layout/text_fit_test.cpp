// The one place where texts are fitted: the layout's font, the extent cache,
// line breaks where a place has the height for them, and smaller sizes.

#include <gtest/gtest.h>
#include <wx/settings.h>

#include "layout/text_fit.h"

namespace {

using layout_text::FitText;
using layout_text::LayoutFont;
using layout_text::TextExtent;
using layout_text::Wrap;

// The layout font keeps the desktop face but may drop below the desktop size, so that "Ag" is at
// most 13 pixels high; the quarter-point check below shows no larger step would still fit that
// height.
TEST(LayoutFont, DesktopFamilyAtTheDesignLineHeight) {
  const wxFont desktop = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  const wxFont font = LayoutFont();
  EXPECT_EQ(font.GetFaceName(), desktop.GetFaceName());
  EXPECT_LE(font.GetFractionalPointSize(), desktop.GetFractionalPointSize());
  EXPECT_LE(TextExtent("Ag", font).y, 13);
  // The next quarter point up would be taller than the design's line.
  wxFont larger = font;
  larger.SetFractionalPointSize(font.GetFractionalPointSize() + 0.25);
  // The step up is only required to be too tall while it stays within the desktop size; if the
  // layout font already is the desktop size, there is nothing larger to try.
  if (larger.GetFractionalPointSize() <= desktop.GetFractionalPointSize()) {
    EXPECT_GT(TextExtent("Ag", larger).y, 13);
  }
  // Design sizes scale with it; bold and underline as asked.
  const wxFont title = LayoutFont(layout_text::kDesignPoints + 1, true, true);
  // One design point above the default gives a larger real size, so design sizes keep their order
  // after scaling.
  EXPECT_GT(title.GetFractionalPointSize(), font.GetFractionalPointSize());
  EXPECT_EQ(title.GetWeight(), wxFONTWEIGHT_BOLD);
  EXPECT_TRUE(title.GetUnderlined());
}

// Each case gives a text, its room and whether line breaks are allowed. Blanks and hyphens are the
// only break points, and a kept "\n" stays.
TEST(FitText, AsItIsBrokenOrSmaller) {
  const wxFont font = LayoutFont();
  const wxSize one = TextExtent("Driving Recording", font);
  const int line = TextExtent("Driving", font).y;
  const struct {
    const char* what;
    const char* text;
    wxSize room;
    Wrap wrap;
    const char* expected;
    bool smaller;
  } cases[] = {
      {"fits", "Driving Recording", one, Wrap::kYes, "Driving Recording", false},
      {"broken at the blank", "Driving Recording", {one.x - 1, 3 * line}, Wrap::kYes,
       "Driving\nRecording", false},
      {"no breaks wanted", "Driving Recording", {one.x - 1, 3 * line}, Wrap::kNo,
       "Driving Recording", true},
      {"no height for a second line", "Driving Recording", {one.x - 1, line}, Wrap::kYes,
       "Driving Recording", true},
      {"after a hyphen", "Vibration-Trigger", {TextExtent("Vibration-", font).x, 3 * line},
       Wrap::kYes, "Vibration-\nTrigger", false},
      {"one word: smaller", "Innenbeleuchtung", {TextExtent("Innen", font).x * 2, 3 * line},
       Wrap::kYes, "Innenbeleuchtung", true},
      {"kept breaks", "Auto Car-Startup\nRecord", TextExtent("Auto Car-Startup\nRecord", font),
       Wrap::kYes, "Auto Car-Startup\nRecord", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const layout_text::FittedText fitted = FitText(c.text, font, c.room, c.wrap);
    EXPECT_EQ(fitted.text, c.expected);
    // A smaller font means no allowed break could make the text fit. For example,
    // "Innenbeleuchtung" has no blank or hyphen to break at, so in twice the width of "Innen" it
    // can only shrink.
    EXPECT_EQ(fitted.font.GetFractionalPointSize() < font.GetFractionalPointSize(), c.smaller);
    EXPECT_TRUE(fitted.Fits(c.room)) << fitted.extent.x << " x " << fitted.extent.y;
    // The reported extent must be that of the returned text and font, not of the input.
    EXPECT_EQ(fitted.extent, TextExtent(fitted.text, fitted.font));
    // The same answer again, from the cache.
    EXPECT_EQ(FitText(c.text, font, c.room, c.wrap).text, fitted.text);
  }
}

TEST(FitFont, LargestSizeThatFitsInQuarterPoints) {
  const wxFont font = LayoutFont(12);
  // The room is three quarters of the 12-point width, by integer arithmetic; a width of 200 gives
  // 150. So the fitted size has to be smaller than 12 points.
  const int room = TextExtent("Einstellungen zum DVR senden", font).x * 3 / 4;
  const wxFont fitted = layout_text::FitFont(
      font, [&](const wxFont& f) { return TextExtent("Einstellungen zum DVR senden", f).x <= room; });
  EXPECT_LT(fitted.GetFractionalPointSize(), font.GetFractionalPointSize());
  EXPECT_LE(TextExtent("Einstellungen zum DVR senden", fitted).x, room);
  wxFont next = fitted;
  next.SetFractionalPointSize(fitted.GetFractionalPointSize() + 0.25);
  EXPECT_GT(TextExtent("Einstellungen zum DVR senden", next).x, room);
  // Nothing fits: the smallest size tried, half the font's own.
  const wxFont none = layout_text::FitFont(font, [](const wxFont&) { return false; });
  // The test never passes here, so FitFont gives up at about half the starting size, within a
  // quarter point.
  EXPECT_NEAR(none.GetFractionalPointSize(), font.GetFractionalPointSize() / 2, 0.25);
}

}  // namespace
