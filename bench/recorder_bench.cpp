// The recorder link against an emulated recorder that answers at once:
// connecting a recorder of each schedule kind (arrival to the bridge's
// data-ready notification), a settings sync to its re-read, one message hop.

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "tests/recorder/link_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
using recorder_test::LinkFixture;

// Pairs the model identity the emulated drive reports with the schedule kind it reports; each
// benchmark run uses one entry of kKinds.
struct KindCase {
  const char* model;
  ScheduleKind kind;
};
constexpr KindCase kKinds[] = {
    {"TM-5073", SCHEDULE_KIND_I}, {"TM-5190", SCHEDULE_KIND_II}, {"QVT-42", SCHEDULE_KIND_III}};

void BM_ConnectRecorder(benchmark::State& state) {
  // DenseRange(0, 2) gives range(0) the values 0, 1 and 2, so each of the three entries in kKinds
  // gets a run of its own.
  const KindCase& c = kKinds[state.range(0)];
  LinkFixture link;
  test_support::EmulatedDrive& drive = link.storage.AddRecorder('E');
  drive.SetIdentity(c.model, "1.00");
  drive.SetScheduleKind(static_cast<uint8_t>(c.kind));
  link.Start();
  for (auto _ : state) {
    // The count taken before the scan lets the wait require exactly one new report, and that last
    // report must be MSG_DATA_READY or the run stops with an error.
    const size_t reports = link.Reports().size();
    const auto start = Clock::now();
    link.device->ScanDrives();
    if (!link.WaitForReports(reports + 1) || link.Reports().back().id != MSG_DATA_READY) {
      state.SkipWithError("no data-ready notification");
      break;
    }
    // Only the span from the scan to the notification is recorded; with UseManualTime the replug
    // work below adds nothing to the result.
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());

    // Unplug and plug again, untimed, so that the next scan finds it new.
    link.storage.Remove('E');
    link.device->RecheckDrives();
    // The recheck makes the link report the removal; waiting for reports + 2 and settling keeps
    // that late report from being counted as the next iteration's new one.
    link.WaitForReports(reports + 2);
    link.Settle();
    link.storage.Plug('E', drive);
    drive.ClearLog();
  }
  state.SetLabel(c.model);
}
BENCHMARK(BM_ConnectRecorder)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SettingsSyncToReRead(benchmark::State& state) {
  LinkFixture link;
  test_support::EmulatedDrive& drive = link.storage.AddRecorder('E');
  link.Start();
  // If SkipWithError is called before the loop, the range-for runs no iterations, so a failed
  // connect skips the syncs entirely.
  if (!link.Connect()) state.SkipWithError("no connection");
  SettingsRecord settings = MakeUnsetSettingsRecord();
  settings[0] = 4;
  for (auto _ : state) {
    const size_t reports = link.Reports().size();
    const auto start = Clock::now();
    link.bridge->SyncSettings(settings);
    // Any one new report after the sync counts as the re-read; which report arrived is not
    // checked.
    if (!link.WaitForReports(reports + 1)) {
      state.SkipWithError("no re-read");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    drive.ClearLog();
  }
}
BENCHMARK(BM_SettingsSyncToReRead)->UseManualTime()->Unit(benchmark::kMicrosecond);

// From a Notify on one thread to the receiving module's handler.
class Receiver : public module {
 public:
  // Ends the module's thread in the destructor body, before m_signal and m_lock are destroyed, so
  // the handler cannot touch them afterwards.
  ~Receiver() { EndThreadBeforeDestruction(); }
  void WaitFor(uint64_t n) {
    std::unique_lock<std::mutex> lock(m_lock);
    // The count is cumulative: the caller passes the running total it has sent, so with sent = 3
    // this returns once three messages have been handled.
    m_signal.wait(lock, [&] { return m_handled >= n; });
  }

 protected:
  void Handle(ModuleMessage&) override {
    // The count is raised under the lock before the notify, so the waiting predicate cannot miss
    // the new value.
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_handled;
    m_signal.notify_one();
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_signal;
  uint64_t m_handled = 0;
};

class Sender : public module {
 protected:
  void Handle(ModuleMessage&) override {}
};

void BM_MessageHop(benchmark::State& state) {
  Sender sender;
  Receiver receiver;
  sender.Attach(&receiver);
  receiver.Start();
  uint64_t sent = 0;
  for (auto _ : state) {
    sender.Notify(MSG_CONNECT, MessagePayload::Letter('E'));
    // One message per iteration, and the next is sent only after it is handled, so each timing is
    // one complete hop; UseRealTime is used because the handling runs on another thread.
    receiver.WaitFor(++sent);
  }
  receiver.Stop();
  sender.Detach(&receiver);
}
BENCHMARK(BM_MessageHop)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
