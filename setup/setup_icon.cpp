/*
 * Renders one embedded SVG drawing at six sizes and gathers the results into the main window's
 * icon bundle.
 */
#include "setup/setup_icon.h"

#include <wx/bmpbndl.h>
#include <wx/icon.h>

namespace {

// A package box with an arrow into it: Setup installs.
const char kMainFrameSvg[] = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
  <rect x="3" y="13" width="26" height="16" rx="2" fill="#2f6db5" stroke="#1b3f6b" stroke-width="1.5"/>
  <rect x="3" y="13" width="26" height="5" fill="#4a8ad6" stroke="#1b3f6b" stroke-width="1.5"/>
  <rect x="13" y="2" width="6" height="10" fill="#f2a81d"/>
  <polygon points="8,11 24,11 16,20" fill="#f2a81d" stroke="#b0750a" stroke-width="1"/>
  <rect x="7" y="22" width="8" height="3" rx="1" fill="#ffffff"/>
</svg>)svg";

// The six images of the icon group.
const int kIconSizes[] = {16, 24, 32, 48, 64, 256};

}  // namespace

wxIconBundle SetupMainFrameIcons() {
  const wxBitmapBundle bundle = wxBitmapBundle::FromSVG(kMainFrameSvg, wxSize(32, 32));
  wxIconBundle icons;
  // Each size is rendered from the vector source rather than scaled from the 32-pixel default; a
  // size whose bitmap does not make a valid icon is left out, so the bundle may hold fewer than
  // six.
  for (const int size : kIconSizes) {
    wxIcon icon;
    icon.CopyFromBitmap(bundle.GetBitmap(wxSize(size, size)));
    if (icon.IsOk()) icons.AddIcon(icon);
  }
  return icons;
}
