#include "platform/desktop/device_watcher.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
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
