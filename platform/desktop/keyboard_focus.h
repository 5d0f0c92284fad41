#pragma once
// What GTK decides about the keyboard focus that wx does not tell.

class wxWindow;

// Whether the window's top-level window shows where the focus is. GTK shows
// it once the user has used the keyboard in that window, not before: its own
// controls draw their focus marks only then.
bool FocusIsShownIn(const wxWindow& window);

// Whether the control that holds the focus of the top-level window `top`
// (whether or not that window is the active one) can keep it: it is shown
// and takes input. False when no control of it holds the focus.
bool FocusCanStayIn(const wxWindow& top);

// Moves the focus into `container` as Tab (forward) or Shift+Tab from outside
// it would: to its first or last control that takes the focus from the
// keyboard (of a radio group, the chosen button). False when none takes it.
bool FocusInto(wxWindow& container, bool forward);
