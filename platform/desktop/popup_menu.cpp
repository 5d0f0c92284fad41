#include "platform/desktop/popup_menu.h"

#include <gtk/gtk.h>

#include <wx/menu.h>

void DismissPopupMenu(wxMenu& menu) {
  // wxGTK's popup call waits until its GtkMenu is hidden.
  if (menu.m_menu != nullptr) gtk_menu_popdown(GTK_MENU(menu.m_menu));
}
