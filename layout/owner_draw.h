#pragma once
// The one drawing path of the owner-drawn panels: they draw only in their
// erase-background handler, on the event's context or, when the event carries
// none, on a client context clipped to the update area.

#include <functional>

#include <wx/bitmap.h>
#include <wx/font.h>

#include "resources/pictures.h"

class wxDC;
class wxEraseEvent;
class wxWindow;

namespace layout_draw {

// Clears the context with the window's background colour, sets transparent
// text background, calls draw, and consumes the event.
void OnErase(wxWindow& window, wxEraseEvent& event, const std::function<void(wxDC&)>& draw);

// The panels' font: the system's default GUI font at the layout's size
// (layout/text_fit.h).
wxFont GuiFont();

// The picture of a three-state panel: over -> second, down -> third, any
// other state -> first.
const wxBitmap& StatePicture(const LazyPicture pictures[3], int state);

// The mouse handlers of the three-state panels: a new state, then a repaint.
void SetState(wxWindow& window, int& state, int newState);

// Whether a mouse event's position lies inside the window's client area. On
// X11 the pressed window gets the release wherever it happens.
bool InsideClient(const wxWindow& window, const wxPoint& position);

}  // namespace layout_draw
