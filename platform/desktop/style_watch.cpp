/*
 * Forwards each style-updated emission of the window's GTK widget to the stored callback; a window
 * with no widget is never connected, and the destructor disconnects the handler.
 */
#include "platform/desktop/style_watch.h"

#include <gtk/gtk.h>

#include <utility>

#include <wx/window.h>

StyleWatch::StyleWatch(wxWindow& window, std::function<void()> changed)
    : m_widget(window.GetHandle()), m_changed(std::move(changed)) {
  if (m_widget == nullptr) return;
  m_handler = g_signal_connect_swapped(m_widget, "style-updated", G_CALLBACK(OnStyleUpdated), this);
}

StyleWatch::~StyleWatch() {
  if (m_handler != 0) g_signal_handler_disconnect(m_widget, m_handler);
}

void StyleWatch::OnStyleUpdated(void* self, void* /*widget*/) {
  static_cast<StyleWatch*>(self)->m_changed();
}
