#pragma once
// Pieces the pages build: the content panel and the state texts the page
// base takes (every page), and a bold row title (the date/time and option
// pages).

#include <array>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "shared/page_id.h"

class PageFactory;
class layout_ScolledPanel;
class wxStaticText;
class wxWindow;

// The page's content panel: 510 x 384 on the registry's page parent,
// scrolling in the page's scroll unit, its content end still 384.
layout_ScolledPanel* MakePageContent(PageFactory& factory, PageId id);

// The page's texts for PAGE_STATE_SYNCED and PAGE_STATE_CHANGED, in the
// order layout_Page takes them.
std::array<wxString, 2> PageStateTexts(PageFactory& factory, PageId id);

// A static text in the title font at `pos`, sized to fit its bold text and
// drawn smaller where it would pass x `end`.
wxStaticText* MakeTitleText(wxWindow* parent, const wxString& text, wxPoint pos, int end);
