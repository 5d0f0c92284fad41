#include "tests/support/private_display.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

namespace test_support {

namespace {

bool g_seatless = false;

constexpr const char* kWaylandSocket = "wayland-kemrith";

// In the child after fork: never outlive the test, keep its output quiet.
void PrepareChild(pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(1);
  const int devnull = open("/dev/null", O_RDWR);
  dup2(devnull, 1);
  dup2(devnull, 2);
}

}  // namespace

bool OnSeatlessCompositor() { return g_seatless; }

PrivateDisplay::Kind PrivateDisplay::Requested() {
  const char* kind = std::getenv("KEMRITH_TEST_DISPLAY");
  return kind != nullptr && std::strcmp(kind, "wayland") == 0 ? Kind::kWayland : Kind::kX11;
}

std::string PrivateDisplay::RequestedWindowManager() {
  const char* program = std::getenv("KEMRITH_TEST_WM");
  return program != nullptr ? program : "";
}

bool PrivateDisplay::Start() { return m_kind == Kind::kWayland ? StartWayland() : StartX(); }

// A window manager manages a screen once it owns the screen's WM_S0
// selection (ICCCM): from then on it frames every window that is mapped.
bool PrivateDisplay::StartWindowManager(const std::string& program) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  const Atom selection = XInternAtom(display, "WM_S0", False);
  const pid_t parent = getpid();
  m_windowManager = fork();
  if (m_windowManager < 0) {
    XCloseDisplay(display);
    return false;
  }
  if (m_windowManager == 0) {
    PrepareChild(parent);
    // Not compositing: the screen's pixels are then the windows' own as soon
    // as the X server has drawn them, not a moment later when the window
    // manager has composed the screen anew (the tests read them).
    execlp(program.c_str(), program.c_str(), "--sm-disable", "--no-composite",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  bool managing = false;
  // Generous: only a window manager that never comes up waits this long.
  for (int slice = 0; slice < 600 && !managing; ++slice) {
    managing = XGetSelectionOwner(display, selection) != None;
    if (managing) break;
    if (waitpid(m_windowManager, nullptr, WNOHANG) == m_windowManager) {
      m_windowManager = -1;  // it ended: not installed, or it could not start
      break;
    }
    usleep(100 * 1000);
  }
  XCloseDisplay(display);
  return managing;
}

bool PrivateDisplay::StartX() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  const pid_t parent = getpid();
  m_pid = fork();
  if (m_pid < 0) return false;
  if (m_pid == 0) {
    PrepareChild(parent);
    const int displayFd = dup(fds[1]);  // without O_CLOEXEC
    const std::string fd = std::to_string(displayFd);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    Stop();
    return false;
  }
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return true;
}

// weston tells that it takes clients the way a service tells systemd:
// "READY=1" on the datagram socket named by NOTIFY_SOCKET. Its runtime folder
// is a private one, so no session (seat, XDG_RUNTIME_DIR) is needed, as root
// neither.
bool PrivateDisplay::StartWayland() {
  std::string dir = (std::filesystem::temp_directory_path() / "kemrith-wayland-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) return false;
  m_runtimeDir = dir;
  const std::string notifyPath = dir + "/notify";
  const int notify = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (notify < 0 || notifyPath.size() >= sizeof address.sun_path) {
    Stop();
    return false;
  }
  std::strcpy(address.sun_path, notifyPath.c_str());
  if (bind(notify, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(notify);
    Stop();
    return false;
  }
  const pid_t parent = getpid();
  m_pid = fork();
  if (m_pid < 0) {
    close(notify);
    Stop();
    return false;
  }
  if (m_pid == 0) {
    PrepareChild(parent);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    setenv("NOTIFY_SOCKET", notifyPath.c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const std::string socketOption = std::string("--socket=") + kWaylandSocket;
    // An output as large as the X tests' screen: GTK keeps windows inside it.
    execlp("weston", "weston", "--backend=headless-backend.so", socketOption.c_str(),
           "--no-config", "--idle-time=0", "--width=1280", "--height=1024",
           "--modules=systemd-notify.so", static_cast<char*>(nullptr));
    _exit(127);
  }
  bool ready = false;
  // Generous: only a compositor that never comes up waits this long.
  for (int slice = 0; slice < 600 && !ready; ++slice) {
    pollfd p{notify, POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      char message[256] = {};
      const ssize_t n = recv(notify, message, sizeof message - 1, 0);
      ready = n > 0 && std::strstr(message, "READY=1") != nullptr;
    } else if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
      m_pid = -1;  // it ended: no weston, or it could not start
      break;
    }
  }
  close(notify);
  if (!ready) {
    Stop();
    return false;
  }
  setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  setenv("WAYLAND_DISPLAY", kWaylandSocket, 1);
  setenv("GDK_BACKEND", "wayland", 1);  // never fall back to an X server
  unsetenv("DISPLAY");
  g_seatless = true;
  return true;
}

void PrivateDisplay::Stop() {
  if (m_windowManager > 0) {
    kill(m_windowManager, SIGTERM);
    waitpid(m_windowManager, nullptr, 0);
    m_windowManager = -1;
  }
  if (m_pid > 0) {
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }
  if (!m_runtimeDir.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(m_runtimeDir, ignored);
    m_runtimeDir.clear();
  }
  g_seatless = false;
}

}  // namespace test_support
