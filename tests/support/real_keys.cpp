#include "tests/support/real_keys.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include "tests/support/gui_test_support.h"

namespace test_support {

namespace {

// The wx window whose GTK widget is `widget` or holds it.
wxWindow* WindowOf(GtkWidget* widget, wxWindow& root) {
  if (root.GetHandle() == widget) return &root;
  for (wxWindow* child : root.GetChildren()) {
    GtkWidget* handle = child->GetHandle();
    if (handle == nullptr) continue;
    if (handle == widget || gtk_widget_is_ancestor(widget, handle)) {
      if (wxWindow* inner = WindowOf(widget, *child)) return inner;
      return child;
    }
  }
  return nullptr;
}

// Notes the release of Shift that reaches the top-level window, whichever
// of its windows has the focus (or none): GTK hands every key to it first.
class ShiftSeen {
 public:
  ShiftSeen(GtkWidget* topLevel, bool& seen)
      : m_topLevel(topLevel),
        m_handler(g_signal_connect(topLevel, "key-release-event", G_CALLBACK(OnRelease), &seen)) {}
  ~ShiftSeen() { g_signal_handler_disconnect(m_topLevel, m_handler); }
  ShiftSeen(const ShiftSeen&) = delete;
  ShiftSeen& operator=(const ShiftSeen&) = delete;

 private:
  static gboolean OnRelease(GtkWidget*, GdkEventKey* event, gpointer seen) {
    if (event->keyval == GDK_KEY_Shift_L || event->keyval == GDK_KEY_Shift_R)
      *static_cast<bool*>(seen) = true;
    return FALSE;
  }
  GtkWidget* m_topLevel;
  gulong m_handler;
};

}  // namespace

bool Key(int key, int modifiers) {
  wxUIActionSimulator input;
  if (!input.Char(key, modifiers)) return false;
  // The simulator talks to the X server on GDK's connection: once the
  // server has answered a round trip there, it has taken the keys and sent
  // the toolkit what they cause, which the next iteration hands over.
  gdk_display_sync(gdk_display_get_default());
  Pump(std::chrono::milliseconds(5));
  return true;
}

bool TakeKeyboard(wxWindow& topLevel, wxPoint spot) {
  GtkWidget* handle = topLevel.GetHandle();
  if (handle == nullptr || !GTK_IS_WINDOW(handle)) return false;
  // Mapped by the X server (by the window manager, where one runs), and
  // where it stays: the click must land on it.
  if (!PumpUntil([&] {
        GdkWindow* window = gtk_widget_get_window(handle);
        return window != nullptr &&
               (gdk_window_get_state(window) & GDK_WINDOW_STATE_WITHDRAWN) == 0 &&
               topLevel.IsShownOnScreen();
      })) {
    return false;
  }
  auto active = [&] { return gtk_window_is_active(GTK_WINDOW(handle)) != FALSE; };
  // No click on a window that has the keyboard already: under metacity the
  // first key typed after such a click did not reach the window.
  // A window manager may still move a window it has just mapped (it centres
  // a dialog on its parent): a click that came before lands beside it, and
  // the next one goes where the window now stands.
  for (int attempt = 0; attempt < 10 && !active(); ++attempt) {
    wxUIActionSimulator pointer;
    pointer.MouseMove(topLevel.ClientToScreen(spot));
    pointer.MouseClick();
    // Without a window manager the click gives nothing: the window takes it.
    topLevel.Raise();
    if (PumpUntil(active, std::chrono::milliseconds(3000))) break;
    // A busy window manager can let a click pass without acting on it; asked
    // with the server's present time, it hands over the keyboard as for one.
    if (GdkWindow* window = gtk_widget_get_window(handle);
        window != nullptr && GDK_IS_X11_WINDOW(window))
      gtk_window_present_with_time(GTK_WINDOW(handle), gdk_x11_get_server_time(window));
    PumpUntil(active, std::chrono::milliseconds(3000));
  }
  if (!active()) return false;
  // Active is not yet enough: right after the window manager has given the
  // window the keyboard a key may still go astray. A Shift, until the window
  // has seen one; each try waits for the server's round trip, not a time.
  bool seen = false;
  {
    ShiftSeen shift(handle, seen);
    for (int attempt = 0; attempt < 50 && !seen; ++attempt) Key(WXK_SHIFT);
  }
  // As before any key: GTK shows the focus marks from the first key on.
  gtk_window_set_focus_visible(GTK_WINDOW(handle), FALSE);
  return seen;
}

wxWindow* FocusedWindow() {
  if (wxWindow* focus = wxWindow::FindFocus()) return focus;
  for (wxWindow* top : wxTopLevelWindows) {
    GtkWidget* handle = top->GetHandle();
    if (handle == nullptr || !GTK_IS_WINDOW(handle) || !gtk_window_is_active(GTK_WINDOW(handle)))
      continue;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(handle));
    if (focus != nullptr) return WindowOf(focus, *top);
  }
  return nullptr;
}

}  // namespace test_support
