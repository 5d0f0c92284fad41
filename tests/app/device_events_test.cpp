// The main window with a real device watcher, polling a fixture block folder,
// over the emulated recorder.

#include <filesystem>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "app/main_frame.h"
#include "platform/desktop/device_watcher.h"
#include "recorder/app_module_bridge.h"
#include "tests/app/app_fixture.h"
#include "tests/support/emulated_recorder.h"
#include "tests/support/gui_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::EmulatedCommandKind;
using test_support::EmulatedFault;

// A recorder's disk shows up in the block folder while the window's first
// scan runs, too late to answer that scan.
class PlugDuringTheFirstScan : public test_support::EmulatedStorage {
 public:
  explicit PlugDuringTheFirstScan(fs::path disk) : m_disk(std::move(disk)) {}
  // The base refresh runs first, and the disk folder is created only afterwards, so it appears
  // after the scan that this refresh served.
  void Refresh() override {
    EmulatedStorage::Refresh();
    // std::exchange returns the old flag and clears it, so the folder is created on the first call
    // only.
    if (std::exchange(m_first, false)) fs::create_directories(m_disk);
  }

 private:
  fs::path m_disk;
  bool m_first = true;
};

TEST(MainWindowDevices, ARecorderPluggedInDuringTheFirstScanIsConnected) {
  app_test::ScopedConfigHome configHome;
  // The block folder sits inside the temporary config home, so it is removed along with it; sda
  // exists before the window starts.
  const fs::path sysBlock = fs::path(configHome.path()) / "sys-block";
  fs::create_directories(sysBlock / "sda");
  PlugDuringTheFirstScan storage(sysBlock / "sdb");
  test_support::EmulatedDrive& drive = storage.AddRecorder('D');
  drive.AddFault({.action = EmulatedFault::Action::kCallFails,
                  .kind = EmulatedCommandKind::kInquiry});

  DeviceWatcherOptions watcher;
  watcher.source = DeviceWatcherOptions::Choice::Polling;
  watcher.sysBlockPath = sysBlock.string();
  // Polling runs every 20 ms with a 40 ms burst window, short enough for the pumped waits below.
  watcher.pollInterval = 20ms;
  watcher.burstWindow = 40ms;
  MainFrameOptions options;
  options.storage = &storage;
  options.watcher = &watcher;
  auto* frame = new wxMainFrame("Kemrith", wxSize(660, 586), app_test::MakeLocale(), 0, options);
  frame->Show(true);
  // The first wait is for the bridge to take drive D, and the second is for at least one
  // notification to be handled.
  EXPECT_TRUE(test_support::PumpUntil([&] { return frame->Bridge().CurrentDrive() == 'D'; }))
      << "the watcher must report the disk that the first scan missed";
  EXPECT_TRUE(test_support::PumpUntil([&] { return frame->HandledNotifications() >= 1; }));
  delete frame;
  test_support::Pump(10ms);
  // These are the checks MainWindowTest::TearDown makes, done by hand because this test uses no
  // fixture.
  EXPECT_EQ(storage.OpenHandles(), 0);
  EXPECT_TRUE(storage.TakeProtocolErrors().empty());
}

}  // namespace
