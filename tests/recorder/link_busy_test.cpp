// The recorder stays the same recorder through a busy moment: the recorder
// link against an emulated recorder whose identity bytes the tool never
// reads vary, that is busy for a count of answers or for a time, and that
// answers again after a time-out. Who answers is the model name and
// firmware text; an identity that cannot be read is no other identity; a
// recorder the user plugged in is connected once it answers.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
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
using recorder_test::HeldTasks;
using recorder_test::kModelII;
using recorder_test::LinkFixture;
using recorder_test::RecorderTasks;
using recorder_test::ScheduledSettings;
using recorder_test::Selects;
using recorder_test::Slots;
using recorder_test::SyncAndSettle;
using test_support::BecomingReadyFault;
using test_support::CommandGate;
using test_support::EmulatedCommandKind;
using test_support::EmulatedDrive;
using test_support::EmulatedFault;
using test_support::NotReadyFault;
using test_support::SelectOf;
using test_support::TimedOutFault;
using Action = EmulatedFault::Action;
using Ids = std::vector<int32_t>;
using Trace = std::vector<std::string>;

constexpr int kModelTM5190 = 7;
const Slots kRecorderWeek = {3, 59, 115};       // a task in each packet of kind II
const Slots kEditedWeek = {3, 40, 59, 96, 115, 152};

const Trace kScheduledSelects = {"SELECT 25", "SELECT 28#2", "SELECT 28#1", "SELECT 28#0"};

// An identity page answered with a byte the tool never reads changed.
EmulatedFault IdentityByteFault(uint8_t at, uint8_t value) {
  EmulatedFault fault;
  fault.action = Action::kReadChanged;
  fault.kind = EmulatedCommandKind::kModeSense;
  fault.page = MODE_PAGE_IDENTITY;
  fault.skip = 1;  // the connect's read as the recorder was set up
  fault.times = -1;
  fault.at = at;
  fault.value = value;
  return fault;
}

// Busy on the identity page: NOT READY three times in a row (each try of
// one read), or "becoming ready" for longer than a read waits (2 s).
struct Busy {
  const char* what;
  EmulatedFault fault;
};
EmulatedFault BusyForAWhile() {
  EmulatedFault fault = BecomingReadyFault(EmulatedCommandKind::kModeSense, MODE_PAGE_IDENTITY);
  fault.busyFor = 3s;
  return fault;
}
const Busy kBusy[] = {
    {"NOT READY three times",
     NotReadyFault(EmulatedCommandKind::kModeSense, MODE_PAGE_IDENTITY, 0, 3)},
    {"becoming ready for 3 s", BusyForAWhile()},
};

// The tool reads of the identity the model name up to its zero and the
// firmware text of the length its byte gives: a recorder whose other bytes
// differ from one read to the next is the same recorder. Each sync writes,
// and a stick plugged in (a rescan) finds nothing new.
TEST(LinkBusy, BytesOfTheIdentityTheToolDoesNotReadMakeNoOtherRecorder) {
  const struct Case {
    const char* what;
    uint8_t at;
    uint8_t value;
  } cases[] = {
      {"identity byte 0", 0, 0x5A},
      {"a byte past the model name's zero", 12, 0x33},
      {"a byte past the firmware text", 25, 0x44},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LinkFixture link;
    EmulatedDrive& drive = AddRecorder(link.storage, kModelII, kRecorderWeek);  // "FW-7"
    drive.AddFault(IdentityByteFault(c.at, c.value));
    link.Start();
    ASSERT_TRUE(link.Connect());
    for (int sync = 0; sync < 2; ++sync) {
      drive.ClearLog();
      const recorder_test::Report report =
          SyncAndSettle(link, [&] { link.bridge->SyncSettings(ScheduledSettings()); });
      EXPECT_EQ(report.result, SyncResult::kConfirmed) << "sync " << sync;
      EXPECT_EQ(Selects(drive), kScheduledSelects) << "sync " << sync;
    }
    link.device->ScanDrives();
    ASSERT_TRUE(link.Settle());
    EXPECT_EQ(link.ReportIds(), (Ids{MSG_DATA_READY, MSG_DATA_READY, MSG_DATA_READY}));
    EXPECT_EQ(link.bridge->CurrentDrive(), 'E');
  }
}

// The identity read before a sync's first write is retried as every read
// is; when it still cannot be read, that sync writes nothing and is refused.
// The connection stays, the week the user set stays, and the next sync,
// with the recorder answering again, writes it.
TEST(LinkBusy, ASyncMetByABusyRecorderWritesNothingAndKeepsTheEdit) {
  for (const Busy& busy : kBusy) {
    SCOPED_TRACE(busy.what);
    LinkFixture link;
    EmulatedDrive& drive = AddRecorder(link.storage, kModelII, kRecorderWeek);
    link.Start();
    ASSERT_TRUE(link.Connect());
    EditSchedule(link.info, {40, 96, 152});
    drive.AddFault(busy.fault);
    drive.ClearLog();

    const recorder_test::Report refused =
        SyncAndSettle(link, [&] { link.bridge->SyncSettings(ScheduledSettings()); });
    EXPECT_EQ(refused.result, SyncResult::kRefused);
    EXPECT_TRUE(Selects(drive).empty()) << "nothing of the sync is written";
    EXPECT_EQ(link.ReportIds(), (Ids{MSG_DATA_READY, MSG_DATA_READY})) << "no new connection";
    EXPECT_EQ(refused.modelId, kModelTM5190);
    EXPECT_EQ(link.bridge->CurrentDrive(), 'E');
    EXPECT_EQ(HeldTasks(link.info), kEditedWeek) << "the edit stays";
    {
      std::lock_guard<std::recursive_mutex> guard(link.info.stateLock);
      EXPECT_EQ(link.info.scheduleEdit.State(), EditState::kRefused);
    }
    EXPECT_EQ(RecorderTasks(drive, kModelII.kind), kRecorderWeek);

    link.storage.Clock().Advance(5s);  // the busy time is over
    drive.ClearLog();
    const recorder_test::Report saved =
        SyncAndSettle(link, [&] { link.bridge->SyncSettings(ScheduledSettings()); });
    EXPECT_EQ(saved.result, SyncResult::kConfirmed);
    EXPECT_EQ(Selects(drive), kScheduledSelects);
    EXPECT_EQ(RecorderTasks(drive, kModelII.kind), kEditedWeek);
  }
}

// A device event while the recorder is busy with a sync: the re-check reads
// who answers while the recorder cannot say, which is no other recorder.
// The connection stays, and the sync, whose write went out, is answered.
TEST(LinkBusy, ADeviceEventWhileTheRecorderIsBusyLeavesTheSyncItsAnswer) {
  const struct Case {
    const char* what;
    std::function<void(dvr_interface&)> event;
  } cases[] = {
      {"a stick plugged in", [](dvr_interface& device) { device.ScanDrives(); }},
      {"a stick pulled out", [](dvr_interface& device) { device.RecheckDrives(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LinkFixture link;
    EmulatedDrive& drive = AddRecorder(link.storage, kModelII, kRecorderWeek);
    link.Start();
    ASSERT_TRUE(link.Connect());
    SettingsRecord settings = MakeUnsetSettingsRecord();
    settings[0] = 2;
    {
      CommandGate gate(drive, SelectOf(MODE_PAGE_SETTINGS));
      link.bridge->SyncSettings(settings);
      ASSERT_TRUE(recorder_test::WaitUntil([&] { return gate.Held(); }));
      // The re-check goes before the re-read, which the write asks for once
      // it is answered.
      drive.AddFault(NotReadyFault(EmulatedCommandKind::kModeSense, MODE_PAGE_IDENTITY, 0, 3));
      c.event(*link.device);
    }
    ASSERT_TRUE(link.WaitForReports(2));
    ASSERT_TRUE(link.Settle());
    EXPECT_EQ(link.ReportIds(), (Ids{MSG_DATA_READY, MSG_DATA_READY}));
    EXPECT_EQ(link.Reports().back().result, SyncResult::kConfirmed);
    EXPECT_EQ(drive.Page(MODE_PAGE_SETTINGS)[0], 2);
  }
}

// A recorder that cannot say who it is when it is connected is not
// connected. Once it answers it is: by the next device event or rescan, and
// with no event at all by the link's own retry, two seconds on.
TEST(LinkBusy, ARecorderNotReadyAtItsConnectIsConnectedOnceItAnswers) {
  const struct Trigger {
    const char* what;
    std::function<void(LinkFixture&)> run;
  } triggers[] = {
      {"a stick plugged in",
       [](LinkFixture& link) {
         link.storage.AddDrive('G', true);
         link.device->ScanDrives();
       }},
      {"a stick pulled out", [](LinkFixture& link) { link.device->RecheckDrives(); }},
      {"no event: the link's retry", [](LinkFixture& link) { link.storage.Clock().Advance(2s); }},
  };
  for (const Busy& busy : kBusy) {
    for (const Trigger& trigger : triggers) {
      SCOPED_TRACE(std::string(busy.what) + ", " + trigger.what);
      LinkFixture link;
      EmulatedDrive& drive = AddRecorder(link.storage, kModelII, kRecorderWeek);
      drive.AddFault(busy.fault);
      link.Start();
      ASSERT_TRUE(link.Connect());
      EXPECT_EQ(link.ReportIds(), Ids{MSG_DISCONNECTED}) << "not known: not usable";
      EXPECT_EQ(link.bridge->CurrentDrive(), 0);

      link.storage.Clock().Advance(1s);  // it answers now; no retry is due yet
      trigger.run(link);
      ASSERT_TRUE(link.WaitForReports(2));
      ASSERT_TRUE(link.Settle());
      EXPECT_EQ(link.ReportIds(), (Ids{MSG_DISCONNECTED, MSG_DATA_READY}));
      EXPECT_EQ(link.Reports().back().modelId, kModelTM5190);
      EXPECT_EQ(link.Reports().back().firmware, "FW-7");
      EXPECT_EQ(link.bridge->CurrentDrive(), 'E');
      EXPECT_EQ(HeldTasks(link.info), kRecorderWeek);
    }
  }
}

// A recorder that let a command time out was told gone, or, connected, let
// go. Once it answers again, with no device event (the kernel sends none
// while it stays attached), the link's own retry connects it.
TEST(LinkBusy, ARecorderThatStoppedAnsweringIsConnectedOnceItAnswersAgain) {
  const struct Case {
    const char* what;
    bool sync;  // during a settings sync, else while connecting
    EmulatedCommandKind kind;
    uint8_t page;
  } cases[] = {
      {"connecting: settings read", false, EmulatedCommandKind::kModeSense, MODE_PAGE_SETTINGS},
      {"syncing: settings write", true, EmulatedCommandKind::kModeSelect, MODE_PAGE_SETTINGS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LinkFixture link;
    EmulatedDrive& drive = AddRecorder(link.storage, kModelII, kRecorderWeek);
    EmulatedFault stop;
    stop.action = Action::kStopsAnswering;
    stop.kind = c.kind;
    stop.page = c.page;
    link.Start();
    if (c.sync) {
      ASSERT_TRUE(link.Connect());
      drive.AddFault(stop);
      SettingsRecord settings = MakeUnsetSettingsRecord();
      settings[0] = 2;
      link.bridge->SyncSettings(settings);
      ASSERT_TRUE(link.WaitForReports(2));
    } else {
      drive.AddFault(stop);
      link.device->ScanDrives();
    }
    ASSERT_TRUE(link.Settle());
    // A connected recorder keeps its place and its connection meanwhile.
    EXPECT_EQ(link.device->Drives().Count(), c.sync ? 1 : 0);
    EXPECT_EQ(link.bridge->CurrentDrive(), c.sync ? 'E' : 0);
    if (c.sync) {
      EXPECT_EQ(link.ReportIds(), (Ids{MSG_DATA_READY, MSG_LET_GO, MSG_LET_GO}));
      EXPECT_EQ(link.Reports().back().result, SyncResult::kUnconfirmed) << "written, unanswered";
    } else {
      EXPECT_TRUE(link.ReportIds().empty());
    }
    const size_t told = link.Reports().size();

    drive.ClearFaults();  // it answers again
    link.storage.Clock().Advance(2s);
    ASSERT_TRUE(link.WaitForReports(told + 1));
    ASSERT_TRUE(link.Settle());
    EXPECT_EQ(link.ReportIds().back(), MSG_DATA_READY);
    EXPECT_EQ(link.Reports().back().modelId, kModelTM5190);
    EXPECT_EQ(link.bridge->CurrentDrive(), 'E');
    EXPECT_EQ(link.device->Drives().Count(), 1);
  }
}

// The link's own tries after a failed connect are five, two to thirty
// seconds apart, and then no more; a connected recorder is never asked
// anything on the link's own.
TEST(LinkBusy, TheLinksOwnRetriesAreFewAndNeverAskAConnectedRecorder) {
  {
    SCOPED_TRACE("never ready");
    LinkFixture link;
    ClockLooks looks(link);
    EmulatedDrive& drive = AddRecorder(link.storage, kModelII, kRecorderWeek);
    drive.AddFault(NotReadyFault(EmulatedCommandKind::kModeSense, MODE_PAGE_IDENTITY, 0, -1));
    link.Start();
    ASSERT_TRUE(link.Connect());
    for (const std::chrono::seconds pause : kConnectRetryPauses) {
      SCOPED_TRACE(pause.count());
      drive.ClearLog();
      link.storage.Clock().Advance(pause - 1ms);
      ASSERT_TRUE(looks.WaitForTwoMore());
      ASSERT_TRUE(link.Settle());
      EXPECT_TRUE(drive.Trace().empty()) << "not yet";
      link.storage.Clock().Advance(1ms);
      ASSERT_TRUE(recorder_test::WaitUntil([&] {
        const Trace trace = drive.Trace();
        return std::count(trace.begin(), trace.end(), "SENSE 27/00") == 3;
      }));
      ASSERT_TRUE(link.Settle());
      EXPECT_EQ(drive.Trace().front(), "INQUIRY") << "a retry asks INQUIRY first";
      EXPECT_EQ(drive.Trace().at(1), "GEOMETRY") << "then connects";
    }
    drive.ClearLog();
    link.storage.Clock().Advance(1h);
    ASSERT_TRUE(looks.WaitForTwoMore());
    ASSERT_TRUE(link.Settle());
    EXPECT_TRUE(drive.Trace().empty()) << "the tries are spent";
    EXPECT_EQ(link.bridge->CurrentDrive(), 0);
    EXPECT_EQ(link.ReportIds(), Ids{MSG_DISCONNECTED}) << "not usable: told once";
  }
  {
    SCOPED_TRACE("connected");
    LinkFixture link;
    ClockLooks looks(link);
    EmulatedDrive& drive = AddRecorder(link.storage, kModelII, kRecorderWeek);
    link.Start();
    ASSERT_TRUE(link.Connect());
    drive.ClearLog();
    link.storage.Clock().Advance(1h);
    ASSERT_TRUE(looks.WaitForTwoMore());
    ASSERT_TRUE(link.Settle());
    EXPECT_TRUE(drive.Trace().empty());
    EXPECT_TRUE(link.device->Stop()) << "the worker ends at once";
  }
}

// A recorder not ready at its connect is unplugged, and a USB stick takes
// its letter before the removal is seen: each retry asks INQUIRY first.
// The first finds no recorder there, and the stick is sent nothing else.
TEST(LinkBusy, EveryRetryAsksInquiryFirst) {
  LinkFixture link;
  ClockLooks looks(link);
  EmulatedDrive& drive = AddRecorder(link.storage, kModelII, kRecorderWeek);
  drive.AddFault(NotReadyFault(EmulatedCommandKind::kModeSense, MODE_PAGE_IDENTITY, 0, -1));
  link.Start();
  ASSERT_TRUE(link.Connect());
  ASSERT_EQ(link.ReportIds(), Ids{MSG_DISCONNECTED}) << "not usable";

  EmulatedDrive& stick = link.storage.AddDrive('E', true);
  for (const std::chrono::seconds pause : kConnectRetryPauses) {
    link.storage.Clock().Advance(pause);
    ASSERT_TRUE(looks.WaitForTwoMore());
    ASSERT_TRUE(link.Settle());
  }
  EXPECT_EQ(stick.Trace(), Trace{"INQUIRY"});
  EXPECT_EQ(link.device->Drives().Count(), 0) << "no recorder there";
  EXPECT_EQ(link.ReportIds(), Ids{MSG_DISCONNECTED});
}

// The first INQUIRY to an arriving recorder gets no answer: a kernel resets
// a device that held a command past its time-out, and sends no event once
// it answers again. The link tries it as it tries a failed connect, and
// connects it.
TEST(LinkBusy, AFirstInquiryThatTimedOutIsRetried) {
  LinkFixture link;
  EmulatedDrive& drive = AddRecorder(link.storage, kModelII, kRecorderWeek);
  drive.AddFault(TimedOutFault(EmulatedCommandKind::kInquiry));
  link.Start();
  link.device->ScanDrives();
  ASSERT_TRUE(link.Settle());
  EXPECT_EQ(drive.Trace(), Trace{"INQUIRY"});
  EXPECT_TRUE(link.ReportIds().empty());

  link.storage.Clock().Advance(2s);
  ASSERT_TRUE(link.WaitForReports(1)) << "never tried again: not connected";
  ASSERT_TRUE(link.Settle());
  EXPECT_EQ(link.ReportIds(), Ids{MSG_DATA_READY});
  EXPECT_EQ(link.Reports().back().modelId, kModelTM5190);
  EXPECT_EQ(link.bridge->CurrentDrive(), 'E');
  EXPECT_EQ(HeldTasks(link.info), kRecorderWeek);
}

}  // namespace
