#include "platform/desktop/read_only_list.h"

#include <gtk/gtk.h>

#include <wx/window.h>

namespace {

gboolean OnTextPress(GtkWidget* /*entry*/, GdkEventButton* event, gpointer data) {
  if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return FALSE;
  GtkWidget* list = GTK_WIDGET(data);
  GtkWindow* top = GTK_WINDOW(gtk_widget_get_toplevel(list));
  GtkWidget* focus = GTK_IS_WINDOW(top) ? gtk_window_get_focus(top) : nullptr;
  // The list's button, the one part of it that takes the focus.
  if (focus == nullptr || (focus != list && !gtk_widget_is_ancestor(focus, list)))
    gtk_widget_child_focus(list, GTK_DIR_TAB_FORWARD);
  gtk_combo_box_popup(GTK_COMBO_BOX(list));
  return TRUE;  // no caret, no selection of the text
}

}  // namespace

void SetUpReadOnlyList(wxWindow& list) {
  GtkWidget* widget = list.GetHandle();
  if (widget == nullptr || !GTK_IS_COMBO_BOX(widget)) return;
  GtkWidget* entry = gtk_bin_get_child(GTK_BIN(widget));
  if (entry == nullptr || !GTK_IS_ENTRY(entry)) return;
  gtk_widget_set_can_focus(entry, FALSE);
  g_signal_connect(entry, "button-press-event", G_CALLBACK(OnTextPress), widget);
}
