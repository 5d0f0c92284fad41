#include "schedule/popup_menu.h"

#include <wx/menu.h>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

void DismissPopupMenu(wxMenu& menu) {
#ifdef __WXGTK__
  // wxGTK's popup waits until its GtkMenu is hidden. The symbol is looked up
  // in the GTK library wx already loaded, so no GTK headers are needed.
  using Popdown = void (*)(void*);
  static const auto popdown = reinterpret_cast<Popdown>(dlsym(RTLD_DEFAULT, "gtk_menu_popdown"));
  if (popdown != nullptr && menu.m_menu != nullptr) popdown(menu.m_menu);
#else
  (void)menu;
#endif
}
