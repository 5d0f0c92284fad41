#include "shared/colours.h"

#include <wx/gdicmn.h>

const wxColour kContainerBackground(235, 235, 235, wxALPHA_OPAQUE);
const wxColour kPageBackground(255, 255, 255, wxALPHA_OPAQUE);
// A copy of the stock white as it is now; later changes to the stock do not reach it.
const wxColour kBannerTextColour(*wxWHITE);
