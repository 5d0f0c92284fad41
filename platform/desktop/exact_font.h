#pragma once
// wx 3.2 hands a window's font to GTK's own widgets in whole points: a
// label given 7.75 points is drawn at 7, and one given 6.4 (the layout's
// 8 points at a text scale of 1.25) at 6, smaller than the texts wx draws
// itself and than what was measured for it. After a window is given a font
// of a fractional size, this gives its widgets (and the widgets inside them)
// that very size, above what wx set.

class wxWindow;

void KeepFontSizeExact(wxWindow& window);
