#pragma once
// Setup's own icon, IDR_MAINFRAME: built into Setup, shared with nothing.

#include <wx/iconbndl.h>

// The icon group IDR_MAINFRAME, in its six sizes.
wxIconBundle SetupMainFrameIcons();
