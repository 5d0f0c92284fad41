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

// The entry's own windows (its text area) show the pointer's arrow: the text
// cannot be written or selected, so the text cursor would promise what the
// list does not do. And a window that opens under the pointer with its
// text there changed the cursor right after its first painting, which under
// a compositing window manager on X (metacity) lost that painting on the
// screen: the client area stayed black. GTK sets the text cursor again at
// each state change (the pointer entering, the focus), hence after each.
void ShowArrowOnText(GtkWidget* entry) {
  GdkWindow* own = gtk_widget_get_window(entry);
  if (own == nullptr) return;
  for (GList* child = gdk_window_peek_children(own); child != nullptr; child = child->next) {
    GdkWindow* window = GDK_WINDOW(child->data);
    gpointer owner = nullptr;
    gdk_window_get_user_data(window, &owner);
    if (owner == entry) gdk_window_set_cursor(window, nullptr);
  }
}

void OnEntryRealized(GtkWidget* entry, gpointer /*data*/) { ShowArrowOnText(entry); }

void OnEntryStateChanged(GtkWidget* entry, GtkStateFlags /*previous*/, gpointer /*data*/) {
  ShowArrowOnText(entry);
}

}  // namespace

void SetUpReadOnlyList(wxWindow& list) {
  GtkWidget* widget = list.GetHandle();
  if (widget == nullptr || !GTK_IS_COMBO_BOX(widget)) return;
  GtkWidget* entry = gtk_bin_get_child(GTK_BIN(widget));
  if (entry == nullptr || !GTK_IS_ENTRY(entry)) return;
  gtk_widget_set_can_focus(entry, FALSE);
  g_signal_connect(entry, "button-press-event", G_CALLBACK(OnTextPress), widget);
  g_signal_connect_after(entry, "realize", G_CALLBACK(OnEntryRealized), nullptr);
  g_signal_connect_after(entry, "state-flags-changed", G_CALLBACK(OnEntryStateChanged), nullptr);
  if (gtk_widget_get_realized(entry)) ShowArrowOnText(entry);
}
