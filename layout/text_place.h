#pragma once
// Where a text stands on its place's height. A text drawn at its place's top
// sits where its font's line puts its glyphs: the fonts that carry Chinese
// glyphs add room above them that Latin fonts do not, so their glyphs came
// out low. A text is centred by its ink instead: the middle of its glyphs
// (and underline) on the middle of its place, in every font.

#include <wx/font.h>
#include <wx/string.h>

namespace layout_text {

// The top at which a text in `font` is drawn (or its window placed) so that
// its ink's middle is at `centre`, in pixels from the same origin: a place
// from y of height h has its centre at y + h / 2. A text without ink is
// centred by its line. Cached by text and font.
int CentredTop(const wxString& text, const wxFont& font, double centre);

}  // namespace layout_text
