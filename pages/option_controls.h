#pragma once
// Pieces the date/time page and the option page both lay out: the bold title
// font and the separator line between their rows.

#include <array>

#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "shared/page_id.h"

class PageFactory;
class layout_ScolledPanel;
class wxStaticBitmap;
class wxWindow;

// The page's content panel: 510 x 384 on the registry's page parent,
// scrolling in the page's scroll unit, its content end still 384.
layout_ScolledPanel* MakePageContent(PageFactory& factory, PageId id);

// The page's texts for PAGE_STATE_SYNCED and PAGE_STATE_CHANGED, in the
// order layout_Page takes them.
std::array<wxString, 2> PageStateTexts(PageFactory& factory, PageId id);

// The system's default GUI font one point larger, bold.
wxFont PageTitleFont();

// The 465 x 1 line (IDR_LINE) at `pos` on `parent`, window name "staticBitmap".
wxStaticBitmap* MakeSeparatorLine(wxWindow* parent, wxPoint pos);
