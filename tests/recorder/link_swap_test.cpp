// No write reaches a recorder whose identity was not read: another recorder
// put under the connected drive, with its removal still queued behind a
// sync, with an arrival event or a rescan only, or with no event at all,
// gets nothing of the first one's data; it is a new connection. Each sync
// asks once, before its first write, who answers; that is all it costs.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "recorder/schedule_codec.h"
#include "tests/recorder/link_fixture.h"
#include "tests/recorder/recorder_schedule.h"

namespace {

using recorder_test::AddRecorder;
using recorder_test::EditSchedule;
using recorder_test::FirstSlots;
using recorder_test::kModelI;
using recorder_test::kModelII;
using recorder_test::kModelIII;
using recorder_test::LinkFixture;
using recorder_test::Model;
using recorder_test::RecorderTasks;
using recorder_test::ScheduledSettings;
using recorder_test::Selects;
using recorder_test::Slots;
using test_support::CommandGate;
using test_support::EmulatedCommand;
using test_support::EmulatedCommandKind;
using test_support::EmulatedDrive;
using test_support::EmulatedFault;
using test_support::NotReadyFault;
using test_support::BecomingReadyFault;
using Ids = std::vector<int32_t>;
using Trace = std::vector<std::string>;

constexpr Model kRq2936{"RQ2936", SCHEDULE_KIND_II};

bool AnyCommand(const EmulatedCommand&) { return true; }

enum class Timing { kRemovalBehindTheSync, kArrivalOnly, kNoEvent };

// Another recorder, the one put in place of the first.
struct Other {
  Model model;
  int modelId;
  Slots tasks;
};

// A TM-5190 connected and synced once, with an edited week, is replaced
// under its drive by `o`. The device worker is held at its first command to
// the new one while the sync and the events of `timing` are queued; then it
// goes on.
void SwapAndSync(Timing timing, const Other& o) {
  LinkFixture link;
  AddRecorder(link.storage, kModelII, {3, 59, 115});
  link.Start();
  ASSERT_TRUE(link.Connect());
  EditSchedule(link.info, {5, 61, 117});
  link.bridge->SyncSettings(ScheduledSettings());
  ASSERT_TRUE(link.WaitForReports(2));
  ASSERT_TRUE(link.Settle());
  ASSERT_EQ(link.Reports().back().result, SyncResult::kConfirmed);

  EmulatedDrive& other = AddRecorder(link.storage, o.model, o.tasks);  // replaces E
  {
    CommandGate gate(other, AnyCommand);
    switch (timing) {
      case Timing::kRemovalBehindTheSync:
        link.bridge->SyncSettings(ScheduledSettings());
        ASSERT_TRUE(recorder_test::WaitUntil([&] { return gate.Held(); }));
        link.device->RecheckDrives();
        break;
      case Timing::kArrivalOnly:
        link.device->ScanDrives();
        ASSERT_TRUE(recorder_test::WaitUntil([&] { return gate.Held(); }))
            << "the event asks nothing of the drive";
        link.bridge->SyncSettings(ScheduledSettings());
        break;
      case Timing::kNoEvent:
        link.bridge->SyncSettings(ScheduledSettings());
        ASSERT_TRUE(recorder_test::WaitUntil([&] { return gate.Held(); }));
        break;
    }
  }
  ASSERT_TRUE(recorder_test::WaitUntil([&] {
    const Ids ids = link.ReportIds();
    return ids.size() >= 4 && ids.back() == MSG_DATA_READY;
  }));
  ASSERT_TRUE(link.Settle());
  EXPECT_TRUE(Selects(other).empty()) << "nothing of the first recorder's";
  EXPECT_EQ(RecorderTasks(other, o.model.kind), o.tasks);
  EXPECT_EQ(link.ReportIds(),
            (Ids{MSG_DATA_READY, MSG_DATA_READY, MSG_DISCONNECTED, MSG_DATA_READY}));
  EXPECT_EQ(link.Reports().back().modelId, o.modelId);
  EXPECT_EQ(link.Reports().back().scheduleKind, o.model.kind);
  EXPECT_EQ(recorder_test::HeldTasks(link.info), o.tasks) << "the new recorder's week";
}

TEST(LinkSwap, ARecorderPutInPlaceOfTheConnectedOneGetsNothingOfItsData) {
  const struct {
    const char* what;
    Timing timing;
  } timings[] = {
      {"removal event queued behind the sync", Timing::kRemovalBehindTheSync},
      {"arrival event or rescan only", Timing::kArrivalOnly},
      {"no event at all", Timing::kNoEvent},
  };
  const Other others[] = {
      {kModelI, 4, {5}},
      {kRq2936, 11, {9, 65, 121}},  // of the same kind as the first
  };
  for (const auto& t : timings) {
    for (const Other& o : others) {
      SCOPED_TRACE(std::string(t.what) + ", " + o.model.name);
      SwapAndSync(t.timing, o);
    }
  }
}

// An identity that cannot be read before a write is no other identity: the
// sync writes nothing and is answered refused, and the connection stays.
TEST(LinkSwap, AnIdentityUnreadableBeforeTheFirstWriteRefusesTheSync) {
  LinkFixture link;
  EmulatedDrive& drive = AddRecorder(link.storage, kModelII, {3, 59, 115});
  link.Start();
  ASSERT_TRUE(link.Connect());
  EmulatedFault unreadable;
  unreadable.action = EmulatedFault::Action::kCheckCondition;
  unreadable.senseKey = 0x05;
  unreadable.kind = EmulatedCommandKind::kModeSense;
  unreadable.page = MODE_PAGE_IDENTITY;
  unreadable.times = 3;  // every try of one read
  drive.AddFault(unreadable);
  drive.ClearLog();
  link.bridge->SyncSettings(ScheduledSettings());
  ASSERT_TRUE(link.WaitForReports(2));
  ASSERT_TRUE(link.Settle());
  EXPECT_TRUE(Selects(drive).empty());
  EXPECT_EQ(link.ReportIds(), (Ids{MSG_DATA_READY, MSG_DATA_READY}));
  EXPECT_EQ(link.Reports().back().result, SyncResult::kRefused);
  EXPECT_EQ(link.Reports().back().modelId, 7) << "still the connected recorder";
}

// A read whose identity could not be read names no recorder: another one,
// put under the connected one's letter with no removal seen and unable to
// say who it is at any check, meets a sync. The sync is refused with nothing
// written, and nothing its re-read read is taken: the link holds the
// connected recorder's settings, clock and week, and none of the other's
// becomes the user's edit. Once the connected recorder answers there again,
// the next sync is confirmed and it keeps its own week. With every page of
// the other busy (the control) nothing is read at all.
TEST(LinkSwap, AReadThatCannotSayWhoAnswersTakesNothing) {
  EmulatedFault becoming = BecomingReadyFault(EmulatedCommandKind::kModeSense, MODE_PAGE_IDENTITY);
  becoming.busyFor = std::chrono::seconds(7);
  EmulatedFault everyPage = NotReadyFault(EmulatedCommandKind::kModeSense, 0, 0, -1);
  everyPage.page.reset();
  const struct Busy {
    const char* what;
    EmulatedFault fault;
  } busies[] = {
      {"its identity NOT READY at every try",
       NotReadyFault(EmulatedCommandKind::kModeSense, MODE_PAGE_IDENTITY, 0, -1)},
      {"its identity becoming ready for 7 s", becoming},
      {"every page NOT READY (control)", everyPage},
  };
  const Slots aWeek = {3, 59, 115};
  const Slots bWeek = {9, 65, 121};
  for (const Busy& busy : busies) {
    for (const bool rescans : {false, true}) {
      SCOPED_TRACE(std::string(busy.what) + (rescans ? ", rescans seen" : ""));
      LinkFixture link;
      EmulatedDrive& a = AddRecorder(link.storage, kModelII, aWeek);
      SettingsRecord aSettings = ScheduledSettings();
      aSettings[0] = 1;
      a.SetPage(MODE_PAGE_SETTINGS, std::vector<uint8_t>(aSettings.begin(), aSettings.end()));
      link.Start();
      ASSERT_TRUE(link.Connect());
      SettingsRecord held;
      int64_t clock;
      {
        std::lock_guard<std::recursive_mutex> guard(link.info.stateLock);
        held = link.info.settings;
        clock = link.info.clock;
      }

      EmulatedDrive& b = AddRecorder(link.storage, kRq2936, bWeek);  // in A's place
      SettingsRecord bSettings = ScheduledSettings();
      bSettings[0] = 9;
      b.SetPage(MODE_PAGE_SETTINGS, std::vector<uint8_t>(bSettings.begin(), bSettings.end()));
      b.SetPage(MODE_PAGE_CLOCK, {0x00, 0x00, 0x00, 0x60, 0, 0, 0, 0, 0, 0, 0, 0});
      b.AddFault(busy.fault);
      if (rescans) {
        link.device->ScanDrives();
        ASSERT_TRUE(link.Settle());
      }
      const recorder_test::Report refused =
          recorder_test::SyncAndSettle(link, [&] { link.bridge->SyncSettings(aSettings); });
      EXPECT_EQ(refused.result, SyncResult::kRefused);
      EXPECT_TRUE(Selects(b).empty());
      EXPECT_EQ(link.ReportIds(), (Ids{MSG_DATA_READY, MSG_DATA_READY})) << "no new connection";
      EXPECT_EQ(refused.modelId, 7);
      {
        std::lock_guard<std::recursive_mutex> guard(link.info.stateLock);
        EXPECT_EQ(link.info.settings, held) << "byte 0: " << int(link.info.settings[0]);
        EXPECT_EQ(link.info.clock, clock);
      }
      EXPECT_EQ(recorder_test::HeldTasks(link.info), aWeek) << "the week sent, not the other's";

      link.storage.Plug('E', a);  // A answers there again
      const recorder_test::Report saved =
          recorder_test::SyncAndSettle(link, [&] { link.bridge->SyncSettings(aSettings); });
      EXPECT_EQ(saved.result, SyncResult::kConfirmed);
      EXPECT_EQ(RecorderTasks(a, kModelII.kind), aWeek);
      EXPECT_EQ(RecorderTasks(b, kRq2936.kind), bWeek);
    }
  }
}

// The commands of each sync, from its first request to its answer: the
// writes, and before the first of them one read of who answers.
TEST(LinkSwap, EachSyncAsksWhoAnswersOnceBeforeItsFirstWrite) {
  enum class Sync { kClock, kSettings, kScheduled };
  struct Case {
    Model model;
    Sync sync;
    size_t commands;  // medium tests and SCSI commands, the re-read's walk included
  } cases[] = {
      {kModelI, Sync::kClock, 8},       {kModelI, Sync::kSettings, 8},
      {kModelI, Sync::kScheduled, 10},  {kModelII, Sync::kClock, 14},
      {kModelII, Sync::kSettings, 14},  {kModelII, Sync::kScheduled, 20},
      {kModelIII, Sync::kClock, 29},    {kModelIII, Sync::kSettings, 29},
      {kModelIII, Sync::kScheduled, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model.name) + " " + std::to_string(static_cast<int>(c.sync)));
    LinkFixture link;
    EmulatedDrive& drive = AddRecorder(link.storage, c.model, FirstSlots(c.model.kind));
    link.Start();
    ASSERT_TRUE(link.Connect());
    for (int round = 0; round < 2; ++round) {  // each sync asks anew
      drive.ClearLog();
      SettingsRecord settings = MakeUnsetSettingsRecord();
      settings[0] = 1;
      settings[SETTINGS_BYTE_START_MODE] = 3;
      switch (c.sync) {
        case Sync::kClock: link.bridge->SyncTime(int64_t{1700000000}); break;
        case Sync::kSettings: link.bridge->SyncSettings(settings); break;
        case Sync::kScheduled: link.bridge->SyncSettings(ScheduledSettings()); break;
      }
      ASSERT_TRUE(link.WaitForReports(2 + round));
      ASSERT_TRUE(link.Settle());
      EXPECT_EQ(link.Reports().back().result, SyncResult::kConfirmed);
      const Trace trace = drive.Trace();
      EXPECT_EQ(trace.size(), c.commands);
      const auto firstWrite = std::find_if(trace.begin(), trace.end(), [](const std::string& t) {
        return t.rfind("SELECT", 0) == 0;
      });
      ASSERT_NE(firstWrite, trace.end());
      EXPECT_EQ(Trace(trace.begin(), firstWrite), (Trace{"GEOMETRY", "SENSE 27/00"}));
    }
  }
}

}  // namespace
