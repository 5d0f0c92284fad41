#pragma once
// Real key input through the X server (XTest), as a user types: it goes to
// the window that holds the focus, and GTK does with it what it does with a
// key (moves the focus for Tab, shows the focus marks from then on). One X
// server per test process keeps the input its own.

#include <wx/defs.h>
#include <wx/gdicmn.h>

class wxWindow;

namespace test_support {

// Presses and releases `key` with `modifiers`, then waits until the toolkit
// has handed over every key sent so far: what they cause at once is done
// (what a key leaves to the next repaint or idle time may not be yet).
// False when the key could not be sent.
bool Key(int key, int modifiers = wxMOD_NONE);

// Gives the top-level window the keyboard as a user does: a click with the
// real pointer at `spot` (in its client area: choose a place that does
// nothing), then waits until keys reach it. A window manager gives a window
// that opens the keyboard when a user's input opened it; one a test opens
// has none to show, and the window manager keeps the keyboard where it
// was. The window shows no focus mark afterwards, as before any key.
bool TakeKeyboard(wxWindow& topLevel, wxPoint spot);

// The window wx knows to hold the focus, or, where the focus is in a part
// wx does not know (a list's button, a picker's field), the wx window whose
// part it is. Null where no window of the program holds it.
wxWindow* FocusedWindow();

}  // namespace test_support
