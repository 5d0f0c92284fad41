#pragma once
// The focus mark of the tool's own controls (the tabs, the sync button, the
// image buttons, the schedule link), read back from the screen: a dotted
// frame in the mark's dark grey, 3 pixels left and right of the label and 2
// above and below it, inside the control.

#include <ostream>

#include <wx/gdicmn.h>

class wxWindow;

namespace test_support {

// The mark's dots on each side of the frame around a label.
struct FocusMarkDots {
  int top = 0;
  int bottom = 0;
  int left = 0;
  int right = 0;
  int Total() const { return top + bottom + left + right; }
};

// What the screen shows of the frame around `label` (a rectangle in the
// window's client area) once the window has been drawn anew. A side that
// lies outside the window has no dots.
FocusMarkDots ReadFocusMark(wxWindow& window, const wxRect& label);

// Every side of the frame drawn, dotted: the mark goes all round the label,
// clear of it, inside the window.
bool MarksAllRound(const FocusMarkDots& dots, const wxRect& label);

inline std::ostream& operator<<(std::ostream& out, const FocusMarkDots& dots) {
  return out << "mark dots: top " << dots.top << ", bottom " << dots.bottom << ", left "
             << dots.left << ", right " << dots.right;
}

}  // namespace test_support
