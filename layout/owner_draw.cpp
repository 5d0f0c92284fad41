#include "layout/owner_draw.h"

#include <memory>

#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/dcclient.h>
#include <wx/event.h>
#include <wx/pen.h>
#include <wx/region.h>
#include <wx/window.h>

#include "layout/button_state.h"
#include "layout/text_fit.h"
#include "platform/desktop/keyboard_focus.h"

namespace layout_draw {

namespace {
// The desktop theme's text grey: it reads on the pictures' light grey and
// white in the light and the dark theme alike, which both draw them.
const wxColour kFocusMarkColour(46, 52, 54);
constexpr double kFocusMarkRadius = 3;
const wxSize kFocusMarkMargin{3, 2};  // between the label's extent and the mark
}  // namespace

void OnErase(wxWindow& window, wxEraseEvent& event, const std::function<void(wxDC&)>& draw) {
  wxDC* dc = event.GetDC();
  std::unique_ptr<wxClientDC> own;
  if (dc == nullptr) {
    own = std::make_unique<wxClientDC>(&window);
    own->SetClippingRegion(window.GetUpdateRegion().GetBox());
    dc = own.get();
  }
  // GTK hands over a context without a background brush: Clear() would
  // otherwise paint whatever the last user left in it.
  dc->SetBackground(wxBrush(window.GetBackgroundColour()));
  dc->Clear();
  dc->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  draw(*dc);
  if (own) own->DestroyClippingRegion();
  // Not skipped: the library's own erase must not paint over the picture.
}

wxFont GuiFont() { return layout_text::LayoutFont(); }

const wxBitmap& StatePicture(const LazyPicture pictures[3], int state) {
  switch (state) {
    case BUTTON_STATE_OVER:
      return pictures[1].Get();
    case BUTTON_STATE_DOWN:
      return pictures[2].Get();
    default:
      return pictures[0].Get();
  }
}

void SetState(wxWindow& window, int& state, int newState) {
  state = newState;
  window.Refresh();
}

bool InsideClient(const wxWindow& window, const wxPoint& position) {
  const wxSize size = window.GetClientSize();
  return position.x >= 0 && position.y >= 0 && position.x < size.x && position.y < size.y;
}

bool ShowsFocusMark(const wxWindow& window) {
  return wxWindow::FindFocus() == &window && FocusIsShownIn(window);
}

void MarkFocus(const wxWindow& window, wxDC& dc, const wxRect& label) {
  if (!ShowsFocusMark(window)) return;
  const wxRect mark = wxRect(label).Inflate(kFocusMarkMargin).Intersect(window.GetClientRect());
  if (mark.IsEmpty()) return;
  dc.SetPen(wxPen(kFocusMarkColour, 1, wxPENSTYLE_DOT));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRoundedRectangle(mark, kFocusMarkRadius);
}

wxSize FocusMarkRoom() { return kFocusMarkMargin; }

bool IsPressKey(const wxKeyEvent& event) {
  if (event.HasAnyModifiers()) return false;
  const int key = event.GetKeyCode();
  return key == WXK_SPACE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER;
}

bool PressedByKey(wxWindow& window, wxKeyEvent& event) {
  if (IsPressKey(event)) return true;
  if (FocusIsShownIn(window)) window.Refresh();
  event.Skip();
  return false;
}

}  // namespace layout_draw
