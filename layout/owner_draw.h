#pragma once
// The one drawing path of the owner-drawn panels: they draw only in their
// erase-background handler, on the event's context or, when the event carries
// none, on a client context clipped to the update area.

#include <functional>

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include "resources/pictures.h"

class wxDC;
class wxEraseEvent;
class wxKeyEvent;
class wxRect;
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

// The panels that take the focus (the tabs, the sync button, the image
// buttons) show it as GTK's own controls do: once the user has used the
// keyboard in the window, not when it merely opens.
bool ShowsFocusMark(const wxWindow& window);

// While ShowsFocusMark, the focus mark around the label the panel draws at
// `label`: a dotted frame with rounded corners, inside the panel, dark on the
// pictures' light ground in every theme, as GTK frames a focused link's text.
void MarkFocus(const wxWindow& window, wxDC& dc, const wxRect& label);

// The room the mark takes beyond the label on each side, its line included:
// a window keeps that much between its label and its edges for the mark to
// stand clear of the label, inside the window.
wxSize FocusMarkRoom();

// What presses a focused button: Space, Return or the keypad's Enter, with
// no modifier.
bool IsPressKey(const wxKeyEvent& event);

// A key that reached a focused panel: true when it presses the panel. Any
// other key goes on (Tab moves the focus), and the panel is drawn anew where
// the key has made GTK start showing the focus.
bool PressedByKey(wxWindow& window, wxKeyEvent& event);

}  // namespace layout_draw
