#pragma once
// wx 3.2 hands a window's font to GTK's own widgets in whole points: a
// label given 7.75 points is drawn at 7, and one given 6.4 (the layout's
// 8 points at a text scale of 1.25) at 6, smaller than the texts wx draws
// itself and than what was measured for it. After a window is given a font
// of a fractional size, this gives its widgets (and the widgets inside them)
// that very size, above what wx set.

class wxFont;
class wxWindow;

void KeepFontSizeExact(wxWindow& window);

// Gives a label the font through one style sheet per font that all such
// labels share, instead of the sheet wx makes, parses and adds for each
// window given a font: for a page's texts that costs about as much as the
// texts themselves. The window's GetFont() answers the font, as after
// SetFont; a font with an underline or a line through it goes through wx.
void SetLabelFontShared(wxWindow& window, const wxFont& font);
