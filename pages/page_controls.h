#pragma once
// The pieces every settings and profile page builder shares around its rows:
// the title font, the separator line, the "Edit..." link and the lookup of
// the tables' texts.

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/string.h>

#include "layout/text_fit.h"
#include "pages/tables/layout_rules.h"
#include "pages/tables/page_tables.h"

class wxGenericHyperlinkCtrl;
class wxLocale;
class wxRadioButton;
class wxStaticBitmap;
class wxStaticText;
class wxWindow;

// The language row of the locale's canonical name, through the translation
// lookup (the source language without a locale).
LanguageRow LanguageRowOf(const wxLocale* locale);

// The option rows' columns by the locale's language row.
struct PageColumns {
  int titleX;
  int itemsX;
  int itemGap;
};
PageColumns ColumnsOf(const wxLocale* locale);

// Row and separator widths, chosen once when a page starts building.
struct PageWidths {
  int row;
  int separator;
};
PageWidths SettingsRowWidths(int contentEnd, int visibleHeight);
PageWidths ProfileRowWidths(int baseRowWidth, int contentEnd, int visibleHeight);

// Bold, normal style, the default family, one point larger than the pages'
// font: every row title of the settings and profile pages.
wxFont MakeTitleFont();

// The pages' font: the system's default GUI font at the layout's size
// (layout/text_fit.h); the content panels and everything on them use it.
wxFont PageFont();

// No limit on a text's place.
inline const wxSize kAnyRoom{1 << 20, 1 << 20};

// A table text through the translation lookup (kept as it stands for a
// verbatim label).
wxString PageText(const char* text, LabelText kind = LabelText::kTranslated);

// A static text ("staticText") in `font`, sized to its label in that font;
// fitted to `room` where it would not fit (layout/text_fit.h).
wxStaticText* MakeText(wxWindow* parent, const wxString& label, const wxFont& font,
                       wxSize room = kAnyRoom,
                       layout_text::Wrap wrap = layout_text::Wrap::kNo);

// The separator picture every row ends with.
// A radio button without a label of its own ("radioButton"), its text being
// a separate static text. All of them have the size the toolkit gives the
// first one made, so only that one is measured.
wxRadioButton* MakeBareRadio(wxWindow* parent, int id, wxPoint pos, long style);

wxBitmap SeparatorPicture();

// A separator: the picture scaled to width x 1 at (x, y).
wxStaticBitmap* MakeSeparator(wxWindow* parent, const wxBitmap& picture, int x, int y, int width);

// The "Edit..." link on the content panel: grey and disabled until the page's
// dependent-controls rule enables it. Its clicks travel up to the main window.
wxGenericHyperlinkCtrl* MakeScheduleLink(wxWindow* parent);

// Blue and enabled, or light grey and disabled.
void SetScheduleLinkEnabled(wxGenericHyperlinkCtrl& link, bool enabled);
