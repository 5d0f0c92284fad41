// A recorder that lets a command time out is let go, not removed: the
// recorder link against an emulated recorder that gives no answer once and
// then answers again. What the user set stays, the sync the time-out ended
// is answered as not saved, and the link's own retry takes the same
// recorder back, beside another standing by too; only a removal or another
// recorder read there forgets it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "recorder/drive_state.h"
#include "recorder/schedule_codec.h"
#include "tests/recorder/link_fixture.h"
#include "tests/recorder/recorder_schedule.h"

namespace {

using namespace std::chrono_literals;
using recorder_test::AddRecorder;
using recorder_test::ClockLooks;
using recorder_test::EditSchedule;
using recorder_test::FirstSlots;
using recorder_test::HeldTasks;
using recorder_test::kModelI;
using recorder_test::kModelII;
using recorder_test::kModelIII;
using recorder_test::LinkFixture;
using recorder_test::Model;
using recorder_test::PacketSlots;
using recorder_test::RecorderTasks;
using recorder_test::ScheduledSettings;
using recorder_test::Selects;
using recorder_test::Slots;
using recorder_test::SyncAndSettle;
using test_support::CommandGate;
using test_support::EmulatedCommand;
using test_support::EmulatedCommandKind;
using test_support::EmulatedDrive;
using test_support::EmulatedFault;
using test_support::TimedOutFault;
using Ids = std::vector<int32_t>;
using Trace = std::vector<std::string>;

// A task in the third slot of every packet: the user's, beside the
// recorder's in the first.
Slots UsersTasks(ScheduleKind kind) {
  Slots slots;
  for (int i = 0; i < SchedulePacketCount(kind); ++i) slots.push_back(i * PacketSlots(kind) + 2);
  return slots;
}

Slots Joined(Slots a, const Slots& b) {
  a.insert(a.end(), b.begin(), b.end());
  std::sort(a.begin(), a.end());
  return a;
}

SettingsRecord UnscheduledSettings() {
  SettingsRecord settings = MakeUnsetSettingsRecord();
  settings[0] = 2;
  return settings;
}

bool KeepsScheduleEdit(DvrInfo& info) {
  std::lock_guard<std::recursive_mutex> guard(info.stateLock);
  return info.scheduleEdit.KeepsEdit();
}

// The reports from `from` on.
Ids IdsFrom(LinkFixture& link, size_t from) {
  const Ids ids = link.ReportIds();
  return Ids(ids.begin() + static_cast<long>(std::min(from, ids.size())), ids.end());
}

// Until a report comes after the `before` ones, then until the workers have
// done all it led to.
bool ReportAfter(LinkFixture& link, size_t before) {
  return link.WaitForReports(before + 1) && link.Settle();
}

// Until the recorder's data is reported after the `before` reports.
bool DataAfter(LinkFixture& link, size_t before) {
  return recorder_test::WaitUntil([&] {
           const Ids ids = IdsFrom(link, before);
           return std::find(ids.begin(), ids.end(), MSG_DATA_READY) != ids.end();
         }) &&
         link.Settle();
}

// One command that gets no answer: before a sync's first write, at a stick's
// re-check, or a write itself. The link lets the recorder go, answers the
// sync it ended (refused where nothing of it was written, unconfirmed where
// a write went unanswered), keeps the week the user set, and takes the same
// recorder back at its retry, 2 s on; the next sync writes the week.
TEST(LinkLetGo, ATimeOutForgetsNothingTheUserSet) {
  enum class Trigger { kScheduledSync, kSettingsSync, kClockSync, kStickPluggedIn };
  const struct Case {
    const char* what;
    Trigger trigger;
    EmulatedCommandKind kind;
    uint8_t page;
    int skip;
    int writes;  // the MODE SELECTs that went out
    SyncResult answer;
    bool needsSecondPacket;
  } cases[] = {
      {"the identity check of a scheduled sync", Trigger::kScheduledSync,
       EmulatedCommandKind::kModeSense, MODE_PAGE_IDENTITY, 0, 0, SyncResult::kRefused, false},
      {"the identity check of a settings sync", Trigger::kSettingsSync,
       EmulatedCommandKind::kModeSense, MODE_PAGE_IDENTITY, 0, 0, SyncResult::kRefused, false},
      {"the identity check of a clock sync", Trigger::kClockSync, EmulatedCommandKind::kModeSense,
       MODE_PAGE_IDENTITY, 0, 0, SyncResult::kRefused, false},
      {"the re-check of a USB stick plugged in", Trigger::kStickPluggedIn,
       EmulatedCommandKind::kModeSense, MODE_PAGE_IDENTITY, 0, 0, SyncResult::kNone, false},
      {"the settings write of a settings sync", Trigger::kSettingsSync,
       EmulatedCommandKind::kModeSelect, MODE_PAGE_SETTINGS, 0, 1, SyncResult::kUnconfirmed,
       false},
      // The packets after it were never written.
      {"the settings write of a scheduled sync", Trigger::kScheduledSync,
       EmulatedCommandKind::kModeSelect, MODE_PAGE_SETTINGS, 0, 1, SyncResult::kRefused, false},
      {"the second packet's write", Trigger::kScheduledSync, EmulatedCommandKind::kModeSelect,
       MODE_PAGE_SCHEDULE, 1, 3, SyncResult::kRefused, true},
  };
  for (const Model& model : {kModelI, kModelII, kModelIII}) {
    for (const Case& c : cases) {
      if (c.needsSecondPacket && SchedulePacketCount(model.kind) < 2) continue;
      SCOPED_TRACE(std::string(model.name) + ", " + c.what);
      LinkFixture link;
      EmulatedDrive& drive = AddRecorder(link.storage, model, FirstSlots(model.kind));
      link.Start();
      ASSERT_TRUE(link.Connect());
      EditSchedule(link.info, UsersTasks(model.kind));
      const Slots edited = Joined(FirstSlots(model.kind), UsersTasks(model.kind));
      ASSERT_EQ(HeldTasks(link.info), edited);
      const int modelId = link.Reports().back().modelId;

      drive.AddFault(TimedOutFault(c.kind, c.page, c.skip));
      drive.ClearLog();
      const size_t before = link.Reports().size();
      const bool sync = c.trigger != Trigger::kStickPluggedIn;
      switch (c.trigger) {
        case Trigger::kScheduledSync: link.bridge->SyncSettings(ScheduledSettings()); break;
        case Trigger::kSettingsSync: link.bridge->SyncSettings(UnscheduledSettings()); break;
        case Trigger::kClockSync: link.bridge->SyncTime(int64_t{1700000000}); break;
        case Trigger::kStickPluggedIn:
          link.storage.AddDrive('G', true);
          link.device->ScanDrives();
          break;
      }
      // Let go, and the sync it ended answered.
      ASSERT_TRUE(ReportAfter(link, before));
      EXPECT_EQ(IdsFrom(link, before), sync ? (Ids{MSG_LET_GO, MSG_LET_GO}) : Ids{MSG_LET_GO});
      if (sync) {
        EXPECT_EQ(link.Reports().back().syncTag, link.bridge->LastSyncTag());
        EXPECT_EQ(link.Reports().back().result, c.answer);
      }
      EXPECT_EQ(Selects(drive).size(), static_cast<size_t>(c.writes));
      EXPECT_EQ(link.bridge->CurrentDrive(), 'E') << "not removed";
      EXPECT_EQ(HeldTasks(link.info), edited) << "the user's week stays";
      EXPECT_TRUE(KeepsScheduleEdit(link.info));

      // No event: the link's own retry finds it answering again.
      const size_t told = link.Reports().size();
      link.storage.Clock().Advance(2s);
      ASSERT_TRUE(DataAfter(link, told));
      EXPECT_EQ(IdsFrom(link, told), Ids{MSG_DATA_READY});
      EXPECT_EQ(link.Reports().back().modelId, modelId);
      EXPECT_EQ(HeldTasks(link.info), edited) << "the re-read took the recorder's week";
      EXPECT_TRUE(KeepsScheduleEdit(link.info)) << "not saved";

      drive.ClearLog();
      const recorder_test::Report saved =
          SyncAndSettle(link, [&] { link.bridge->SyncSettings(ScheduledSettings()); });
      EXPECT_EQ(saved.result, SyncResult::kConfirmed);
      EXPECT_EQ(RecorderTasks(drive, model.kind), edited);
      EXPECT_FALSE(KeepsScheduleEdit(link.info));
    }
  }
}

// While it is let go, nothing forgets what the user set but its removal
// seen, or another recorder read under its letter: then the connection
// ends and the next recorder's data is read anew, as for any removal.
TEST(LinkLetGo, OnlyARemovalOrAnotherRecorderEndsTheConnectionLetGo) {
  const struct Case {
    const char* what;
    bool removalSeen;
  } cases[] = {{"removed, and its removal seen", true},
               {"another recorder under its letter, no removal seen", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LinkFixture link;
    EmulatedDrive& drive = AddRecorder(link.storage, kModelII, FirstSlots(kModelII.kind));
    link.Start();
    ASSERT_TRUE(link.Connect());
    EditSchedule(link.info, UsersTasks(kModelII.kind));
    drive.AddFault(TimedOutFault(EmulatedCommandKind::kModeSelect, MODE_PAGE_SETTINGS));
    link.bridge->SyncSettings(UnscheduledSettings());
    ASSERT_TRUE(ReportAfter(link, 1));
    EXPECT_EQ(link.ReportIds(), (Ids{MSG_DATA_READY, MSG_LET_GO, MSG_LET_GO}));
    const size_t told = link.Reports().size();

    if (c.removalSeen) {
      EXPECT_TRUE(KeepsScheduleEdit(link.info)) << "kept while it is let go";
      link.storage.Remove('E');
      link.device->RecheckDrives();
      ASSERT_TRUE(ReportAfter(link, told));
      EXPECT_EQ(IdsFrom(link, told), Ids{MSG_DISCONNECTED});
      EXPECT_EQ(link.bridge->CurrentDrive(), 0);
      EXPECT_EQ(link.device->Drives().Count(), 0);
      EXPECT_TRUE(HeldTasks(link.info).empty());
      EXPECT_FALSE(KeepsScheduleEdit(link.info));
    } else {
      const Slots others = {9, 65, 121};
      EmulatedDrive& other = AddRecorder(link.storage, {"RQ2936", SCHEDULE_KIND_II}, others);
      link.storage.Clock().Advance(2s);
      ASSERT_TRUE(DataAfter(link, told));
      EXPECT_EQ(IdsFrom(link, told), (Ids{MSG_DISCONNECTED, MSG_DATA_READY}));
      EXPECT_EQ(link.Reports().back().modelId, 11);
      EXPECT_EQ(HeldTasks(link.info), others) << "the other recorder's week, read anew";
      EXPECT_FALSE(KeepsScheduleEdit(link.info));
      EXPECT_TRUE(Selects(other).empty()) << "nothing of the first one's";
    }
  }
}

// Two recorders attached: E connected, with the user's week, and F
// standing by. E's settings write gets no answer and E is let go; at the
// link's retry E answers again and takes its connection back, F still
// standing by; the next sync writes E's week. Once E is removed, F stands
// by as the second recorder always has.
TEST(LinkLetGo, TheRecorderLetGoIsConnectedAgainBesideOneStandingBy) {
  LinkFixture link;
  EmulatedDrive& e = AddRecorder(link.storage, kModelII, FirstSlots(kModelII.kind), 'E');
  link.Start();
  ASSERT_TRUE(link.Connect());
  EmulatedDrive& f = AddRecorder(link.storage, kModelI, {5}, 'F');
  link.device->ScanDrives();
  ASSERT_TRUE(link.Settle());
  ASSERT_EQ(link.device->Drives().Count(), 2);
  ASSERT_EQ(link.ReportIds(), Ids{MSG_DATA_READY}) << "F stands by";
  EditSchedule(link.info, UsersTasks(kModelII.kind));
  const Slots edited = Joined(FirstSlots(kModelII.kind), UsersTasks(kModelII.kind));

  e.AddFault(TimedOutFault(EmulatedCommandKind::kModeSelect, MODE_PAGE_SETTINGS));
  link.bridge->SyncSettings(ScheduledSettings());
  ASSERT_TRUE(ReportAfter(link, 1));
  EXPECT_EQ(link.ReportIds(), (Ids{MSG_DATA_READY, MSG_LET_GO, MSG_LET_GO}));
  const size_t told = link.Reports().size();
  f.ClearLog();

  link.storage.Clock().Advance(2s);
  ASSERT_TRUE(DataAfter(link, told)) << "neither recorder is connected";
  EXPECT_EQ(IdsFrom(link, told), Ids{MSG_DATA_READY});
  EXPECT_EQ(link.Reports().back().letter, 'E');
  EXPECT_EQ(link.Reports().back().modelId, 7);
  EXPECT_EQ(link.bridge->CurrentDrive(), 'E');
  EXPECT_EQ(HeldTasks(link.info), edited);
  EXPECT_TRUE(f.Trace().empty()) << "F is asked nothing";

  e.ClearLog();
  const recorder_test::Report saved =
      SyncAndSettle(link, [&] { link.bridge->SyncSettings(ScheduledSettings()); });
  EXPECT_EQ(saved.result, SyncResult::kConfirmed);
  EXPECT_EQ(RecorderTasks(e, kModelII.kind), edited);
  EXPECT_TRUE(Selects(f).empty());

  const size_t synced = link.Reports().size();
  link.storage.Remove('E');
  link.device->RecheckDrives();
  ASSERT_TRUE(ReportAfter(link, synced));
  EXPECT_EQ(IdsFrom(link, synced), Ids{MSG_DISCONNECTED});
  EXPECT_EQ(link.bridge->CurrentDrive(), 0) << "F stands by";
  EXPECT_EQ(link.device->Drives().Count(), 1);
}

bool IsInquiry(const EmulatedCommand& command) {
  return command.kind == EmulatedCommandKind::kInquiry;
}

// A re-check that gets no answer, then a rescan, then a sync: the commands
// are the same whether the rescan looked at the drives before the device
// worker came to the time-out or after it.
TEST(LinkLetGo, ATimeOutTakesOnePathWhateverTheThreadsTiming) {
  std::vector<Trace> traces;
  for (const bool rescanWhileHeld : {true, false}) {
    SCOPED_TRACE(rescanWhileHeld ? "rescan before the time-out" : "rescan after it");
    LinkFixture link;
    EmulatedDrive& drive = AddRecorder(link.storage, kModelII, FirstSlots(kModelII.kind));
    link.Start();
    ASSERT_TRUE(link.Connect());
    drive.AddFault(TimedOutFault(EmulatedCommandKind::kInquiry));
    drive.ClearLog();
    {
      CommandGate gate(drive, IsInquiry);
      link.device->RecheckDrives();
      ASSERT_TRUE(recorder_test::WaitUntil([&] { return gate.Held(); }));
      if (rescanWhileHeld) link.device->ScanDrives();
    }
    if (!rescanWhileHeld) {
      ASSERT_TRUE(ReportAfter(link, 1));
      link.device->ScanDrives();
    }
    ASSERT_TRUE(ReportAfter(link, 1));
    const size_t rescanned = link.Reports().size();
    link.bridge->SyncSettings(ScheduledSettings());
    ASSERT_TRUE(ReportAfter(link, rescanned));
    EXPECT_EQ(link.ReportIds(), (Ids{MSG_DATA_READY, MSG_LET_GO, MSG_DATA_READY, MSG_DATA_READY}));
    EXPECT_EQ(link.Reports().back().result, SyncResult::kConfirmed);
    traces.push_back(drive.Trace());
  }
  EXPECT_EQ(traces[0], traces[1]);
}

// A recorder whose INQUIRY answers, and one of whose reads never does (its
// identity, its clock, its settings, its second schedule packet): each of
// the link's tries takes it back and loses it again at that read. The tries
// are five in all, whatever each read before its time-out; then only a
// device event asks it again. The week the user set stays throughout, and
// once the recorder answers, the event connects it with that week and the
// next sync writes it.
TEST(LinkLetGo, TheTriesAreFiveInAllThoughEachReadsWhoAnswers) {
  // The reads before the schedule's are the same for every kind.
  const struct {
    const char* read;
    uint8_t page, subpage;
    Model model;
  } cases[] = {
      {"identity", MODE_PAGE_IDENTITY, 0, kModelII},
      {"clock", MODE_PAGE_CLOCK, 0, kModelII},
      {"settings", MODE_PAGE_SETTINGS, 0, kModelII},
      {"second schedule packet", MODE_PAGE_SCHEDULE, 1, kModelII},
      {"second schedule packet", MODE_PAGE_SCHEDULE, 1, kModelIII},
  };
  for (const auto& never : cases) {
    const Model& model = never.model;
    SCOPED_TRACE(std::string(model.name) + ", its " + never.read);
    LinkFixture link;
    ClockLooks looks(link);
    EmulatedDrive& drive = AddRecorder(link.storage, model, FirstSlots(model.kind));
    link.Start();
    ASSERT_TRUE(link.Connect());
    EditSchedule(link.info, UsersTasks(model.kind));
    const Slots edited = Joined(FirstSlots(model.kind), UsersTasks(model.kind));

    EmulatedFault fault = TimedOutFault(EmulatedCommandKind::kModeSense, never.page, 0, -1);
    fault.subpage = never.subpage;
    drive.AddFault(fault);
    char timedOut[16];
    std::snprintf(timedOut, sizeof timedOut, "SENSE %02x/%02x", never.page, never.subpage);
    // A clock sync meets it first, and the recorder is let go.
    link.bridge->SyncTime(int64_t{1700000000});
    ASSERT_TRUE(ReportAfter(link, 1));
    const Ids letGo = IdsFrom(link, 1);
    ASSERT_NE(std::find(letGo.begin(), letGo.end(), MSG_LET_GO), letGo.end()) << "not let go";

    int tries = 0;
    for (const std::chrono::seconds pause : kConnectRetryPauses) {
      SCOPED_TRACE(pause.count());
      drive.ClearLog();
      link.storage.Clock().Advance(pause);
      ASSERT_TRUE(recorder_test::WaitUntil([&] {
        const Trace trace = drive.Trace();
        return std::find(trace.begin(), trace.end(), timedOut) != trace.end();
      })) << "no try";
      ASSERT_TRUE(link.Settle());
      const Trace trace = drive.Trace();
      tries += static_cast<int>(std::count(trace.begin(), trace.end(), "INQUIRY"));
      EXPECT_EQ(trace.front(), "INQUIRY");
      EXPECT_NE(std::find(trace.begin(), trace.end(), "SENSE 27/00"), trace.end())
          << "its identity is read";
      EXPECT_EQ(trace.back(), timedOut);
      EXPECT_EQ(HeldTasks(link.info), edited);
    }
    // Five minutes more, in steps of the longest pause: nothing is sent.
    const std::chrono::seconds longest = kConnectRetryPauses[std::size(kConnectRetryPauses) - 1];
    drive.ClearLog();
    for (int step = 0; step < 10; ++step) {
      link.storage.Clock().Advance(longest);
      ASSERT_TRUE(looks.WaitForTwoMore());
      ASSERT_TRUE(link.Settle());
    }
    const Trace quiet = drive.Trace();
    tries += static_cast<int>(std::count(quiet.begin(), quiet.end(), "INQUIRY"));
    EXPECT_EQ(tries, 5);
    EXPECT_TRUE(quiet.empty()) << "the tries are spent";
    EXPECT_EQ(link.bridge->CurrentDrive(), 'E') << "let go, not removed";
    EXPECT_EQ(HeldTasks(link.info), edited) << "the user's week stays";
    EXPECT_TRUE(KeepsScheduleEdit(link.info));

    // It answers again, and a device event (a stick pulled out) connects it.
    drive.ClearFaults();
    const size_t told = link.Reports().size();
    link.device->RecheckDrives();
    ASSERT_TRUE(DataAfter(link, told));
    EXPECT_EQ(IdsFrom(link, told), Ids{MSG_DATA_READY});
    EXPECT_EQ(HeldTasks(link.info), edited);
    EXPECT_TRUE(KeepsScheduleEdit(link.info)) << "not saved";
    const recorder_test::Report saved =
        SyncAndSettle(link, [&] { link.bridge->SyncSettings(ScheduledSettings()); });
    EXPECT_EQ(saved.result, SyncResult::kConfirmed);
    EXPECT_EQ(RecorderTasks(drive, model.kind), edited);
    EXPECT_FALSE(KeepsScheduleEdit(link.info));
  }
}

}  // namespace
