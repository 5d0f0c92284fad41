#include "platform/desktop/device_watcher.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/desktop/test_folder.h"
#include "tests/support/gui_test_support.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::Pump;
using test_support::PumpUntil;

namespace {

constexpr int A = DBT_DEVICEARRIVAL;
constexpr int R = DBT_DEVICEREMOVECOMPLETE;

// The watcher's thread waits a minute at most; a stop that waited for the
// thread's own wait to end would take about that long.
constexpr auto kLongWait = 60s;
constexpr auto kQuickStop = kLongWait / 3;

// Records what the handler got and on which thread.
struct Received {
  std::vector<int> kinds;
  bool offGuiThread = false;
  DeviceWatcher::Handler Handler() {
    return [this](int kind) {
      kinds.push_back(kind);
      if (std::this_thread::get_id() != m_gui) offGuiThread = true;
    };
  }

 private:
  std::thread::id m_gui = std::this_thread::get_id();
};

// Quick timings and an empty block folder, so no real device takes part.
class DeviceWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_sysBlock = FreshTestFolder("kemrith-sysblock");
    fs::create_directories(m_sysBlock / "sda");
    m_options.source = DeviceWatcherOptions::Choice::Polling;
    m_options.sysBlockPath = m_sysBlock.string();
    m_options.pollInterval = 20ms;
    m_options.burstWindow = 40ms;
    m_options.readyTimeout = 3000ms;
    m_options.readyCheckInterval = 10ms;
  }
  void TearDown() override { fs::remove_all(m_sysBlock); }

  fs::path m_sysBlock;
  DeviceWatcherOptions m_options;
  Received m_received;
};

TEST_F(DeviceWatcherTest, InjectedEventsReachTheGuiThreadInOrderWithoutAThread) {
  DeviceWatcher watcher(m_received.Handler(), {}, m_options);
  EXPECT_EQ(watcher.Source(), DeviceEventSource::None);
  watcher.Inject(A);
  watcher.Inject(R);
  watcher.Inject(A);
  EXPECT_TRUE(m_received.kinds.empty());  // queued, never called from inside Inject
  ASSERT_TRUE(PumpUntil([&] { return m_received.kinds.size() == 3; }));
  EXPECT_EQ(m_received.kinds, (std::vector<int>{A, R, A}));
  EXPECT_FALSE(m_received.offGuiThread);
}

TEST_F(DeviceWatcherTest, ABurstIsOneEventPerRunOfAKind) {
  // Injected in a row, each event comes microseconds after the one before;
  // a window far longer than a busy machine keeps a runnable thread waiting
  // keeps them in one burst there too.
  m_options.burstWindow = 250ms;
  const struct {
    const char* what;
    std::vector<std::pair<int, const char*>> burst;
    std::vector<int> delivered;
  } cases[] = {
      {"disk and partitions", {{A, "sdb"}, {A, "sdb"}, {A, "sdb"}}, {A}},
      {"removal of all", {{R, "sdb"}, {R, "sdb"}}, {R}},
      {"quick re-plug", {{R, "sdb"}, {R, "sdb"}, {A, "sdb"}, {A, "sdb"}}, {R, A}},
      {"in and out", {{A, "sdc"}, {R, "sdc"}, {A, "sdc"}}, {A, R, A}},
  };
  for (const auto& c : cases) {
    Received received;
    DeviceWatcher watcher(received.Handler(), {}, m_options);
    ASSERT_TRUE(watcher.Start());
    for (const auto& [kind, disk] : c.burst) watcher.Inject(kind, disk);
    ASSERT_TRUE(PumpUntil([&] { return received.kinds.size() >= c.delivered.size(); }))
        << c.what;
    // Whatever the watcher still held would come before a later event.
    const int marker = c.delivered.back() == A ? R : A;
    watcher.Inject(marker);
    ASSERT_TRUE(PumpUntil([&] { return received.kinds.size() > c.delivered.size(); })) << c.what;
    std::vector<int> delivered = c.delivered;
    delivered.push_back(marker);
    EXPECT_EQ(received.kinds, delivered) << c.what;
    EXPECT_FALSE(received.offGuiThread);
  }
}

// Sequences of block events as the kernel or udev sends them. A partition
// table re-read (udev does one when a handle of the disk opened for writing
// is closed) or a card going in is no arrival or removal: each would make
// the window scan, the scan open the disk, and round it would go.
TEST_F(DeviceWatcherTest, OnlyAWholeDiskComingOrGoingIsAnEvent) {
  const auto disk = [](const char* action, const char* name) {
    return BlockUevent{action, "disk", name, name};
  };
  const auto partition = [](const char* action, const char* name, const char* of) {
    return BlockUevent{action, "partition", name, of};
  };
  const struct {
    const char* what;
    std::vector<BlockUevent> events;
    std::vector<int> delivered;
    std::vector<std::string> readyAsked;  // the disks an arrival waited for
  } cases[] = {
      {"partition table re-read",
       {partition("remove", "sdb1", "sdb"), partition("remove", "sdb2", "sdb"),
        partition("add", "sdb1", "sdb"), partition("add", "sdb2", "sdb")},
       {},
       {}},
      {"card inserted", {disk("change", "sdb"), partition("add", "sdb1", "sdb")}, {}, {}},
      {"card pulled", {partition("remove", "sdb1", "sdb"), disk("change", "sdb")}, {}, {}},
      {"plugged", {disk("add", "sdb"), partition("add", "sdb1", "sdb")}, {A}, {"sdb"}},
      {"unplugged", {partition("remove", "sdb1", "sdb"), disk("remove", "sdb")}, {R}, {}},
      {"re-read, then unplugged",
       {partition("remove", "sdb1", "sdb"), partition("add", "sdb1", "sdb"),
        partition("remove", "sdb1", "sdb"), disk("remove", "sdb")},
       {R},
       {}},
      {"a partition gone with its disk already gone from sysfs",
       {partition("remove", "sdc1", ""), disk("remove", "sdc")},
       {R},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Received received;
    std::mutex askedLock;
    std::vector<std::string> asked;
    DeviceWatcher watcher(
        received.Handler(),
        [&](const std::string& name) {
          std::lock_guard lock(askedLock);
          if (std::find(asked.begin(), asked.end(), name) == asked.end()) asked.push_back(name);
          return true;
        },
        m_options);
    ASSERT_TRUE(watcher.Start());
    for (const BlockUevent& event : c.events) watcher.InjectUevent(event);
    ASSERT_TRUE(PumpUntil([&] { return received.kinds.size() >= c.delivered.size(); }));
    Pump(3 * m_options.burstWindow);  // nothing more follows
    EXPECT_EQ(received.kinds, c.delivered);
    watcher.Stop();
    EXPECT_EQ(asked, c.readyAsked);
  }
}

// The watcher thread's wait failing, or the monitor's socket breaking, must
// not end the watching: it goes on by listing the block folder.
TEST_F(DeviceWatcherTest, AFailedWaitFallsBackToPolling) {
  enum class Fault { kWaitFails, kSocketBreaks };
  const struct {
    const char* what;
    DeviceWatcherOptions::Choice source;
    Fault fault;
  } cases[] = {
      {"the wait on the kernel's monitor fails", DeviceWatcherOptions::Choice::Kernel,
       Fault::kWaitFails},
      {"the kernel's monitor socket breaks", DeviceWatcherOptions::Choice::Kernel,
       Fault::kSocketBreaks},
      {"the wait fails while polling", DeviceWatcherOptions::Choice::Polling, Fault::kWaitFails},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(m_sysBlock / "sdb");
    std::atomic<int> waits{0};
    DeviceWatcherOptions options = m_options;
    options.source = c.source;
    options.poll = [&, fault = c.fault](pollfd* fds, nfds_t count, int timeout) {
      if (waits++ == 0) {
        if (fault == Fault::kWaitFails) {
          errno = ENOMEM;
          return -1;
        }
        if (count == 2) {
          fds[0].revents = 0;
          fds[1].revents = POLLNVAL;
          return 1;
        }
      }
      return ::poll(fds, count, timeout);
    };
    Received received;
    DeviceWatcher watcher(received.Handler(), {}, options);
    ASSERT_TRUE(watcher.Start());
    ASSERT_TRUE(PumpUntil([&] { return waits >= 2; }));
    EXPECT_EQ(watcher.Source(), DeviceEventSource::Polling);
    fs::create_directories(m_sysBlock / "sdb");
    ASSERT_TRUE(PumpUntil([&] { return received.kinds.size() == 1; }));
    watcher.Inject(R, "sdb");
    ASSERT_TRUE(PumpUntil([&] { return received.kinds.size() == 2; }));
    EXPECT_EQ(received.kinds, (std::vector<int>{A, R}));
    const auto start = std::chrono::steady_clock::now();
    watcher.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
  }
}

TEST_F(DeviceWatcherTest, BurstsApartAreDeliveredApart) {
  DeviceWatcher watcher(m_received.Handler(), {}, m_options);
  ASSERT_TRUE(watcher.Start());
  watcher.Inject(A, "sdb");
  ASSERT_TRUE(PumpUntil([&] { return m_received.kinds.size() == 1; }));
  watcher.Inject(A, "sdc");
  ASSERT_TRUE(PumpUntil([&] { return m_received.kinds.size() == 2; }));
  EXPECT_EQ(m_received.kinds, (std::vector<int>{A, A}));
}

TEST_F(DeviceWatcherTest, AnArrivalWaitsUntilItsDiskIsReady) {
  // Longer than any wait below: a delivery shows that readiness was seen.
  m_options.readyTimeout = 2 * test_support::kWaitLimit;
  std::atomic<bool> mounted{false};
  std::atomic<int> asked{0};
  std::string askedFor;
  DeviceWatcher watcher(
      m_received.Handler(),
      [&](const std::string& disk) {
        if (asked++ == 0) askedFor = disk;
        return mounted.load();
      },
      m_options);
  ASSERT_TRUE(watcher.Start());
  watcher.Inject(A, "sdb");
  ASSERT_TRUE(PumpUntil([&] { return asked >= 3; }));
  Pump(50ms);
  EXPECT_TRUE(m_received.kinds.empty());
  EXPECT_EQ(askedFor, "sdb");

  mounted = true;
  ASSERT_TRUE(PumpUntil([&] { return m_received.kinds.size() == 1; }));
  EXPECT_EQ(m_received.kinds, (std::vector<int>{A}));
}

TEST_F(DeviceWatcherTest, AnArrivalThatNeverBecomesReadyIsDeliveredAfterTheTimeOut) {
  m_options.readyTimeout = 200ms;
  DeviceWatcher watcher(m_received.Handler(), [](const std::string&) { return false; },
                        m_options);
  ASSERT_TRUE(watcher.Start());
  const auto start = std::chrono::steady_clock::now();
  watcher.Inject(A, "sdb");
  ASSERT_TRUE(PumpUntil([&] { return m_received.kinds.size() == 1; }));
  EXPECT_GE(std::chrono::steady_clock::now() - start, m_options.readyTimeout);
}

TEST_F(DeviceWatcherTest, ARemovalReleasesTheArrivalHeldBeforeIt) {
  // Longer than the wait for the delivery: the removal, not the time-out,
  // must release the arrival.
  m_options.readyTimeout = 2 * test_support::kWaitLimit;
  DeviceWatcher watcher(m_received.Handler(), [](const std::string&) { return false; },
                        m_options);
  ASSERT_TRUE(watcher.Start());
  watcher.Inject(A, "sdb");
  Pump(3 * m_options.burstWindow);
  // A second arrival while the first waits joins it rather than queueing.
  watcher.Inject(A, "sdc");
  Pump(3 * m_options.burstWindow);
  EXPECT_TRUE(m_received.kinds.empty());
  watcher.Inject(R, "sdb");
  ASSERT_TRUE(PumpUntil([&] { return m_received.kinds.size() == 2; }));
  EXPECT_EQ(m_received.kinds, (std::vector<int>{A, R}));
}

TEST_F(DeviceWatcherTest, PollingSeesDisksComeAndGoInTheBlockFolder) {
  // The block folder is a link, so that two disks can go at one instant: a
  // poll between two removals would see two bursts on a busy machine.
  const fs::path disks = m_sysBlock / "disks", none = m_sysBlock / "none";
  fs::create_directories(disks / "sda");
  fs::create_directories(none);
  fs::create_directory_symlink(disks, m_sysBlock / "block");
  m_options.sysBlockPath = (m_sysBlock / "block").string();
  DeviceWatcher watcher(m_received.Handler(), {}, m_options);
  ASSERT_TRUE(watcher.Start());
  EXPECT_EQ(watcher.Source(), DeviceEventSource::Polling);
  // Delivered once the thread runs, which lists the folder first; disks
  // present at start are not news.
  watcher.Inject(R);
  ASSERT_TRUE(PumpUntil([&] { return !m_received.kinds.empty(); }));
  EXPECT_EQ(m_received.kinds, std::vector<int>{R});

  fs::create_directories(disks / "sdb");
  ASSERT_TRUE(PumpUntil([&] { return m_received.kinds.size() == 2; }));
  fs::create_directory_symlink(none, m_sysBlock / "next");
  fs::rename(m_sysBlock / "next", m_sysBlock / "block");  // sda and sdb gone at once
  ASSERT_TRUE(PumpUntil([&] { return m_received.kinds.size() == 3; }));
  Pump(3 * m_options.burstWindow);
  EXPECT_EQ(m_received.kinds, (std::vector<int>{R, A, R}));
}

TEST_F(DeviceWatcherTest, TheRealMonitorStartsAndStopsQuickly) {
  for (auto choice : {DeviceWatcherOptions::Choice::Automatic,
                      DeviceWatcherOptions::Choice::Udev,
                      DeviceWatcherOptions::Choice::Kernel}) {
    DeviceWatcherOptions options;
    options.source = choice;
    options.pollInterval = kLongWait;  // where no monitor is to be had
    DeviceWatcher watcher(m_received.Handler(), {}, options);
    ASSERT_TRUE(watcher.Start());
    EXPECT_NE(watcher.Source(), DeviceEventSource::None);
    EXPECT_TRUE(watcher.Start());  // already running
    const auto start = std::chrono::steady_clock::now();
    watcher.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, kQuickStop);
    EXPECT_EQ(watcher.Source(), DeviceEventSource::None);
  }
  DeviceWatcherOptions automatic;
  automatic.udevControlPath = (m_sysBlock / "no-udev-here").string();
  DeviceWatcher kernel(m_received.Handler(), {}, automatic);
  ASSERT_TRUE(kernel.Start());
  // Without udev the kernel's events are used, or polling where they are refused.
  EXPECT_NE(kernel.Source(), DeviceEventSource::Udev);
}

TEST_F(DeviceWatcherTest, StoppingDropsWhatWasNotDeliveredAndIsQuick) {
  m_options.readyTimeout = kLongWait;
  m_options.readyCheckInterval = kLongWait;
  m_options.pollInterval = kLongWait;
  {
    DeviceWatcher watcher(m_received.Handler(), [](const std::string&) { return false; },
                          m_options);
    ASSERT_TRUE(watcher.Start());
    watcher.Inject(A, "sdb");  // held for a minute
    Pump(3 * m_options.burstWindow);
    const auto start = std::chrono::steady_clock::now();
    watcher.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, kQuickStop);
    watcher.Stop();  // twice is harmless
    Pump(100ms);
    EXPECT_TRUE(m_received.kinds.empty());

    // Restartable after a stop.
    ASSERT_TRUE(watcher.Start());
    watcher.Inject(R, "sdb");
    ASSERT_TRUE(PumpUntil([&] { return m_received.kinds.size() == 1; }));
  }
  // Events queued for the GUI thread die with the watcher: its handler (and
  // whatever it refers to) is never called after the watcher is gone.
  auto received = std::make_unique<Received>();
  {
    DeviceWatcher watcher(received->Handler(), {}, m_options);
    watcher.Inject(A);
    watcher.Inject(R);
  }
  received.reset();
  Pump(100ms);  // would call into the freed recorder under ASan
}

}  // namespace
