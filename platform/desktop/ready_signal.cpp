#include "platform/desktop/ready_signal.h"

#include <unistd.h>

#include <cstdlib>

#include <wx/app.h>
#include <wx/event.h>

namespace {

int g_readyFd = -1;

void OnFirstIdle(wxIdleEvent& event) {
  event.Skip();
  if (g_readyFd < 0) return;
  const char ready = 'r';
  // The benchmark only waits for the byte; a failed write shows as a timeout there.
  [[maybe_unused]] const ssize_t written = write(g_readyFd, &ready, 1);
  close(g_readyFd);
  g_readyFd = -1;
  wxTheApp->Unbind(wxEVT_IDLE, &OnFirstIdle);
}

}  // namespace

void SignalReadyAtFirstIdle() {
  const char* value = std::getenv("KEMRITH_BENCH_READY_FD");
  if (value == nullptr || wxTheApp == nullptr || g_readyFd >= 0) return;
  char* end = nullptr;
  const long fd = std::strtol(value, &end, 10);
  if (end == value || *end != '\0' || fd < 0 || fd > 1024) return;
  g_readyFd = static_cast<int>(fd);
  // The application gets every idle event, whichever windows do.
  wxTheApp->Bind(wxEVT_IDLE, &OnFirstIdle);
}
