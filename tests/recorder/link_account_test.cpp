// What the user set stays until the recorder has taken it: the recorder link
// against the emulated recorder, with faults at the pass-through boundary. A
// refused write keeps the edit for the next sync; a write that cannot be read
// back stands as written, never as the old value; one re-read answers a sync
// after all of its writes; an edit made over a packet read later takes that
// packet's tasks; another recorder under the same drive is a new connection.

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "recorder/schedule_codec.h"
#include "tests/recorder/link_fixture.h"
#include "tests/recorder/recorder_schedule.h"

namespace {

using recorder_test::AddRecorder;
using recorder_test::EditSchedule;
using recorder_test::FirstSlots;
using recorder_test::HeldTasks;
using recorder_test::kModelI;
using recorder_test::kModelII;
using recorder_test::kModelIII;
using recorder_test::LinkFixture;
using recorder_test::Model;
using recorder_test::RecorderTasks;
using recorder_test::ScheduledSettings;
using recorder_test::Selects;
using recorder_test::Slots;
using test_support::EmulatedCommandKind;
using test_support::EmulatedDrive;
using test_support::EmulatedFault;
using test_support::NotReadyFault;
using Action = EmulatedFault::Action;
using Trace = std::vector<std::string>;

constexpr Model kModels[] = {kModelI, kModelII, kModelIII};

void SyncAndSettle(LinkFixture& link, const SettingsRecord& settings) {
  const size_t before = link.Reports().size();
  link.bridge->SyncSettings(settings);
  ASSERT_TRUE(link.WaitForReports(before + 1));
  ASSERT_TRUE(link.Settle());
}

// A schedule packet's write refused once: the week the user set stays, over
// the re-read of the recorder's old packet, and the next sync sends it.
TEST(LinkAccount, AScheduleWriteRefusedOnceKeepsTheEditForTheNextSync) {
  for (const Model& model : kModels) {
    const ScheduleKind kind = model.kind;
    const int packets = SchedulePacketCount(kind);
    for (int refused = 0; refused < packets; refused += std::max(1, packets - 1)) {
      SCOPED_TRACE(std::string(model.name) + ", packet " + std::to_string(refused));
      LinkFixture link;
      EmulatedDrive& drive = AddRecorder(link.storage, model, FirstSlots(kind));
      link.Start();
      ASSERT_TRUE(link.Connect());
      // A task more in every packet.
      Slots added;
      for (int first : FirstSlots(kind)) added.push_back(first + 1);
      EditSchedule(link.info, added);
      Slots edited = FirstSlots(kind);
      edited.insert(edited.end(), added.begin(), added.end());
      std::sort(edited.begin(), edited.end());

      // Packets go from the last to the first: the refused one comes after
      // the packets-1-refused ones before it.
      drive.AddFault(NotReadyFault(EmulatedCommandKind::kModeSelect, MODE_PAGE_SCHEDULE,
                              packets - 1 - refused));
      SyncAndSettle(link, ScheduledSettings());
      EXPECT_EQ(link.Reports().back().result, SyncResult::kRefused);
      EXPECT_EQ(HeldTasks(link.info), edited) << "the re-read must not take the edit back";
      EXPECT_NE(RecorderTasks(drive, kind), edited);

      SyncAndSettle(link, ScheduledSettings());
      EXPECT_EQ(link.Reports().back().result, SyncResult::kConfirmed);
      EXPECT_EQ(RecorderTasks(drive, kind), edited);
      EXPECT_EQ(HeldTasks(link.info), edited);
    }
  }
}

// Written and taken, and every read of that part fails afterwards: the part
// is what was written (or unknown), never what was read before the write, and
// the sync is not confirmed.
TEST(LinkAccount, APartWrittenButNotReadBackIsWhatWasWritten) {
  struct Case {
    const char* what;
    uint8_t page;
  } cases[] = {
      {"settings", MODE_PAGE_SETTINGS},
      {"clock", MODE_PAGE_CLOCK},
      {"schedule packet", MODE_PAGE_SCHEDULE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LinkFixture link;
    EmulatedDrive& drive = AddRecorder(link.storage, kModelII, FirstSlots(SCHEDULE_KIND_II));
    SettingsRecord before = MakeUnsetSettingsRecord();
    before[0] = 1;
    drive.SetPage(MODE_PAGE_SETTINGS, std::vector<uint8_t>(before.begin(), before.end()));
    link.Start();
    ASSERT_TRUE(link.Connect());
    ASSERT_EQ(link.Reports().back().settings[0], 1);
    EditSchedule(link.info, {60});

    EmulatedFault unreadable = NotReadyFault(EmulatedCommandKind::kModeSense, c.page, 0, -1);
    drive.AddFault(unreadable);
    SettingsRecord written = ScheduledSettings();
    written[0] = 4;
    if (c.page == MODE_PAGE_CLOCK) {
      link.bridge->SyncTime(int64_t{1700000000});
      ASSERT_TRUE(link.WaitForReports(2));
      ASSERT_TRUE(link.Settle());
    } else {
      SyncAndSettle(link, written);
    }
    const recorder_test::Report report = link.Reports().back();
    EXPECT_EQ(report.result, SyncResult::kUnconfirmed);
    std::lock_guard<std::recursive_mutex> guard(link.info.stateLock);
    if (c.page == MODE_PAGE_SETTINGS) {
      EXPECT_EQ(report.settings[0], 4) << "the written byte, not the 1 read before";
      EXPECT_EQ(link.info.settingsHeld, Held::kWritten);
    } else if (c.page == MODE_PAGE_CLOCK) {
      EXPECT_EQ(link.info.clockHeld, Held::kUnknown);
      EXPECT_EQ(report.clock, 0);
    } else {
      EXPECT_EQ(link.info.packetHeld[0], Held::kWritten);
      EXPECT_EQ(link.info.packetHeld[1], Held::kWritten);
      EXPECT_TRUE(link.info.scheduleEdit.KeepsEdit()) << "not confirmed: sent again next time";
      EXPECT_EQ(recorder_test::TasksOf(*link.info.schedule), (Slots{0, 56, 60, 112}));
    }
  }
}

// One re-read answers a scheduled sync, and only once every write of that
// sync was tried: one after the settings could read the old week.
TEST(LinkAccount, AScheduledSyncIsReReadOnceAfterItsLastPacket) {
  for (const Model& model : kModels) {
    SCOPED_TRACE(model.name);
    LinkFixture link;
    EmulatedDrive& drive = AddRecorder(link.storage, model, {});
    link.Start();
    ASSERT_TRUE(link.Connect());
    EditSchedule(link.info, FirstSlots(model.kind));
    drive.ClearLog();
    SyncAndSettle(link, ScheduledSettings());

    const Trace trace = drive.Trace();
    auto isWrite = [](const std::string& t) { return t.rfind("SELECT", 0) == 0; };
    const auto firstWrite = std::find_if(trace.begin(), trace.end(), isWrite);
    const auto lastWrite = std::find_if(trace.rbegin(), trace.rend(), isWrite).base();
    ASSERT_NE(firstWrite, trace.end());
    EXPECT_EQ(std::count(trace.begin(), firstWrite, "SENSE 27/00"), 1)
        << "who answers, before the first write";
    EXPECT_EQ(std::count(firstWrite, lastWrite, "SENSE 27/00"), 0)
        << "every write before the re-read";
    EXPECT_EQ(std::count(lastWrite, trace.end(), "SENSE 27/00"), 1) << "one re-read";
    EXPECT_EQ(link.Reports().size(), 2u);
    EXPECT_EQ(link.Reports().back().result, SyncResult::kConfirmed);
    EXPECT_EQ(RecorderTasks(drive, model.kind), FirstSlots(model.kind));
  }
}

// The editor opened while a packet was unknown (its slots empty); the packet
// is read before OK. OK keeps the recorder's tasks of that packet wherever
// the user left the slot empty.
TEST(LinkAccount, AnEditMadeOverAPacketReadWhileTheEditorWasOpenKeepsItsTasks) {
  LinkFixture link;
  EmulatedDrive& drive = AddRecorder(link.storage, kModelII, {3, 10, 59, 115});
  EmulatedFault fault = NotReadyFault(EmulatedCommandKind::kModeSense, MODE_PAGE_SCHEDULE, 0, 3);
  fault.subpage = 1;  // every try of the connect's read of packet 1
  drive.AddFault(fault);
  link.Start();
  ASSERT_TRUE(link.Connect());
  ASSERT_EQ(HeldTasks(link.info), (Slots{3, 10, 115}));

  ScheduleSnapshot opened = link.info.OpenSchedule();
  ASSERT_TRUE(opened.copy);
  // A clock sync's re-read walks the packets again, packet 1 too.
  link.bridge->SyncTime(int64_t{1700000000});
  ASSERT_TRUE(link.WaitForReports(2));
  ASSERT_TRUE(link.Settle());
  ASSERT_EQ(HeldTasks(link.info), (Slots{3, 10, 59, 115}));

  opened.copy->slots[150].task = 1;
  opened.copy->slots[10].task = 0;  // the user clears one they saw
  ASSERT_TRUE(link.info.CommitScheduleEdit(opened, *opened.copy));
  EXPECT_EQ(HeldTasks(link.info), (Slots{3, 59, 115, 150}));

  SyncAndSettle(link, ScheduledSettings());
  EXPECT_EQ(link.Reports().back().result, SyncResult::kConfirmed);
  EXPECT_EQ(RecorderTasks(drive, SCHEDULE_KIND_II), (Slots{3, 59, 115, 150}));
}

// Another recorder put in the place of the connected one: the removal event
// finds a recorder still answering, reads who it is, and connects it anew.
// What was meant for the first recorder never reaches it.
TEST(LinkAccount, AnotherRecorderUnderTheSameDriveIsANewConnection) {
  std::mutex gate;  // outlives the workers that may wait on it
  LinkFixture link;
  AddRecorder(link.storage, kModelII, FirstSlots(SCHEDULE_KIND_II));
  link.Start();
  ASSERT_TRUE(link.Connect());
  ASSERT_EQ(link.Reports().back().modelId, 7);

  EmulatedDrive& other = AddRecorder(link.storage, kModelI, {5});  // replaces the drive on E
  // The device worker waits at its first question to the new recorder until
  // the sync below is on its way: the bridge still takes E for the first one.
  gate.lock();
  other.SetCommandHook([&gate](const test_support::EmulatedCommand&) {
    std::lock_guard<std::mutex> wait(gate);
  });
  link.device->RecheckDrives();
  link.bridge->SyncSettings(ScheduledSettings());  // the kind-II week of the first
  gate.unlock();
  ASSERT_TRUE(recorder_test::WaitUntil([&] {
    const std::vector<int32_t> ids = link.ReportIds();
    return ids.size() >= 3 && ids.back() == MSG_DATA_READY;
  }));
  ASSERT_TRUE(link.Settle());
  EXPECT_EQ(link.ReportIds(),
            (std::vector<int32_t>{MSG_DATA_READY, MSG_DISCONNECTED, MSG_DATA_READY}));
  EXPECT_EQ(link.Reports().back().modelId, 4);
  EXPECT_EQ(link.Reports().back().scheduleKind, SCHEDULE_KIND_I);
  other.SetCommandHook({});
  EXPECT_TRUE(Selects(other).empty()) << "nothing of the first recorder's";
  EXPECT_EQ(RecorderTasks(other, SCHEDULE_KIND_I), Slots{5});

  // The same recorder still there: a removal event changes nothing.
  other.ClearLog();
  link.device->RecheckDrives();
  ASSERT_TRUE(link.Settle());
  EXPECT_EQ(link.Reports().size(), 3u);
  EXPECT_EQ(other.Trace(), (Trace{"INQUIRY", "SENSE 27/00"}));
}

}  // namespace
