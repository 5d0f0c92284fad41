#pragma once
// A window whose children's size requests stay its own business: when a
// child asks for a new size (a label given a new text does, whether or not
// its size changes), the toolkit lays out this window's contents again, not
// the whole top-level window. On X11 every layout of a top-level window asks
// the server, synchronously, where it is and what the desktop's work area is.
// The window keeps the size it is given; a request larger than that still
// goes up to its parent.

class wxWindow;

void KeepResizesWithin(wxWindow& window);
