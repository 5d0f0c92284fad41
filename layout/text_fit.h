#pragma once
// Text that fits its place. The windows' geometry is a fixed pixel layout
// drawn for a dialog font of 8 points whose lines are 13 pixels high; the
// desktop's font (DejaVu Sans 10, Cantarell 11, larger still with a text
// scale) runs over it. So every text is drawn in the desktop's family at the
// size the layout was drawn for, and a text that still does not fit its place
// gets a line break where it has room for one, or a smaller size.
//
// Every measurement is cached by text and font: a page measures each of its
// texts once, and a text shared by several pages only on the first.

#include <functional>

#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxStaticText;
class wxWindow;

namespace layout_text {

// The point size the layout was drawn for.
inline constexpr double kDesignPoints = 8.0;

// The desktop's GUI font at the size that gives the layout's design font its
// pixel height (never larger than the desktop's own size), the same pixels at
// every text scale.
wxFont LayoutFont();

// The layout font for a size given in the design's points (the design's 11
// points for the status text, 9 for the bold row titles, ...).
wxFont LayoutFont(double designPoints, bool bold = false, bool underlined = false);

// The extent of a text, lines broken at '\n', in `font`. Cached.
wxSize TextExtent(const wxString& text, const wxFont& font);

// The font a text is drawn in for the role of `font`: the font itself for
// Latin texts; for a text with Chinese or Japanese glyphs the larger size at
// which their ink fills the line the font gives its Latin letters (at most
// a quarter larger). Those glyphs fill their whole box, and the
// fonts that carry them add room below for Latin descenders they do not
// use: sized by their own line, they would come out small. Cached by font.
wxFont TextFont(const wxFont& font, const wxString& text);

// The largest size, at most the font's own, at which fits(font) holds, in
// quarter design points (points at the layout's 96 pixels per inch, so that
// a size takes the same pixels at every text scale); the smallest size tried
// is half the font's own, and is returned when nothing fits. fits must hold
// at every size below one where it holds.
wxFont FitFont(const wxFont& font, const std::function<bool(const wxFont&)>& fits);

// Whether a text may get line breaks to fit: at a blank, after a hyphen or a
// slash, or between two Chinese or Japanese glyphs.
enum class Wrap { kNo, kYes };

struct FittedText {
  wxString text;  // the text, perhaps with line breaks added
  wxFont font;    // the font, perhaps smaller
  wxSize extent;  // the text's extent in that font

  bool Fits(wxSize room) const { return extent.x <= room.x && extent.y <= room.y; }
};

// The text as it fits `room`, in its TextFont: unchanged when it does;
// otherwise, where wrap allows, with line breaks that make it fit; otherwise
// at the largest smaller size that fits (with or without the breaks,
// whichever is larger). Cached.
FittedText FitText(const wxString& text, const wxFont& font, wxSize room,
                   Wrap wrap = Wrap::kNo);

// Gives the window the font, at its exact size in GTK's own widgets too
// (wx would give them whole points).
void SetTextFont(wxWindow& window, const wxFont& font);

// A static text ("staticText") in the fitted text and font, sized to its
// extent. GTK measures a label in a font set after creation only at the next
// style update, so the size is the text's own.
wxStaticText* MakeFittedText(wxWindow* parent, const wxString& text, const wxFont& font,
                             wxSize room, Wrap wrap = Wrap::kNo);

// What a control adds around its label: its best size less its label's
// extent, measured in the control's own font before any other is set.
wxSize ControlChrome(wxWindow& control, const wxString& label);

// What a control needs to show its label whole in the label's TextFont of
// `font`: the label's extent and what the control adds around it.
wxSize NeededSize(wxWindow& control, const wxString& label, const wxFont& font);

// Sets a control's font to the largest size, at most the font's, at which
// its label and what the control adds around it fit `room`, so that a
// control of that size is not given less than it needs. Returns the size the
// control needs in that font. The label itself is kept.
wxSize FitControl(wxWindow& control, const wxString& label, const wxFont& font, wxSize room);

}  // namespace layout_text
