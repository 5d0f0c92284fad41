// Start-up cost of the program as a whole process, next to an empty frame of
// the main window's size and style started alike: from exec until the X
// server has mapped the main window and the program has run its first idle
// (it writes a byte to KEMRITH_BENCH_READY_FD then). Runs come in pairs, the
// order alternating, and are summed up as medians with their minimum and
// maximum: wall time, CPU time and peak resident memory (from wait4), and the
// ratios pair by pair. Then each is left idle for a while and its GUI thread
// (the process's main thread) is watched: context switches and CPU time per
// second. Needs a display (Xvfb is fine); not one of the tests.
//
//   bench_startup [pairs = 15] [idle seconds = 5]

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kStartLimit = std::chrono::seconds(60);  // a run that takes longer has hung
constexpr auto kIdleSettle = std::chrono::seconds(2);   // after ready, before idle is watched

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double Ms(const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; }

struct Started {
  pid_t pid = -1;
  double wallMs = 0;
};

struct Finished {
  double wallMs = 0;
  double cpuMs = 0;
  double peakMiB = 0;
};

// Starts `program` and waits until the X server maps a top-level window and
// the program signals its first idle; the wall time runs from just before
// the fork. The process is left running.
std::optional<Started> Start(Display* x, const std::string& program) {
  XSync(x, True);  // nothing from earlier runs
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return std::nullopt;
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "KEMRITH_BENCH_READY_FD=", 23) != 0) env.emplace_back(*e);
  }
  env.push_back("KEMRITH_BENCH_READY_FD=" + std::to_string(ready[1]));
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string arg0 = program;
  char* argv[] = {arg0.data(), nullptr};

  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    fcntl(ready[1], F_SETFD, 0);  // the one descriptor the program inherits
    execve(argv[0], argv, envp.data());
    _exit(127);
  }
  close(ready[1]);

  std::optional<Clock::time_point> mapped, signalled;
  const auto limit = start + kStartLimit;
  while (!(mapped && signalled) && Clock::now() < limit) {
    while (XPending(x) > 0) {
      XEvent event;
      XNextEvent(x, &event);
      if (event.type == MapNotify && !event.xmap.override_redirect && !mapped) {
        mapped = Clock::now();
      }
    }
    if (mapped && signalled) break;
    pollfd fds[2] = {{ready[0], signalled ? short(0) : short(POLLIN), 0},
                     {ConnectionNumber(x), POLLIN, 0}};
    if (poll(fds, 2, 100) < 0) continue;
    if (fds[0].revents != 0 && !signalled) {
      char byte;
      if (read(ready[0], &byte, 1) != 1) break;  // ended without signalling
      signalled = Clock::now();
    }
  }
  close(ready[0]);
  if (!(mapped && signalled)) {
    std::fprintf(stderr, "%s: not ready (mapped %d, idle %d)\n", program.c_str(), bool(mapped),
                 bool(signalled));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return std::nullopt;
  }
  return Started{pid, Ms(std::max(*mapped, *signalled) - start)};
}

// Ends a started process; its CPU time and peak memory are those of the
// whole run.
Finished Finish(const Started& started) {
  kill(started.pid, SIGKILL);
  int status = 0;
  rusage usage{};
  wait4(started.pid, &status, 0, &usage);
  return {started.wallMs, Ms(usage.ru_utime) + Ms(usage.ru_stime), usage.ru_maxrss / 1024.0};
}

// One thread's counters: its run time and its context switches so far.
struct ThreadSample {
  double cpuMs = 0;
  long switches = 0;
  bool read = false;  // false once the thread has ended
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

long StatusField(const std::string& status, const char* name) {
  const std::size_t at = status.find(name);
  return at == std::string::npos ? 0 : std::strtol(status.c_str() + at + std::strlen(name), nullptr, 10);
}

ThreadSample SampleThread(pid_t pid, const std::string& tid) {
  const std::string dir = "/proc/" + std::to_string(pid) + "/task/" + tid + "/";
  ThreadSample sample;
  // schedstat has the run time in nanoseconds; stat's clock ticks are too
  // coarse for a thread that should hardly run.
  const std::string schedstat = ReadAll(dir + "schedstat");
  if (!schedstat.empty()) {
    sample.cpuMs = std::strtod(schedstat.c_str(), nullptr) / 1e6;
  } else {
    std::istringstream stat(ReadAll(dir + "stat"));
    std::string field;
    std::vector<std::string> fields;
    std::getline(stat, field, ')');  // pid and (comm)
    while (stat >> field) fields.push_back(field);
    if (fields.size() > 12) {
      sample.cpuMs = (std::stod(fields[11]) + std::stod(fields[12])) * 1e3 /
                     static_cast<double>(sysconf(_SC_CLK_TCK));
    }
  }
  const std::string status = ReadAll(dir + "status");
  sample.read = !status.empty();
  sample.switches = StatusField(status, "\nvoluntary_ctxt_switches:") +
                    StatusField(status, "\nnonvoluntary_ctxt_switches:");
  return sample;
}

struct IdleFigures {
  double switchesPerSecond = 0;
  double cpuMsPerSecond = 0;
  int otherThreads = 0;
  double otherSwitchesPerSecond = 0;  // all other threads together
};

std::vector<std::string> Threads(pid_t pid) {
  std::vector<std::string> tids;
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    tids.push_back(entry.path().filename().string());
  }
  return tids;
}

// The GUI thread's (and, for comparison, the other threads') activity over
// `seconds` of idle, after a short settling time.
IdleFigures WatchIdle(const Started& started, int seconds) {
  std::this_thread::sleep_for(kIdleSettle);
  const std::string gui = std::to_string(started.pid);
  const std::vector<std::string> tids = Threads(started.pid);
  std::vector<ThreadSample> before;
  for (const std::string& tid : tids) before.push_back(SampleThread(started.pid, tid));
  const auto from = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const double elapsed = Ms(Clock::now() - from) / 1e3;
  IdleFigures figures;
  for (std::size_t i = 0; i < tids.size(); ++i) {
    const ThreadSample after = SampleThread(started.pid, tids[i]);
    if (!before[i].read || !after.read) continue;  // a thread that came or went meanwhile
    const double switches = static_cast<double>(after.switches - before[i].switches) / elapsed;
    if (tids[i] == gui) {
      figures.switchesPerSecond = switches;
      figures.cpuMsPerSecond = (after.cpuMs - before[i].cpuMs) / elapsed;
    } else {
      ++figures.otherThreads;
      figures.otherSwitchesPerSecond += switches;
    }
  }
  return figures;
}

struct Spread {
  double median, min, max;
};

Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {median, values.front(), values.back()};
}

void PrintRow(const char* name, const std::vector<double>& program,
              const std::vector<double>& reference, const char* unit) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < program.size(); ++i) ratios.push_back(program[i] / reference[i]);
  const Spread p = SpreadOf(program), r = SpreadOf(reference), q = SpreadOf(ratios);
  std::printf("%-22s %9.1f %s (%7.1f-%7.1f)  %7.1f %s (%6.1f-%6.1f)  %6.2f (%5.2f-%5.2f)\n", name,
              p.median, unit, p.min, p.max, r.median, unit, r.min, r.max, q.median, q.min,
              q.max);
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const int idleSeconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  Display* x = XOpenDisplay(nullptr);
  if (x == nullptr) {
    std::fprintf(stderr, "bench_startup needs a display (set DISPLAY, e.g. under Xvfb)\n");
    return 1;
  }
  // Every top-level window's map, whoever makes it.
  XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
  const std::string program = KEMRITH_BENCH_PROGRAM;
  const std::string reference = KEMRITH_BENCH_REFERENCE;

  // Both once, unmeasured: the page cache holds both afterwards.
  for (const std::string& p : {program, reference}) {
    if (auto started = Start(x, p)) {
      Finish(*started);
    } else {
      return 1;
    }
  }

  std::vector<double> wall[2], cpu[2], peak[2];
  for (int i = 0; i < pairs; ++i) {
    for (int k = 0; k < 2; ++k) {
      const int which = (i % 2 == 0) ? k : 1 - k;  // the order alternates
      const auto started = Start(x, which == 0 ? program : reference);
      if (!started) return 1;
      const Finished run = Finish(*started);
      wall[which].push_back(run.wallMs);
      cpu[which].push_back(run.cpuMs);
      peak[which].push_back(run.peakMiB);
    }
  }

  IdleFigures idle[2];
  for (int which = 0; which < 2; ++which) {
    const auto started = Start(x, which == 0 ? program : reference);
    if (!started) return 1;
    idle[which] = WatchIdle(*started, idleSeconds);
    Finish(*started);
  }

  std::printf("%d pairs, exec until the window is mapped and the first idle has run;\n"
              "median (min-max)\n\n", pairs);
  std::printf("%-22s %-30s %-27s %s\n", "", "Kemrith", "empty frame", "ratio (pair by pair)");
  PrintRow("start-up wall", wall[0], wall[1], "ms ");
  PrintRow("start-up CPU", cpu[0], cpu[1], "ms ");
  PrintRow("peak resident memory", peak[0], peak[1], "MiB");
  std::printf("\nidle, no recorder, over %d s:\n", idleSeconds);
  const char* names[2] = {"Kemrith", "empty frame"};
  for (int which = 0; which < 2; ++which) {
    std::printf("  %-12s GUI thread %5.1f switches/s, %6.2f ms CPU/s; %d other threads %5.1f "
                "switches/s together\n",
                names[which], idle[which].switchesPerSecond, idle[which].cpuMsPerSecond,
                idle[which].otherThreads, idle[which].otherSwitchesPerSecond);
  }
  XCloseDisplay(x);
  return 0;
}
