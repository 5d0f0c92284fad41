/*
 * Test helpers for real GTK windows. A modal-dialog hook and a wx log target hand each dialog and
 * log line to the newest live ScopedModalAnswer or ScopedLogCapture; every scope restores its
 * predecessor when destroyed, so scopes nest and must end in reverse order of creation. Pump and
 * PumpUntil drive the wx event loop, and Redraw, SaveScreenshot and the pixel readers build on
 * them to see what the X server shows. The pointer, cursor and other-window queries each open an X
 * connection of their own and close it before returning.
 */
#include "tests/support/gui_test_support.h"

#include <cstdlib>
#include <filesystem>

#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/window.h>

#include <X11/Xlib.h>  // after wx: its macros (None, Status) would meet wx names
#include <X11/extensions/Xfixes.h>

namespace test_support {

namespace {
// The innermost live scopes, null while none is alive; unlike the GLib capture these take no lock.
ScopedModalAnswer* g_answer = nullptr;
ScopedLogCapture* g_capture = nullptr;

// <build>/screenshots/<name>.png, the folder made when missing.
std::string ScreenshotPath(const std::string& name) {
  const std::filesystem::path dir = KEMRITH_SCREENSHOT_DIR;
  // A folder that cannot be made is not reported here: the later save fails and its caller returns
  // an empty path.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // The same test run again under a window manager keeps the pictures taken
  // without one.
  const char* windowManager = std::getenv("KEMRITH_TEST_WM");
  // With KEMRITH_TEST_WM=metacity, the name "tabs" becomes wm_tabs.png; a set but empty variable
  // counts as unset.
  const std::string prefix = windowManager != nullptr && *windowManager != '\0' ? "wm_" : "";
  return (dir / (prefix + name + ".png")).string();
}
}  // namespace

class ModalHook : public wxModalDialogHook {
 protected:
  int Enter(wxDialog* dialog) override {
    ShownDialog shown;
    shown.title = dialog->GetTitle();
    // A message box's caption replaces the title taken above.
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
      shown.isMessageBox = true;
      shown.title = box->GetCaption();
      shown.message = box->GetMessage();
      shown.style = box->GetMessageDialogStyle();
    }
    // No scope answers: the test fails and the dialog is cancelled at once, so it never waits for
    // input.
    if (g_answer == nullptr) {
      ADD_FAILURE() << "unexpected modal dialog \"" << shown.title.utf8_string() << "\": "
                    << shown.message.utf8_string();
      return wxID_CANCEL;
    }
    g_answer->m_shown.push_back(shown);
    // Recorded before the answer is asked for; the answer's value is what the hook gives wx for
    // the dialog.
    return g_answer->m_answer(*dialog, shown);
  }
  void Exit(wxDialog*) override {}
};

void InstallModalHook() {
  // Function-local static: the hook outlives every test and stays registered for the whole
  // process.
  static ModalHook hook;
  hook.Register();
}

ScopedModalAnswer::ScopedModalAnswer(Answer answer)
    : m_answer(std::move(answer)), m_previous(g_answer) {
  g_answer = this;
}

ScopedModalAnswer::ScopedModalAnswer(int fixedResult)
    : ScopedModalAnswer([fixedResult](wxDialog&, const ShownDialog&) { return fixedResult; }) {}

ScopedModalAnswer::~ScopedModalAnswer() { g_answer = m_previous; }

class TestLog : public wxLog {
 protected:
  void DoLogTextAtLevel(wxLogLevel level, const wxString& msg) override {
    fprintf(stderr, "[wx log %lu] %s\n", static_cast<unsigned long>(level), msg.utf8_str().data());
    if (g_capture != nullptr) g_capture->m_entries.push_back({level, msg});
  }
};

// SetActiveTarget hands back the previous target, which is deleted here.
void InstallTestLog() { delete wxLog::SetActiveTarget(new TestLog); }

ScopedLogCapture::ScopedLogCapture() : m_previous(g_capture) { g_capture = this; }
ScopedLogCapture::~ScopedLogCapture() {
  // Flushed while this scope is still the capture, so buffered messages land in its entries, not
  // the outer scope's.
  wxLog::FlushActive();
  g_capture = m_previous;
}

void Pump(std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  do {
    wxTheApp->ProcessPendingEvents();
    // Yield(true) returns quietly if a yield is already under way.
    wxTheApp->Yield(true);
    // The short sleep keeps the loop from spinning; the body runs at least once, even for a zero
    // duration.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  } while (std::chrono::steady_clock::now() < end);
  wxLog::FlushActive();
}

bool PumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!pred()) {
    // One last check after the deadline, so a condition met during the final pump still counts as
    // met.
    if (std::chrono::steady_clock::now() >= end) return pred();
    Pump(std::chrono::milliseconds(5));
  }
  return true;
}

std::string SaveScreenshot(wxWindow& window, const std::string& name, bool repaint) {
  if (repaint) {
    window.Refresh();
    window.Update();
  }
  // Time for the drawing asked for above (or still pending) to reach the X server before the grab.
  Pump(std::chrono::milliseconds(150));
  const wxRect rect = window.GetScreenRect();
  if (rect.IsEmpty()) return {};
  const std::string path = ScreenshotPath(name);
  // The X server's own pixels: wxScreenDC on GTK 3 can hand back an old
  // picture after the first grab in a process.
  const std::string crop = std::to_string(rect.GetWidth()) + "x" + std::to_string(rect.GetHeight()) +
                           "+" + std::to_string(rect.GetX()) + "+" + std::to_string(rect.GetY());
  // ImageMagick's import crops the root window: a 200 x 100 window at (10, 20) gives
  // "200x100+10+20", and +repage drops that offset from the saved PNG.
  const char* argv[] = {"import", "-window", "root", "-crop", crop.c_str(), "+repage",
                        path.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "import", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
    return {};
  int status = 0;
  // A failed wait, an abnormal end or a nonzero exit status all yield an empty path.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return path;
}

wxImage ScreenPixels(const wxWindow& window) { return ScreenPixels(window.GetScreenRect()); }

wxImage ScreenPixels(const wxRect& rect) {
  GdkWindow* root = gdk_get_default_root_window();
  if (rect.IsEmpty() || root == nullptr) return wxImage();
  GdkPixbuf* pixels = gdk_pixbuf_get_from_window(root, rect.x, rect.y, rect.width, rect.height);
  if (pixels == nullptr) return wxImage();
  // Not cleared first, since every pixel is set below; only the first three channels are copied,
  // so any alpha is dropped.
  wxImage image(rect.width, rect.height, false);
  const int stride = gdk_pixbuf_get_rowstride(pixels);
  const int channels = gdk_pixbuf_get_n_channels(pixels);
  const guchar* data = gdk_pixbuf_get_pixels(pixels);
  for (int y = 0; y < rect.height; ++y) {
    for (int x = 0; x < rect.width; ++x) {
      // Rows are stride bytes apart, which may be more than width times channels.
      const guchar* p = data + y * stride + x * channels;
      image.SetRGB(x, y, p[0], p[1], p[2]);
    }
  }
  g_object_unref(pixels);
  return image;
}

namespace {

// The viewable window titled `title` among `window` and its descendants.
Window FindMapped(Display* display, Window window, const std::string& title) {
  char* name = nullptr;
  XWindowAttributes attributes;
  // Only an exact title match counts; the fetched name is freed either way.
  const bool named = XFetchName(display, window, &name) != 0 && name != nullptr && title == name;
  if (name != nullptr) XFree(name);
  if (named && XGetWindowAttributes(display, window, &attributes) != 0 &&
      attributes.map_state == IsViewable)
    return window;
  Window root = None, parent = None, *children = nullptr;
  unsigned int count = 0;
  Window found = None;
  if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
    // Depth-first; the search stops at the first viewable match.
    for (unsigned int i = 0; i < count && found == None; ++i)
      found = FindMapped(display, children[i], title);
    if (children != nullptr) XFree(children);
  }
  return found;
}

}  // namespace

wxRect ProgramWindowOnScreen(const std::string& title) {
  // A connection of its own: what the toolkit's holds is the test's.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return wxRect();
  wxRect rect;
  const Window root = DefaultRootWindow(display);
  if (const Window window = FindMapped(display, root, title); window != None) {
    XWindowAttributes attributes;
    int x = 0, y = 0;
    Window child = None;
    // The window's origin translated to root coordinates gives its place on screen even when a
    // window manager has reparented it.
    if (XGetWindowAttributes(display, window, &attributes) != 0 &&
        XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child) != 0)
      rect = wxRect(x, y, attributes.width, attributes.height);
  }
  XCloseDisplay(display);
  return rect;
}

bool MovePointerTo(wxPoint point) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  // With source None, the pointer goes to absolute root coordinates; XSync makes sure the request
  // is through before the connection closes.
  XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, point.x, point.y);
  XSync(display, False);
  XCloseDisplay(display);
  return true;
}

std::string ShownCursorName() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return std::string();
  std::string name;
  int eventBase = 0;
  int errorBase = 0;
  // Without the XFixes extension the name stays empty.
  if (XFixesQueryExtension(display, &eventBase, &errorBase)) {
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (image != nullptr) {
      if (image->name != nullptr) name = image->name;
      XFree(image);
    }
  }
  XCloseDisplay(display);
  return name;
}

std::string SaveScreenPixels(const wxImage& image, const std::string& name) {
  const std::string path = ScreenshotPath(name);
  return image.IsOk() && image.SaveFile(path, wxBITMAP_TYPE_PNG) ? path : std::string();
}

bool Redraw(wxWindow& window) {
  int drawn = 0;
  // The unary + turns the capture-less lambda into a plain function pointer for G_CALLBACK;
  // returning FALSE lets other draw handlers run.
  const auto count = +[](GtkWidget*, cairo_t*, gpointer counter) -> gboolean {
    ++*static_cast<int*>(counter);
    return FALSE;
  };
  GtkWidget* widget = window.GetHandle();
  // Connected after the default handlers, so the count rises only once GTK's own drawing has run.
  const gulong handler = g_signal_connect_after(widget, "draw", G_CALLBACK(count), &drawn);
  window.Refresh();
  const bool done = PumpUntil([&] { return drawn > 0; });
  // Disconnected before returning, because the handler points at the local counter.
  g_signal_handler_disconnect(widget, handler);
  // The X server has the pixels once the toolkit's requests are through.
  gdk_display_sync(gdk_display_get_default());
  return done;
}

OffscreenPixels DrawOffscreen(wxWindow& window) {
  GtkWidget* widget = window.GetHandle();
  OffscreenPixels drawn;
  drawn.width = gtk_widget_get_allocated_width(widget);
  drawn.height = gtk_widget_get_allocated_height(widget);
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, drawn.width, drawn.height);
  cairo_t* cr = cairo_create(surface);
  gtk_widget_draw(widget, cr);
  cairo_destroy(cr);
  // Pending drawing is flushed to the surface before its raw bytes are read.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  drawn.stride = cairo_image_surface_get_stride(surface);
  // The bytes are copied (stride times height) before destroying the surface frees them.
  drawn.bytes.assign(data, data + static_cast<size_t>(drawn.stride) * drawn.height);
  cairo_surface_destroy(surface);
  return drawn;
}

}  // namespace test_support
