#pragma once
// Colours shared by the main window and the pages.

#include <wx/colour.h>

extern const wxColour kContainerBackground;  // the tab column's filler panels
extern const wxColour kPageBackground;       // every page's content panel
extern const wxColour kBannerTextColour;     // the banner's texts
