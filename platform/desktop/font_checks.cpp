/*
 * On GTK 3 only, revalidates sizes through the window's top-level parent now.
 */
#include "platform/desktop/font_checks.h"

#include <wx/toplevel.h>
#include <wx/window.h>

void SettleFontChecksBeforeHiding(wxWindow& window) {
#ifdef __WXGTK3__
  // Already hidden: nothing is revalidated.
  if (!window.IsShown()) return;
  if (wxWindow* top = wxGetTopLevelParent(&window)) top->GTKSizeRevalidate();
#else
  (void)window;
#endif
}
