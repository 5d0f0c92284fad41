#pragma once
// Both modules of the recorder link, linked and running for real against
// the emulated recorder, with the bridge's notifications collected.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "recorder/app_module_bridge.h"
#include "recorder/dvr_interface.h"
#include "shared/model_table.h"
#include "shared/page_id.h"
#include "tests/recorder/recorder_test_support.h"
#include "tests/support/emulated_recorder.h"

namespace recorder_test {

// What the interface would take from the DvrInfo for one notification.
struct Report {
  int32_t id = 0;
  uint8_t letter = 0;
  int modelId = 0;
  wxString firmware;
  uint8_t syncTag = 0;  // the sync this answers; 0 for none
  SyncResult result = SyncResult::kNone;
  bool writeFailed = false;  // result is kRefused
  int32_t scheduleKind = 0;  // 0: no schedule
  SettingsRecord settings{};
  int64_t clock = 0;
};

// The program's models and one of the third schedule kind, which no
// built-in model has.
inline ModelTable TestModelTable() {
  ModelTable table = BuildModelTable();
  table.Assign(ModelInfo(20, "QVT-42", "QVT-42", PAGE_ID_PROFILES_QVT42, PAGE_ID_SETTINGS_QVT42,
                         SCHEDULE_KIND_III, {1, 1, 1, 1, 1, 1, 1, 0, 0, 0}));
  return table;
}

// The MODE SELECTs a drive received: "SELECT 25", "SELECT 28#2" (with the
// packet index).
inline std::vector<std::string> Selects(const test_support::EmulatedDrive& drive) {
  std::vector<std::string> selects;
  for (const test_support::EmulatedCommand& command : drive.Commands()) {
    if (command.kind != test_support::EmulatedCommandKind::kModeSelect) continue;
    std::string text = test_support::Describe(command);
    if (command.page == MODE_PAGE_SCHEDULE) text += "#" + std::to_string(command.parameters[1]);
    selects.push_back(text);
  }
  return selects;
}

class LinkFixture {
 public:
  LinkFixture()
      : models(TestModelTable()),
        bridge(std::make_unique<app_module_bridge>(
            info, [this](int32_t id, const MessagePayload& payload) { OnNotify(id, payload); },
            notice, storage, models)),
        device(std::make_unique<dvr_interface>(storage)) {
    // The device module's time is the recorder's: it stands still unless a
    // test moves it, and a pause for a recorder becoming ready moves it.
    device->SetClockForTesting([this] { return storage.Clock().Now(); });
    device->SetPauseForTesting([this](std::chrono::milliseconds pause) {
      storage.Clock().Advance(pause);
    });
  }

  ~LinkFixture() { StopAndUnlink(); }

  // Links and starts the two workers, the bridge's first.
  void Start() {
    bridge->Attach(device.get());
    device->Attach(bridge.get());
    device->Attach(device.get());
    bridge->Start();
    device->Start();
  }

  void StopAndUnlink() {
    if (!device || !bridge) return;
    const bool deviceStopped = device->Stop();
    bridge->Stop();
    if (deviceStopped) {
      device->Detach(device.get());
      device->Detach(bridge.get());
    }
    bridge->Detach(device.get());
  }

  // Until neither worker has anything left to do.
  bool Settle() {
    return WaitUntil([&] { return QueueProbe::AllIdle({device.get(), bridge.get()}); });
  }

  bool WaitForReports(size_t n) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_signal.wait_for(lock, kWaitLimit, [&] { return m_reports.size() >= n; });
  }

  std::vector<Report> Reports() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_reports;
  }
  std::vector<int32_t> ReportIds() {
    std::vector<int32_t> ids;
    for (const Report& report : Reports()) ids.push_back(report.id);
    return ids;
  }

  // Connects the recorder on `letter` and waits for its data.
  bool Connect() {
    device->ScanDrives();
    return WaitForReports(1) && Settle();
  }

  test_support::EmulatedStorage storage;
  DvrInfo info;
  CountingNotice notice;
  ModelTable models;
  std::unique_ptr<app_module_bridge> bridge;
  std::unique_ptr<dvr_interface> device;

 private:
  void OnNotify(int32_t id, const MessagePayload& payload) {
    Report report;
    report.id = id;
    report.letter = payload.DriveLetter();
    {
      std::lock_guard<std::recursive_mutex> state(info.stateLock);
      report.modelId = info.modelId;
      report.firmware = info.firmwareText;
      report.syncTag = info.reportedSync;
      report.result = info.reportedResult;
      report.writeFailed = info.reportedResult == SyncResult::kRefused;
      report.scheduleKind = info.schedule ? info.schedule->kind : 0;
      report.settings = info.settings;
      report.clock = info.clock;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_reports.push_back(report);
    m_signal.notify_all();
  }

  std::mutex m_lock;
  std::condition_variable m_signal;
  std::vector<Report> m_reports;
};

// The device worker's looks at the clock: with nothing queued, each is an
// idle look for retries that are due.
class ClockLooks {
 public:
  explicit ClockLooks(LinkFixture& link) : m_link(link) {
    link.device->SetClockForTesting([this] {
      ++m_looks;
      return m_link.storage.Clock().Now();
    });
  }
  // Until the worker has looked twice more: at least one whole look came
  // after the caller moved the clock, and what it found is queued.
  bool WaitForTwoMore() {
    const int from = m_looks.load();
    return WaitUntil([&] { return m_looks.load() >= from + 2; });
  }

 private:
  LinkFixture& m_link;
  std::atomic<int> m_looks{0};
};

// A sync, then its answer, with both workers idle again.
template <typename Sync>
Report SyncAndSettle(LinkFixture& link, Sync sync) {
  const size_t before = link.Reports().size();
  sync();
  EXPECT_TRUE(link.WaitForReports(before + 1));
  EXPECT_TRUE(link.Settle());
  return link.Reports().back();
}

}  // namespace recorder_test
