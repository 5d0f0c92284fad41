#include "platform/desktop/read_only_list.h"

#include <gtk/gtk.h>

#include <wx/window.h>

void KeepTextEntryOutOfFocus(wxWindow& list) {
  GtkWidget* widget = list.GetHandle();
  if (widget == nullptr || !GTK_IS_COMBO_BOX(widget)) return;
  if (GtkWidget* entry = gtk_bin_get_child(GTK_BIN(widget)); entry != nullptr && GTK_IS_ENTRY(entry))
    gtk_widget_set_can_focus(entry, FALSE);
}
