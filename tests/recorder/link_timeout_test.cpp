// The recorder link's time against a recorder that is slow to start or stops
// answering: a recorder becoming ready is asked again after a pause, and one
// that let a command time out is gone after that one command, not after
// every part, attempt and packet each waiting out its own time-out.

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/recorder/link_fixture.h"

namespace {

using recorder_test::LinkFixture;
using test_support::Describe;
using test_support::EmulatedCommand;
using test_support::EmulatedCommandKind;
using test_support::EmulatedDrive;
using test_support::EmulatedFault;
using Action = EmulatedFault::Action;
using Kind = EmulatedCommandKind;
using Trace = std::vector<std::string>;
using Ids = std::vector<int32_t>;

constexpr int kModelTM5190 = 7;  // kind II, 3 packets
constexpr int kModelQVT42 = 20;  // kind III, 8 packets (the fixture's test model)

// The commands a recorder received and the worker's pauses, in the order
// they happened: "SENSE 27/00", "PAUSE 250".
class Timeline {
 public:
  void Watch(EmulatedDrive& drive) {
    drive.SetCommandHook([this](const EmulatedCommand& command) { Add(Describe(command)); });
  }
  PauseFunction Pauses() {
    return [this](std::chrono::milliseconds pause) {
      Add("PAUSE " + std::to_string(pause.count()));
    };
  }
  // The entries that are one of `names` or a pause.
  Trace Of(const Trace& names) const {
    std::lock_guard<std::mutex> guard(m_lock);
    Trace kept;
    for (const std::string& entry : m_entries) {
      const bool named = std::find(names.begin(), names.end(), entry) != names.end();
      if (named || entry.rfind("PAUSE", 0) == 0) kept.push_back(entry);
    }
    return kept;
  }

 private:
  void Add(std::string entry) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_entries.push_back(std::move(entry));
  }
  mutable std::mutex m_lock;
  Trace m_entries;
};

Trace Repeat(std::initializer_list<std::string> pattern, int times, Trace tail = {}) {
  Trace trace;
  for (int i = 0; i < times; ++i) trace.insert(trace.end(), pattern.begin(), pattern.end());
  trace.insert(trace.end(), tail.begin(), tail.end());
  return trace;
}

EmulatedDrive& AddRecorder(LinkFixture& link, const char* model, uint8_t scheduleKind) {
  EmulatedDrive& drive = link.storage.AddRecorder('E');
  drive.SetIdentity(model, "FW-7");
  drive.SetScheduleKind(scheduleKind);
  return drive;
}

// The identity page is refused while the recorder starts. Only NOT READY
// with "becoming ready" (04/01) is waited for, and such answers use up none
// of the three attempts until the request has paused 2 s in all; what is
// refused otherwise is tried three times back to back.
TEST(LinkTimeout, ARecorderBecomingReadyIsAskedAgainAfterAPause) {
  const std::string identity = "SENSE 27/00";
  const std::string pause = "PAUSE 250";
  const struct Case {
    const char* what;
    uint8_t senseKey, asc, ascq;
    int refusals;  // -1: for good
    Trace timeline;
    bool identified;
  } cases[] = {
      {"becoming ready twice", 0x02, 0x04, 0x01, 2,
       {identity, pause, identity, pause, identity}, true},
      {"becoming ready for more than three attempts", 0x02, 0x04, 0x01, 6,
       Repeat({identity, pause}, 6, {identity}), true},
      {"becoming ready beyond the 2 s a request waits", 0x02, 0x04, 0x01, -1,
       Repeat({identity, pause}, 8, {identity, identity, identity}), false},
      {"not ready, no medium", 0x02, 0x3A, 0x00, 2, {identity, identity, identity}, true},
      {"not ready, initializing command required", 0x02, 0x04, 0x02, 2,
       {identity, identity, identity}, true},
      {"illegal request", 0x05, 0x24, 0x00, 3, {identity, identity, identity}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Timeline timeline;  // outlives the workers that write to it
    LinkFixture link;
    EmulatedDrive& drive = AddRecorder(link, "TM-5190", SCHEDULE_KIND_II);
    EmulatedFault refusal;
    refusal.action = Action::kCheckCondition;
    refusal.kind = Kind::kModeSense;
    refusal.page = MODE_PAGE_IDENTITY;
    refusal.senseKey = c.senseKey;
    refusal.asc = c.asc;
    refusal.ascq = c.ascq;
    refusal.times = c.refusals;
    drive.AddFault(refusal);
    timeline.Watch(drive);
    link.device->SetPauseForTesting(timeline.Pauses());
    link.Start();
    ASSERT_TRUE(link.Connect());

    EXPECT_EQ(timeline.Of({identity}), c.timeline);
    if (c.identified) {
      ASSERT_EQ(link.ReportIds(), Ids{MSG_DATA_READY});
      EXPECT_EQ(link.Reports()[0].modelId, kModelTM5190);
      EXPECT_EQ(link.Reports()[0].scheduleKind, SCHEDULE_KIND_II);
    } else {
      EXPECT_EQ(link.ReportIds(), Ids{MSG_DISCONNECTED}) << "no model: not usable";
    }
  }
}

// Stands in for the bridge on the device module's output.
class SentProbe : public observer {
 public:
  void Post(ModuleMessage* message) override {
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_sent.emplace_back(message->id, message->payload.DriveLetter());
    }
    if (message->Release()) delete message;
  }
  size_t Count(int32_t id, uint8_t letter) const {
    std::lock_guard<std::mutex> guard(m_lock);
    return std::count(m_sent.begin(), m_sent.end(), std::make_pair(id, letter));
  }

 private:
  mutable std::mutex m_lock;
  std::vector<std::pair<int32_t, uint8_t>> m_sent;
};

// Holds the device worker on one command until the test has queued more.
class CommandGate {
 public:
  void Hold() {
    std::unique_lock<std::mutex> lock(m_lock);
    m_held = true;
    m_signal.notify_all();
    m_signal.wait(lock, [&] { return m_open; });
  }
  bool WaitHeld() {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_signal.wait_for(lock, test_support::kWaitLimit, [&] { return m_held; });
  }
  void Open() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_open = true;
    m_signal.notify_all();
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_signal;
  bool m_held = false;
  bool m_open = false;
};

SettingsRecord ScheduledSettings() {
  SettingsRecord settings = MakeUnsetSettingsRecord();
  settings[0] = 1;
  settings[SETTINGS_BYTE_START_MODE] = START_MODE_SCHEDULED;
  return settings;
}

// The recorder stops answering at one command: that command times out and so
// would every one after it. The read or sync ends there. A recorder not yet
// connected is gone (MSG_DISCONNECTED); a connected one is let go
// (MSG_LET_GO): it keeps its place and its connection, and what was queued
// for it, a clock sync included, sends nothing and is answered not done. A
// removal check asks it INQUIRY alone, which is how a removal is seen. It is
// asked again when a drive arrives, and read normally once it answers.
TEST(LinkTimeout, ARecorderThatStopsAnsweringIsAskedNoMoreAfterOneTimedOutCommand) {
  const struct Case {
    const char* what;
    bool sync;  // during a scheduled settings sync, else while connecting
    Kind kind;
    uint8_t page;
    std::optional<uint8_t> subpage;
    int skip;          // matching commands before the one it stops at
    bool letGo;        // connected when it stopped answering
    size_t refused;    // writes answered not written
    Ids windowSees;    // the reports from the connect or the sync on
    std::vector<SyncResult> answers;  // of the syncs, in the order they went
  } cases[] = {
      {"connecting: identity read", false, Kind::kModeSense, MODE_PAGE_IDENTITY, {}, 0, false, 0,
       {}, {}},
      {"connecting: settings read", false, Kind::kModeSense, MODE_PAGE_SETTINGS, {}, 0, false, 0,
       {}, {}},
      {"connecting: reading packet 3", false, Kind::kModeSense, MODE_PAGE_SCHEDULE, 3, 0, true, 0,
       {MSG_LET_GO}, {}},
      // The settings were sent and never answered; the packets never went.
      {"syncing: settings write", true, Kind::kModeSelect, MODE_PAGE_SETTINGS, {}, 0, true, 8 + 1,
       {MSG_LET_GO, MSG_LET_GO, MSG_LET_GO}, {SyncResult::kRefused, SyncResult::kRefused}},
      {"syncing: writing packet 5", true, Kind::kModeSelect, MODE_PAGE_SCHEDULE, {}, 2, true,
       5 + 1, {MSG_LET_GO, MSG_LET_GO, MSG_LET_GO},
       {SyncResult::kRefused, SyncResult::kRefused}},
      // Every write taken; packets 3 to 7 not read back.
      {"syncing: re-reading packet 3", true, Kind::kModeSense, MODE_PAGE_SCHEDULE, 3, 0, true, 1,
       {MSG_LET_GO, MSG_LET_GO, MSG_LET_GO},
       {SyncResult::kUnconfirmed, SyncResult::kRefused}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SentProbe sent;    // these outlive the workers that use them
    CommandGate gate;
    LinkFixture link;
    // Lets the worker go before the link stops, should an assertion end the
    // case while it is held.
    const struct OpenOnExit {
      CommandGate& gate;
      ~OpenOnExit() { gate.Open(); }
    } openOnExit{gate};
    EmulatedDrive& drive = AddRecorder(link, "QVT-42", SCHEDULE_KIND_III);
    link.device->Attach(&sent);
    link.device->SetPauseForTesting([](std::chrono::milliseconds) { ADD_FAILURE() << "paused"; });
    link.Start();
    if (c.sync) {
      ASSERT_TRUE(link.Connect());
    }
    const size_t reportsBefore = link.ReportIds().size();

    EmulatedFault stop;
    stop.action = Action::kStopsAnswering;
    stop.kind = c.kind;
    stop.page = c.page;
    stop.subpage = c.subpage;
    stop.skip = c.skip;
    drive.ClearLog();
    drive.AddFault(stop);
    int seen = 0;
    size_t commandsUpToIt = 0;
    size_t dataUpToIt = 0;
    drive.SetCommandHook([&](const EmulatedCommand& command) {
      const bool matches = command.kind == c.kind && command.page == c.page &&
                           (!c.subpage || command.subpage == *c.subpage);
      if (!matches || seen++ != c.skip) return;
      commandsUpToIt = drive.Commands().size();
      dataUpToIt = sent.Count(MSG_DATA_READY, 'E');
      gate.Hold();
    });
    if (c.sync) {
      link.bridge->SyncSettings(ScheduledSettings());
    } else {
      link.device->ScanDrives();
    }
    ASSERT_TRUE(gate.WaitHeld());
    // Queued behind the command that will time out.
    if (c.sync) link.bridge->SyncTime(int64_t{1700000000});
    link.device->RecheckDrives();
    gate.Open();
    const int32_t told = c.letGo ? MSG_LET_GO : MSG_DISCONNECTED;
    ASSERT_TRUE(recorder_test::WaitUntil([&] { return sent.Count(told, 'E') != 0; }));
    ASSERT_TRUE(link.Settle());

    const std::vector<EmulatedCommand> commands = drive.Commands();
    ASSERT_GE(commands.size(), commandsUpToIt);
    Trace after;
    for (size_t i = commandsUpToIt; i < commands.size(); ++i) {
      after.push_back(test_support::Describe(commands[i]));
    }
    EXPECT_EQ(after, c.letGo ? Trace{"INQUIRY"} : Trace{})
        << "nothing after the timed-out command but the removal check's INQUIRY";
    EXPECT_EQ(sent.Count(MSG_DISCONNECTED, 'E'), c.letGo ? 0u : 1u);
    EXPECT_EQ(sent.Count(MSG_LET_GO, 'E'), c.letGo ? 1u + c.answers.size() : 0u);
    EXPECT_EQ(sent.Count(MSG_DATA_READY, 'E'), dataUpToIt) << "no record of a read cut short";
    EXPECT_EQ(sent.Count(MSG_WRITE_FAILED, 'E'), c.refused);
    const std::vector<recorder_test::Report> reports = link.Reports();
    const Ids ids = link.ReportIds();
    EXPECT_EQ(Ids(ids.begin() + static_cast<long>(reportsBefore), ids.end()), c.windowSees);
    std::vector<SyncResult> answers;
    for (size_t i = reportsBefore; i < reports.size(); ++i) {
      if (reports[i].syncTag != 0) answers.push_back(reports[i].result);
    }
    EXPECT_EQ(answers, c.answers);
    EXPECT_EQ(link.bridge->CurrentDrive(), c.letGo ? 'E' : 0);
    EXPECT_EQ(link.device->Drives().Count(), c.letGo ? 1 : 0);

    // Another drive's arrival asks it once, and it still does not answer.
    drive.ClearLog();
    link.device->ScanDrives();
    ASSERT_TRUE(link.Settle());
    EXPECT_EQ(drive.Trace(), Trace{"INQUIRY"});
    EXPECT_EQ(link.ReportIds(), ids);

    // Plugged in again, with no removal seen, it answers and is read: the
    // connection let go taken up, or a new one.
    drive.SetCommandHook({});
    drive.ClearFaults();
    link.storage.Remove('E');
    link.storage.Plug('E', drive);
    link.device->ScanDrives();
    ASSERT_TRUE(link.WaitForReports(ids.size() + 1));
    ASSERT_TRUE(link.Settle());
    EXPECT_EQ(link.ReportIds().back(), MSG_DATA_READY);
    EXPECT_EQ(link.Reports().back().modelId, kModelQVT42);
    EXPECT_EQ(link.Reports().back().scheduleKind, SCHEDULE_KIND_III);
    EXPECT_EQ(link.bridge->CurrentDrive(), 'E');
  }
}

}  // namespace
