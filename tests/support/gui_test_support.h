#pragma once
// Helpers for tests that run real windows under Xvfb.

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include "tests/support/wait_limit.h"

class wxDialog;
class wxWindow;

namespace test_support {

// What a modal dialog showed when the hook answered it.
struct ShownDialog {
  wxString title;    // a message box's caption, another dialog's title
  wxString message;  // a message box's text
  long style = 0;    // a message box's style bits
  bool isMessageBox = false;
};

// While alive, modal dialogs are handed to `answer`, which returns the dialog's
// result, or wxID_NONE to let the dialog run for real. Without one, any modal
// dialog fails the test and is answered wxID_CANCEL, so that no run hangs.
class ScopedModalAnswer {
 public:
  using Answer = std::function<int(wxDialog&, const ShownDialog&)>;
  explicit ScopedModalAnswer(Answer answer);
  explicit ScopedModalAnswer(int fixedResult = 5100 /* wxID_OK */);
  ~ScopedModalAnswer();
  ScopedModalAnswer(const ScopedModalAnswer&) = delete;
  ScopedModalAnswer& operator=(const ScopedModalAnswer&) = delete;

  const std::vector<ShownDialog>& shown() const { return m_shown; }

 private:
  friend class ModalHook;
  Answer m_answer;
  std::vector<ShownDialog> m_shown;
  ScopedModalAnswer* m_previous;
};

// While alive, wx log messages are collected here (they still reach the output).
class ScopedLogCapture {
 public:
  ScopedLogCapture();
  ~ScopedLogCapture();
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
  struct Entry {
    unsigned long level;
    wxString text;
  };
  const std::vector<Entry>& entries() const { return m_entries; }

 private:
  friend class TestLog;
  std::vector<Entry> m_entries;
  ScopedLogCapture* m_previous;
};

// While alive, GLib criticals and warnings (GTK's and GDK's among them) are
// collected here instead of failing the running test, which they do otherwise.
class ScopedGLibMessageCapture {
 public:
  ScopedGLibMessageCapture();
  ~ScopedGLibMessageCapture();
  ScopedGLibMessageCapture(const ScopedGLibMessageCapture&) = delete;
  ScopedGLibMessageCapture& operator=(const ScopedGLibMessageCapture&) = delete;
  // "Domain-CRITICAL: message" or "Domain-WARNING: message", in order.
  std::vector<std::string> messages() const;

 private:
  friend struct GLibMessageAccess;
  std::vector<std::string> m_messages;
  ScopedGLibMessageCapture* m_previous = nullptr;
};

// Handles pending events and idle time for about `duration`.
void Pump(std::chrono::milliseconds duration = std::chrono::milliseconds(50));
// Pumps until pred() holds or the time-out passes; returns pred(). The
// time-out is a limit against hangs, not how long pred() should take.
bool PumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout = kWaitLimit);

// Saves what the screen shows of the window to <build>/screenshots/<name>.png;
// returns the path, or an empty string when it could not be taken. Without
// `repaint` the window is taken as it stands, without being asked to draw
// itself anew first.
std::string SaveScreenshot(wxWindow& window, const std::string& name, bool repaint = true);

// What the X server shows of the window now, as an image (empty when it
// cannot be read): the window is not asked to draw itself first.
wxImage ScreenPixels(const wxWindow& window);
// The same of a rectangle of the screen.
wxImage ScreenPixels(const wxRect& rect);

// Where the client area of another program's top-level window titled
// `title` lies on the screen (inside the window manager's frame, where one
// runs); empty while no such window is mapped.
wxRect ProgramWindowOnScreen(const std::string& title);

// Puts the pointer at `point` of the screen, with no window of the test's
// own to move it over (wx's input simulation needs one); false when it
// could not be moved.
bool MovePointerTo(wxPoint point);

// The name the pointer's cursor shown now was given (GTK names its cursors
// after the theme's: "text", "pointer", ...); empty for a cursor without one,
// as the default arrow of a window that sets none.
std::string ShownCursorName();

// Saves an image taken with ScreenPixels as <build>/screenshots/<name>.png;
// returns the path, or an empty string when it could not be written.
std::string SaveScreenPixels(const wxImage& image, const std::string& name);

// Asks the window to draw itself anew and waits until GTK has drawn it (and
// so has applied any new style to it); false when it was not drawn in time.
bool Redraw(wxWindow& window);

// What GTK draws of the window's widget as it stands, offscreen: cairo's
// ARGB32 pixels (premultiplied; B, G, R, A in memory), rows `stride` bytes.
struct OffscreenPixels {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<unsigned char> bytes;
};
OffscreenPixels DrawOffscreen(wxWindow& window);

}  // namespace test_support

// Readable sizes, points and rectangles in test failures.
inline void PrintTo(const wxSize& size, std::ostream* out) { *out << size.x << " x " << size.y; }
inline void PrintTo(const wxPoint& point, std::ostream* out) {
  *out << "(" << point.x << ", " << point.y << ")";
}
inline void PrintTo(const wxRect& rect, std::ostream* out) {
  *out << "(" << rect.x << ", " << rect.y << ") " << rect.width << " x " << rect.height;
}
