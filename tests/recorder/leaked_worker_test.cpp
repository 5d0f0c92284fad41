// A device worker still inside a command when the program ends is left
// behind (its stop timed out) and goes on while static destruction runs: what
// it can still reach must live until the process ends. Shown in a child
// process that exits with the worker stuck in the machine storage's open,
// which then goes on with the storage's own state; under AddressSanitizer a
// freed storage ends the child with a report instead of its exit code 0.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

#include "platform/storage/linux_storage.h"
#include "recorder/dvr_interface.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Generous: the child runs under the sanitizers too.
constexpr auto kLimit = 30s;

// Between the stuck open and the exit handler; made in the child, never freed.
struct Gate {
  std::mutex lock;
  std::condition_variable signal;
  bool stuck = false;
  bool released = false;
  int opensAfterRelease = 0;
};
Gate* g_gate = nullptr;

// Registered before the machine storage is made, so it runs after whatever
// static destruction does to that storage: only then is the command let go,
// and the exit waits until the worker has been back into the storage.
void ReleaseTheCommandAtExit() {
  std::unique_lock lock(g_gate->lock);
  g_gate->released = true;
  g_gate->signal.notify_all();
  g_gate->signal.wait_for(lock, kLimit, [] { return g_gate->opensAfterRelease > 0; });
}

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

[[noreturn]] void ExitWithAWorkerStuckInACommand(const fs::path& fixture) {
  g_gate = new Gate;
  std::atexit(ReleaseTheCommandAtExit);

  platform::LinuxStorageOptions options;
  options.sysBlockDir = (fixture / "block").string();
  options.mountInfoPath = (fixture / "mountinfo").string();
  options.devDir = (fixture / "dev").string();
  options.accessRetryDelay = 0ms;
  // The opener's state belongs to the storage: freeing the storage frees it.
  options.openDevice = [opens = std::make_shared<int>(0)](const char*, int) {
    ++*opens;
    std::unique_lock lock(g_gate->lock);
    if (!g_gate->released) {
      g_gate->stuck = true;
      g_gate->signal.notify_all();
      g_gate->signal.wait(lock, [] { return g_gate->released; });
    } else {
      ++g_gate->opensAfterRelease;
      g_gate->signal.notify_all();
    }
    errno = EACCES;  // the access list is late: the open is tried again
    return -1;
  };
  platform::SetSystemStorageOptionsForTesting(options);

  auto* device = new dvr_interface(platform::SystemStorage());
  device->Attach(device);
  device->Start();
  device->ScanDrives();
  {
    std::unique_lock lock(g_gate->lock);
    if (!g_gate->signal.wait_for(lock, kLimit, [] { return g_gate->stuck; })) std::_Exit(3);
  }
  // As the main window's destructor does: the stop times out and the module
  // is leaked with its worker still inside the command.
  if (device->Stop(20ms) || !device->IsAbandoned()) std::_Exit(4);
  std::error_code ignored;
  fs::remove_all(fixture, ignored);
  std::exit(0);
}

TEST(LeakedWorker, WhatAWorkerStuckAtExitCanReachOutlivesStaticDestruction) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string pattern = (fs::temp_directory_path() / "kemrith-leak-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path fixture = pattern;
  // A removable disk with the recorder's vendor word, on its first arrival.
  WriteFile(fixture / "block" / "sdb" / "removable", "1\n");
  WriteFile(fixture / "block" / "sdb" / "dev", "8:16\n");
  WriteFile(fixture / "block" / "sdb" / "device" / "vendor", "TOLVI\n");
  WriteFile(fixture / "mountinfo", "");
  EXPECT_EXIT(ExitWithAWorkerStuckInACommand(fixture), ::testing::ExitedWithCode(0), "");
  std::error_code ignored;
  fs::remove_all(fixture, ignored);
}

}  // namespace
