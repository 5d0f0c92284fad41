#include "platform/desktop/resize_boundary.h"

#include <gtk/gtk.h>

#include <wx/window.h>

void KeepResizesWithin(wxWindow& window) {
  GtkWidget* widget = window.GetHandle();
  if (widget == nullptr || !GTK_IS_CONTAINER(widget)) return;
  // Deprecated since GTK 3.12, yet still what makes a container a resize
  // boundary in GTK 3, and there is no other way to have one.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_container_set_resize_mode(GTK_CONTAINER(widget), GTK_RESIZE_QUEUE);
  G_GNUC_END_IGNORE_DEPRECATIONS
}
