#pragma once
// What the toolkit's text layout knows and wx does not tell.

class wxFont;
class wxString;

// The resolution texts are laid out at, in pixels per inch: the desktop's
// (96 on most screens) times its text scale (GDK_DPI_SCALE, the desktop's
// "large text").
double TextResolution();

// The height in pixels of the ink the text's glyphs leave in the font, from
// the top of the highest glyph to the bottom of the lowest, as GTK lays the
// text out; 0 for a text without ink.
int InkHeight(const wxFont& font, const wxString& text);

// The rows of pixels the text's glyphs cover at least half in some pixel,
// as GTK draws the text in its lines: the first from the top of the first
// line, and how many down to the last (0 for a text without ink). An
// underlined font's underline is ink too.
struct InkSpan {
  int top = 0;
  int height = 0;
};
InkSpan InkRows(const wxFont& font, const wxString& text);
