#pragma once
// The display server a GUI test process runs its windows on: an X server of
// its own (Xvfb), or, with KEMRITH_TEST_DISPLAY=wayland, a Wayland compositor
// of its own (weston's headless backend). Either ends with the process. With
// KEMRITH_TEST_WM naming a window manager (metacity), the X server gets one,
// so that the windows are framed, placed and focused as on a desktop.

#include <sys/types.h>

#include <string>

namespace test_support {

class PrivateDisplay {
 public:
  enum class Kind { kX11, kWayland };
  // The kind KEMRITH_TEST_DISPLAY asks for ("wayland"; anything else: X11).
  static Kind Requested();
  // The window manager KEMRITH_TEST_WM names, or "" for none.
  static std::string RequestedWindowManager();

  explicit PrivateDisplay(Kind kind) : m_kind(kind) {}
  ~PrivateDisplay() { Stop(); }
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  // Starts the server, waits until it takes clients and points this
  // process's environment at it. False when it could not be started.
  bool Start();
  // Starts the window manager on the X server this process runs on and waits
  // until it manages the screen. False when it could not be started.
  bool StartWindowManager(const std::string& program);
  void Stop();
  Kind kind() const { return m_kind; }

 private:
  bool StartX();
  bool StartWayland();

  Kind m_kind;
  pid_t m_pid = -1;
  pid_t m_windowManager = -1;
  std::string m_runtimeDir;  // Wayland: the compositor's private XDG_RUNTIME_DIR
};

// True while the test process runs on the private compositor, which has no
// input devices and so no seat: GDK reports that as criticals of its own.
bool OnSeatlessCompositor();

}  // namespace test_support
