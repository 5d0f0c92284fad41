#pragma once
// Notices block devices coming and going and tells the GUI thread, standing in
// for the WM_DEVICECHANGE broadcast that a top-level window gets on Windows.
// The handler takes the place of the window procedure: it is called on the GUI
// thread with DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE, one call per burst
// of kernel events, in the order they happened.

#include <poll.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "platform/desktop/device_event_merger.h"

// The window message and its two kinds of interest.
inline constexpr int WM_DEVICECHANGE = 0x0219;
inline constexpr int DBT_DEVICEARRIVAL = 0x8000;
inline constexpr int DBT_DEVICEREMOVECOMPLETE = 0x8004;

// Where the events come from.
enum class DeviceEventSource {
  None,     // not started (or stopped)
  Udev,     // the udev daemon's monitor: events after its rules ran
  Kernel,   // the kernel's uevents, where no udev daemon runs
  Polling,  // no monitor could be had: the block folder is listed
};

struct DeviceWatcherOptions {
  // Which source to use; Udev or Kernel fall back to polling when refused.
  enum class Choice { Automatic, Udev, Kernel, Polling } source = Choice::Automatic;
  std::string sysBlockPath = "/sys/block";
  std::string udevControlPath = "/run/udev/control";  // exists where udev runs
  std::chrono::milliseconds pollInterval{1000};
  // A disk and its partitions appear within milliseconds: events closer
  // together than this form one burst.
  std::chrono::milliseconds burstWindow{250};
  // How long an arrival waits for the disk to become ready (mounted).
  std::chrono::milliseconds readyTimeout{3000};
  // How often readiness is asked while an arrival waits.
  std::chrono::milliseconds readyCheckInterval{100};
  // The thread's wait; empty means ::poll. Tests make it fail.
  std::function<int(pollfd* fds, nfds_t count, int timeoutMs)> poll;
};

// One event of the block subsystem, as the kernel or udev reports it.
struct BlockUevent {
  std::string action;   // "add", "remove", "change", ...
  std::string devtype;  // "disk" or "partition"
  std::string name;     // the kernel name: "sdb", "sdb1"
  std::string disk;     // the whole disk it belongs to: "sdb"
};

class DeviceWatcher {
 public:
  // Called on the GUI thread with DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE.
  using Handler = std::function<void(int kind)>;
  // Whether a newly arrived disk (kernel name such as "sdb") is ready to be
  // looked at. Called on the watcher's own thread; must not touch windows.
  using ReadyPredicate = std::function<bool(const std::string& disk)>;

  // Needs a running wx application for delivery. Without a predicate an
  // arrival is delivered as soon as its burst has ended.
  explicit DeviceWatcher(Handler handler, ReadyPredicate ready = {},
                         DeviceWatcherOptions options = {});
  ~DeviceWatcher();  // stops the thread; undelivered events are dropped

  DeviceWatcher(const DeviceWatcher&) = delete;
  DeviceWatcher& operator=(const DeviceWatcher&) = delete;

  // Starts the watcher thread with the best source to be had; false only when
  // no thread could be started (polling is always possible otherwise). A
  // device that comes or goes once Start has returned is reported: the
  // monitor listens and the block folder is listed before it returns. When
  // the monitor fails later, the watcher goes on by polling.
  bool Start();
  // Stops and joins the thread; quick, whatever it was waiting for.
  void Stop();
  DeviceEventSource Source() const;

  // Feeds an event as if the source had seen it: it is merged, held back and
  // delivered exactly like a real one. `disk` names the disk an arrival waits
  // for (none: no wait). Without a running thread it is delivered at once.
  void Inject(int kind, const std::string& disk = {});
  // Feeds a block event as if the monitor had received it: it is judged
  // like a real one (a partition's event is no arrival or removal), then
  // treated as Inject does.
  void InjectUevent(const BlockUevent& event);

 private:
  class Relay;

  // What a block event means here: a whole disk that came or went, or nothing.
  static std::optional<DeviceEvent> Interpret(const BlockUevent& event);

  void Run();
  int Wait(pollfd* fds, nfds_t count, int timeoutMs);
  void FallBackToPolling();
  void Post(int kind);
  void Wake();

  Handler m_handler;
  ReadyPredicate m_ready;
  DeviceWatcherOptions m_options;
  std::unique_ptr<Relay> m_relay;  // the GUI-thread end of the delivery

  mutable std::mutex m_mutex;
  std::condition_variable m_wakeSignal;  // for a pause after a failed wait
  std::deque<DeviceEvent> m_injected;
  bool m_stopping = false;
  DeviceEventSource m_source = DeviceEventSource::None;
  std::set<std::string> m_listing;  // the block folder as the thread last saw it

  int m_wakeFd = -1;  // eventfd that interrupts the thread's poll
  struct Monitor;
  static std::unique_ptr<Monitor> OpenMonitor(const char* source);
  std::unique_ptr<Monitor> m_monitor;
  std::thread m_thread;
};
