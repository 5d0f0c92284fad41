#include "tests/support/focus_mark.h"

#include <wx/image.h>

#include "tests/support/gui_test_support.h"

namespace test_support {

namespace {

const wxSize kMarkMargin(3, 2);

// The mark's dark grey, or its blend with the light ground where the
// dashes' ends are smoothed: a grey of the mark's faint blue, darker than
// any ground it is drawn on, and neither a label's black nor its colour.
bool IsMark(const wxImage& shot, int x, int y) {
  if (x < 0 || y < 0 || x >= shot.GetWidth() || y >= shot.GetHeight()) return false;
  const int r = shot.GetRed(x, y);
  const int g = shot.GetGreen(x, y);
  const int b = shot.GetBlue(x, y);
  const int tint = b - r;
  return b <= 176 && r <= g && g <= b && tint >= 3 && tint <= 20;
}

}  // namespace

FocusMarkDots ReadFocusMark(wxWindow& window, const wxRect& label) {
  Redraw(window);
  const wxImage shot = ScreenPixels(window);
  const wxRect frame = wxRect(label).Inflate(kMarkMargin);
  FocusMarkDots dots;
  for (int x = frame.x; x <= frame.GetRight(); ++x) {
    dots.top += IsMark(shot, x, frame.y);
    dots.bottom += IsMark(shot, x, frame.GetBottom());
  }
  for (int y = frame.y; y <= frame.GetBottom(); ++y) {
    dots.left += IsMark(shot, frame.x, y);
    dots.right += IsMark(shot, frame.GetRight(), y);
  }
  return dots;
}

bool MarksAllRound(const FocusMarkDots& dots, const wxRect& label) {
  const wxRect frame = wxRect(label).Inflate(kMarkMargin);
  // At least every fourth pixel: the dashes' smoothed ends, less what the
  // rounded corners take of each side.
  const int across = frame.width / 4;
  const int down = frame.height / 4;
  return dots.top >= across && dots.bottom >= across && dots.left >= down && dots.right >= down;
}

}  // namespace test_support
