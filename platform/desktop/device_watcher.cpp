#include "platform/desktop/device_watcher.h"

#include <dirent.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <libudev.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include <wx/event.h>

namespace {

using Clock = std::chrono::steady_clock;

// The whole disks listed in the block folder (partitions are not listed).
std::set<std::string> ListBlockFolder(const std::string& path) {
  std::set<std::string> names;
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] != '.') names.insert(entry->d_name);
  }
  ::closedir(dir);
  return names;
}

// A polled listing against the one before: the disks gone, then those come.
void AddListingChanges(const std::set<std::string>& before, const std::set<std::string>& after,
                       std::vector<DeviceEvent>& events) {
  for (const std::string& name : before)
    if (!after.count(name)) events.push_back(DeviceEvent{DBT_DEVICEREMOVECOMPLETE, name});
  for (const std::string& name : after)
    if (!before.count(name)) events.push_back(DeviceEvent{DBT_DEVICEARRIVAL, name});
}

}  // namespace

// The GUI-thread end: queued thread events carry the kind. Being a handler of
// its own, its pending events die with it, so nothing reaches a handler that
// was destroyed.
class DeviceWatcher::Relay : public wxEvtHandler {
 public:
  explicit Relay(DeviceWatcher::Handler& handler) : m_handler(handler) {
    Bind(wxEVT_THREAD, [this](wxThreadEvent& event) {
      if (m_handler) m_handler(event.GetInt());
    });
  }

 private:
  DeviceWatcher::Handler& m_handler;
};

struct DeviceWatcher::Monitor {
  udev* context = nullptr;
  udev_monitor* monitor = nullptr;
  ~Monitor() {
    if (monitor) udev_monitor_unref(monitor);
    if (context) udev_unref(context);
  }
  int Fd() const { return udev_monitor_get_fd(monitor); }
};

DeviceWatcher::DeviceWatcher(Handler handler, ReadyPredicate ready, DeviceWatcherOptions options)
    : m_handler(std::move(handler)),
      m_ready(std::move(ready)),
      m_options(std::move(options)),
      m_relay(std::make_unique<Relay>(m_handler)) {}

DeviceWatcher::~DeviceWatcher() { Stop(); }

std::unique_ptr<DeviceWatcher::Monitor> DeviceWatcher::OpenMonitor(const char* source) {
  auto result = std::make_unique<Monitor>();
  result->context = udev_new();
  if (!result->context) return nullptr;
  result->monitor = udev_monitor_new_from_netlink(result->context, source);
  if (!result->monitor) return nullptr;
  if (udev_monitor_filter_add_match_subsystem_devtype(result->monitor, "block", nullptr) < 0 ||
      udev_monitor_enable_receiving(result->monitor) < 0)
    return nullptr;
  return result;
}

bool DeviceWatcher::Start() {
  {
    std::lock_guard lock(m_mutex);
    if (m_source != DeviceEventSource::None) return true;
  }
  using Choice = DeviceWatcherOptions::Choice;
  Choice choice = m_options.source;
  if (choice == Choice::Automatic) {
    std::error_code error;
    choice = std::filesystem::exists(m_options.udevControlPath, error) ? Choice::Udev
                                                                       : Choice::Kernel;
  }
  DeviceEventSource source = DeviceEventSource::Polling;
  if (choice == Choice::Udev || choice == Choice::Kernel) {
    m_monitor = OpenMonitor(choice == Choice::Udev ? "udev" : "kernel");
    if (m_monitor) source = choice == Choice::Udev ? DeviceEventSource::Udev
                                                   : DeviceEventSource::Kernel;
  }
  m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (m_wakeFd < 0) {
    m_monitor.reset();
    return false;
  }
  // Listed here, not on the thread: a disk that comes after Start has
  // returned is news, whenever the thread first looks. The listing also
  // serves a fallback to polling later.
  m_listing = ListBlockFolder(m_options.sysBlockPath);
  {
    std::lock_guard lock(m_mutex);
    m_stopping = false;
    m_source = source;
  }
  try {
    m_thread = std::thread(&DeviceWatcher::Run, this);
  } catch (const std::system_error&) {
    std::lock_guard lock(m_mutex);
    m_source = DeviceEventSource::None;
  }
  if (!m_thread.joinable()) {
    ::close(m_wakeFd);
    m_wakeFd = -1;
    m_monitor.reset();
    return false;
  }
  return true;
}

void DeviceWatcher::Stop() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  if (m_thread.joinable()) {
    Wake();
    m_thread.join();
  }
  std::lock_guard lock(m_mutex);
  m_source = DeviceEventSource::None;
  m_injected.clear();
  m_monitor.reset();
  if (m_wakeFd >= 0) ::close(m_wakeFd);
  m_wakeFd = -1;
}

DeviceEventSource DeviceWatcher::Source() const {
  std::lock_guard lock(m_mutex);
  return m_source;
}

void DeviceWatcher::Inject(int kind, const std::string& disk) {
  {
    std::lock_guard lock(m_mutex);
    if (m_source != DeviceEventSource::None && !m_stopping) {
      m_injected.push_back(DeviceEvent{kind, disk});
      Wake();
      return;
    }
  }
  Post(kind);
}

void DeviceWatcher::InjectUevent(const BlockUevent& event) {
  if (const std::optional<DeviceEvent> raw = Interpret(event)) Inject(raw->kind, raw->disk);
}

void DeviceWatcher::Wake() {
  const std::uint64_t one = 1;
  if (m_wakeFd >= 0) [[maybe_unused]] auto ignored = ::write(m_wakeFd, &one, sizeof one);
  m_wakeSignal.notify_all();
}

int DeviceWatcher::Wait(pollfd* fds, nfds_t count, int timeoutMs) {
  return m_options.poll ? m_options.poll(fds, count, timeoutMs) : ::poll(fds, count, timeoutMs);
}

// The monitor's socket failed (or the wait on it did): events may have been
// lost and more would not come. The block folder is listed from now on; the
// first listing is compared with the last one taken, so what changed
// meanwhile is still reported.
void DeviceWatcher::FallBackToPolling() {
  m_monitor.reset();
  std::lock_guard lock(m_mutex);
  m_source = DeviceEventSource::Polling;
}

void DeviceWatcher::Post(int kind) {
  auto* event = new wxThreadEvent(wxEVT_THREAD);
  event->SetInt(kind);
  wxQueueEvent(m_relay.get(), event);
}

namespace {

// The block event of a udev device: its disk is itself, or a partition's.
BlockUevent UeventOf(udev_device* device) {
  auto text = [](const char* value) { return std::string(value ? value : ""); };
  BlockUevent event{text(udev_device_get_action(device)), text(udev_device_get_devtype(device)),
                    text(udev_device_get_sysname(device)), {}};
  event.disk = event.name;
  if (event.devtype == "partition") {
    if (udev_device* parent =
            udev_device_get_parent_with_subsystem_devtype(device, "block", "disk")) {
      event.disk = text(udev_device_get_sysname(parent));
    } else {
      // Gone from sysfs already: "sdb1" belongs to "sdb".
      while (!event.disk.empty() && std::isdigit(static_cast<unsigned char>(event.disk.back())))
        event.disk.pop_back();
    }
  }
  return event;
}

}  // namespace

// Only whole disks count. A partition's event is no news: udev re-reads the
// partition table of a disk that stays attached (when a handle opened for
// writing is closed, when a card goes in), and a disk that really comes or
// goes sends an event of its own.
std::optional<DeviceEvent> DeviceWatcher::Interpret(const BlockUevent& event) {
  if (event.devtype == "partition") return std::nullopt;
  const std::string& disk = event.disk.empty() ? event.name : event.disk;
  if (event.action == "add") return DeviceEvent{DBT_DEVICEARRIVAL, disk};
  if (event.action == "remove") return DeviceEvent{DBT_DEVICEREMOVECOMPLETE, disk};
  return std::nullopt;
}

void DeviceWatcher::Run() {
  DeviceEventMerger merger(m_options.burstWindow, m_options.readyTimeout,
                           m_options.readyCheckInterval);
  bool polling = Source() == DeviceEventSource::Polling;
  Clock::time_point nextPoll = Clock::now() + m_options.pollInterval;

  for (;;) {
    Clock::time_point now = Clock::now();
    Clock::time_point wakeAt = merger.NextLook(now);
    if (polling) wakeAt = std::min(wakeAt, nextPoll);
    int timeout = -1;
    if (wakeAt != Clock::time_point::max()) {
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wakeAt - now).count();
      timeout = static_cast<int>(std::clamp<decltype(wait)>(wait, 0, 60'000));
    }

    pollfd fds[2] = {{m_wakeFd, POLLIN, 0}, {m_monitor ? m_monitor->Fd() : -1, POLLIN, 0}};
    const int ready = Wait(fds, m_monitor ? 2 : 1, timeout);
    const bool failed = ready < 0 && errno != EINTR;
    if (m_monitor && (failed || (ready > 0 && (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL))))) {
      FallBackToPolling();
      polling = true;
      nextPoll = Clock::now();  // list at once: the monitor may have lost events
      continue;
    }
    if (failed) {
      // Nothing left to fall back to: try again after a pause, still
      // stoppable at once.
      std::unique_lock lock(m_mutex);
      m_wakeSignal.wait_for(lock, m_options.pollInterval, [this] { return m_stopping; });
    }

    std::vector<DeviceEvent> incoming;
    if (ready > 0 && (fds[0].revents & POLLIN)) {
      std::uint64_t count = 0;
      [[maybe_unused]] auto ignored = ::read(m_wakeFd, &count, sizeof count);
    }
    {
      std::lock_guard lock(m_mutex);
      if (m_stopping) return;
      incoming.assign(m_injected.begin(), m_injected.end());
      m_injected.clear();
    }
    if (ready > 0 && m_monitor && (fds[1].revents & POLLIN)) {
      while (udev_device* device = udev_monitor_receive_device(m_monitor->monitor)) {
        if (const std::optional<DeviceEvent> event = Interpret(UeventOf(device)))
          incoming.push_back(*event);
        udev_device_unref(device);
      }
    }
    now = Clock::now();
    if (polling && now >= nextPoll) {
      std::set<std::string> present = ListBlockFolder(m_options.sysBlockPath);
      AddListingChanges(m_listing, present, incoming);
      m_listing = std::move(present);
      nextPoll = now + m_options.pollInterval;
    }

    merger.Add(incoming, now);
    // What the monitor reported is in the listing a later fallback starts from.
    if (merger.EndBurst(now) && !polling) m_listing = ListBlockFolder(m_options.sysBlockPath);
    for (int kind : merger.TakeDue(now, m_ready)) Post(kind);
  }
}
