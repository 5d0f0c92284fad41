#include "platform/desktop/keyboard_focus.h"

#include <gtk/gtk.h>

#include <wx/toplevel.h>
#include <wx/window.h>

bool FocusIsShownIn(const wxWindow& window) {
  const wxWindow* top = wxGetTopLevelParent(const_cast<wxWindow*>(&window));
  GtkWidget* widget = top != nullptr ? top->GetHandle() : nullptr;
  return widget != nullptr && GTK_IS_WINDOW(widget) &&
         gtk_window_get_focus_visible(GTK_WINDOW(widget));
}

bool FocusCanStayIn(const wxWindow& top) {
  GtkWidget* widget = top.GetHandle();
  if (widget == nullptr || !GTK_IS_WINDOW(widget)) return false;
  // The window's own focus, not the application's: a dialog in front of
  // it holds that one.
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(widget));
  return focus != nullptr && gtk_widget_is_sensitive(focus) && gtk_widget_is_drawable(focus);
}

bool FocusInto(wxWindow& container, bool forward) {
  // The widget that holds the container's children and their focus chain.
  GtkWidget* inner = container.GetConnectWidget();
  if (inner == nullptr || !GTK_IS_CONTAINER(inner)) return false;
  // From outside: GTK starts from the child it last gave the focus to.
  gtk_container_set_focus_child(GTK_CONTAINER(inner), nullptr);
  return gtk_widget_child_focus(inner, forward ? GTK_DIR_TAB_FORWARD : GTK_DIR_TAB_BACKWARD);
}
