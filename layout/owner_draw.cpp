#include "layout/owner_draw.h"

#include <memory>

#include <wx/brush.h>
#include <wx/dcclient.h>
#include <wx/event.h>
#include <wx/region.h>
#include <wx/window.h>

#include "layout/button_state.h"
#include "layout/text_fit.h"

namespace layout_draw {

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

}  // namespace layout_draw
