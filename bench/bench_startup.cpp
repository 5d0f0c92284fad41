// Start-up cost of the main window: constructing it with all 27 pages and
// showing it until the first idle, next to the same for an empty frame, in
// one run. Also the resident memory with the main window up. Needs a display.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "app/main_frame.h"
#include "app/startup.h"
#include "shared/model_table.h"

namespace {

using Clock = std::chrono::steady_clock;

class BenchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

// Runs the event loop until the frame's first idle event.
void RunUntilIdle(wxFrame& frame) {
  wxGUIEventLoop loop;
  wxEventLoopActivator active(&loop);
  bool idle = false;
  frame.Bind(wxEVT_IDLE, [&](wxIdleEvent& event) {
    event.Skip();
    if (!idle) loop.Exit();
    idle = true;
  });
  loop.Run();
}

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

struct Timing {
  double medianMs;
  double minMs;
};

// Median and minimum of `runs` runs of make-and-show-until-idle; the window
// is destroyed outside the measured time.
Timing Measure(int runs, const std::function<wxFrame*()>& makeAndShow) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    wxFrame* frame = makeAndShow();
    RunUntilIdle(*frame);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    delete frame;
    wxTheApp->ProcessPendingEvents();
  }
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.front()};
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("DISPLAY") == nullptr) {
    std::fprintf(stderr, "bench_startup needs a display (set DISPLAY, e.g. under Xvfb)\n");
    return 1;
  }
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  TheModelTable();
  wxApp::SetInstance(new BenchApp);
  int wxArgc = 1;
  char* wxArgv[] = {argv[0], nullptr};
  if (!wxEntryStart(wxArgc, wxArgv)) return 1;
  wxInitAllImageHandlers();
  wxLog::SetActiveTarget(new wxLogStderr);
  const long baseKiB = ResidentKiB();

  const Timing empty = Measure(runs, [] {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Kemrith", wxDefaultPosition, wxSize(660, 586));
    frame->Show(true);
    return frame;
  });
  auto makeMain = [] {
    auto* locale = new wxLocale;
    {
      wxLogNull quiet;
      SetUpLocale(*locale, "en_US");
    }
    auto* frame = new wxMainFrame("Kemrith", wxSize(660, 586), locale, 0);
    frame->Show(true);
    return static_cast<wxFrame*>(frame);
  };
  const Timing main = Measure(runs, makeMain);

  // Memory with one main window up, after the measured runs.
  wxFrame* frame = makeMain();
  RunUntilIdle(*frame);
  const long withMainKiB = ResidentKiB();
  delete frame;

  std::printf("runs: %d\n", runs);
  std::printf("empty wxFrame, until first idle:   median %8.2f ms  min %8.2f ms\n",
              empty.medianMs, empty.minMs);
  std::printf("wxMainFrame with 27 pages:         median %8.2f ms  min %8.2f ms\n",
              main.medianMs, main.minMs);
  std::printf("ratio (median):                    %8.1f\n", main.medianMs / empty.medianMs);
  std::printf("VmRSS: %ld KiB at start, %ld KiB with the main window up\n", baseKiB,
              withMainKiB);
  wxEntryCleanup();
  return 0;
}
