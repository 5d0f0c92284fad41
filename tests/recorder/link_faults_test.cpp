// The recorder link when reads fail or the recorder goes: a packet or an
// identity that could not be read is read again, and what stays unread is
// never written over the recorder; an edited schedule outlives re-reads; a
// pulled recorder is gone, not without a card; each re-read carries the
// failure of its own sync only.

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
using recorder_test::FirstSlots;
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
using test_support::EmulatedCommand;
using test_support::EmulatedCommandKind;
using test_support::EmulatedDrive;
using test_support::EmulatedFault;
using Action = EmulatedFault::Action;
using Trace = std::vector<std::string>;

Slots HeldTasks(LinkFixture& link) { return recorder_test::HeldTasks(link.info); }

Trace ScheduledSyncSelects(ScheduleKind kind) {
  Trace selects{"SELECT 25"};
  for (int i = SchedulePacketCount(kind) - 1; i >= 0; --i)
    selects.push_back("SELECT 28#" + std::to_string(i));
  return selects;
}

EmulatedFault PacketFault(Action action, uint8_t packet, int times) {
  EmulatedFault fault;
  fault.action = action;
  fault.kind = EmulatedCommandKind::kModeSense;
  fault.page = MODE_PAGE_SCHEDULE;
  fault.subpage = packet;
  fault.senseKey = 0x05;  // ILLEGAL REQUEST: not one that SendCommand repeats itself
  fault.times = times;
  return fault;
}

// Each way a packet's read can go wrong, once and for good, on the first and
// the last packet of each kind. A schedule with a task in every packet, and
// one packet full of tasks: the recorder keeps them all in every case.
TEST(LinkFaults, APacketThatCouldNotBeReadIsReadAgainAndAScheduleWithHolesIsNeverSent) {
  struct Target {
    Model model;
    uint8_t packet;
    bool full;  // every slot of the packet holds a task
  } targets[] = {
      {kModelI, 0, false},  {kModelII, 0, false},  {kModelII, 1, true},
      {kModelIII, 0, false}, {kModelIII, 7, false},
  };
  struct Fault {
    const char* what;
    Action action;
  } faults[] = {
      {"CHECK CONDITION", Action::kCheckCondition},
      {"short data", Action::kShortTransfer},
      {"another kind", Action::kPacketKind},
      {"another index", Action::kPacketIndex},
  };
  for (const Target& t : targets) {
    for (const Fault& f : faults) {
      for (const bool lasting : {false, true}) {
        SCOPED_TRACE(std::string(t.model.name) + ", packet " + std::to_string(t.packet) + ", " +
                     f.what + (lasting ? ", every time" : ", once"));
        const ScheduleKind kind = t.model.kind;
        const int per = PacketSlots(kind);
        Slots tasks = FirstSlots(kind);
        if (t.full) {
          for (int s = t.packet * per + 1; s < (t.packet + 1) * per; ++s) tasks.push_back(s);
          std::sort(tasks.begin(), tasks.end());
        }
        LinkFixture link;
        EmulatedDrive& drive = AddRecorder(link.storage, t.model, tasks);
        EmulatedFault fault = PacketFault(f.action, t.packet, lasting ? -1 : 1);
        fault.transferred = 20;  // of the 54 bytes a packet's reply has
        fault.value = f.action == Action::kPacketKind
                          ? (kind == SCHEDULE_KIND_II ? SCHEDULE_KIND_III : SCHEDULE_KIND_II)
                          : (t.packet == 0 ? 1 : 0);
        drive.AddFault(fault);
        link.Start();
        ASSERT_TRUE(link.Connect());

        Slots held = tasks;
        if (lasting) {
          // The unread packet's slots are not the recorder's; without packet
          // 0 there is nothing to go on with, and no packet is read at all.
          std::erase_if(held, [&](int s) { return t.packet == 0 || s / per == t.packet; });
        }
        EXPECT_EQ(HeldTasks(link), held);

        drive.ClearLog();
        link.bridge->SyncSettings(ScheduledSettings());
        ASSERT_TRUE(link.WaitForReports(2));
        ASSERT_TRUE(link.Settle());
        EXPECT_EQ(Selects(drive), lasting ? Trace{"SELECT 25"} : ScheduledSyncSelects(kind));
        EXPECT_EQ(link.Reports().back().writeFailed, lasting)
            << "a schedule that could not be sent fails the sync";
        EXPECT_EQ(RecorderTasks(drive, kind), tasks) << "the recorder keeps every task";
      }
    }
  }
}

// The user edits a week with a hole: a packet that could not be read
// showed as empty slots. Once it is read, the recorder's tasks fill the
// slots the user left empty; the user's own slots stay as edited.
TEST(LinkFaults, AnEditOverAnUnreadPacketTakesTheRecordersTasksOnceItIsRead) {
  LinkFixture link;
  EmulatedDrive& drive = AddRecorder(link.storage, kModelII, {0, 56, 112});
  drive.AddFault(PacketFault(Action::kCheckCondition, 1, 3));  // every try of the first read
  link.Start();
  ASSERT_TRUE(link.Connect());
  ASSERT_EQ(HeldTasks(link), (Slots{0, 112}));
  {
    // What the schedule editor's OK does.
    ScheduleSnapshot opened = link.info.OpenSchedule();
    ASSERT_TRUE(opened.copy);
    opened.copy->slots[112].task = 0;
    opened.copy->slots[60].task = 1;
    ASSERT_TRUE(link.info.CommitScheduleEdit(opened, *opened.copy));
  }
  drive.ClearLog();
  link.bridge->SyncSettings(ScheduledSettings());
  ASSERT_TRUE(link.WaitForReports(2));
  ASSERT_TRUE(link.Settle());
  EXPECT_EQ(Selects(drive), Trace{"SELECT 25"});
  EXPECT_TRUE(link.Reports().back().writeFailed);
  EXPECT_EQ(HeldTasks(link), (Slots{0, 56, 60}));

  link.bridge->SyncSettings(ScheduledSettings());
  ASSERT_TRUE(link.WaitForReports(3));
  ASSERT_TRUE(link.Settle());
  EXPECT_FALSE(link.Reports().back().writeFailed);
  EXPECT_EQ(RecorderTasks(drive, SCHEDULE_KIND_II), (Slots{0, 56, 60}));
}

// A recorder whose identity cannot be read has no known model: it is read
// again, and if that fails too it is not usable and never written to.
TEST(LinkFaults, AnIdentityThatCannotBeReadIsReadAgainOrTheRecorderIsNotUsed) {
  for (const int times : {1, -1}) {
    SCOPED_TRACE(times == 1 ? "once" : "every time");
    LinkFixture link;
    EmulatedDrive& drive = AddRecorder(link.storage, kModelII, FirstSlots(SCHEDULE_KIND_II));
    drive.AddFolderEntry("TOLVI", "TOLVI_2030_0101.avi");
    EmulatedFault fault;
    fault.action = Action::kCheckCondition;
    fault.senseKey = 0x05;
    fault.kind = EmulatedCommandKind::kModeSense;
    fault.page = MODE_PAGE_IDENTITY;
    fault.times = times;
    drive.AddFault(fault);
    link.Start();
    ASSERT_TRUE(link.Connect());
    if (times == 1) {
      ASSERT_EQ(link.ReportIds(), std::vector<int32_t>{MSG_DATA_READY});
      EXPECT_EQ(link.Reports()[0].modelId, 7);
      EXPECT_EQ(link.Reports()[0].scheduleKind, SCHEDULE_KIND_II);
      continue;
    }
    // Shown as gone: no model, no schedule, no current drive.
    ASSERT_EQ(link.ReportIds(), std::vector<int32_t>{MSG_DISCONNECTED});
    EXPECT_EQ(link.Reports()[0].modelId, DEFAULT_MODEL_ID);
    EXPECT_EQ(link.Reports()[0].scheduleKind, 0);
    EXPECT_EQ(link.bridge->CurrentDrive(), 0);
    const Trace trace = drive.Trace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "SENSE 27/00"), 3);

    drive.ClearLog();
    link.bridge->SyncSettings(ScheduledSettings());
    link.bridge->SyncTime();
    ASSERT_TRUE(link.WaitForReports(3));
    ASSERT_TRUE(link.Settle());
    EXPECT_TRUE(Selects(drive).empty());
    EXPECT_EQ(drive.FolderEntries("TOLVI"), Trace{"TOLVI_2030_0101.avi"});
    EXPECT_EQ(RecorderTasks(drive, SCHEDULE_KIND_II), FirstSlots(SCHEDULE_KIND_II));
  }
}

// Pulled out while it is read or written: the requests after the one that
// failed find the recorder gone, which is its removal, not a missing card.
TEST(LinkFaults, ARecorderPulledOutMidwayIsDisconnectedWithoutTheCardNotice) {
  struct Case {
    const char* what;
    Model model;
    EmulatedCommandKind kind;
    int skip;    // matching commands before the one it goes at
    bool sync;   // during a scheduled settings sync, else while connecting
  } cases[] = {
      {"reading packet 1", kModelII, EmulatedCommandKind::kModeSense, 0, false},
      {"writing packet 5", kModelIII, EmulatedCommandKind::kModeSelect, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LinkFixture link;
    EmulatedDrive& drive = AddRecorder(link.storage, c.model, FirstSlots(c.model.kind));
    EmulatedFault unplug;
    unplug.action = Action::kRemove;
    unplug.kind = c.kind;
    unplug.page = MODE_PAGE_SCHEDULE;
    if (!c.sync) unplug.subpage = 1;
    unplug.skip = c.skip;
    link.Start();
    if (c.sync) {
      ASSERT_TRUE(link.Connect());
      drive.AddFault(unplug);
      link.bridge->SyncSettings(ScheduledSettings());
    } else {
      drive.AddFault(unplug);
      link.device->ScanDrives();
    }
    ASSERT_TRUE(recorder_test::WaitUntil([&] { return !link.ReportIds().empty() &&
                                                      link.ReportIds().back() == MSG_DISCONNECTED; }));
    ASSERT_TRUE(link.Settle());
    const std::vector<int32_t> ids = link.ReportIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), MSG_NO_SD_CARD), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), MSG_DISCONNECTED), 1);
    EXPECT_EQ(link.bridge->CurrentDrive(), 0);
    EXPECT_EQ(link.device->Drives().Count(), 0);

    // The device event of the removal comes after: nothing more to tell.
    link.storage.Remove('E');
    link.device->RecheckDrives();
    ASSERT_TRUE(link.Settle());
    EXPECT_EQ(link.ReportIds(), ids);
  }
}

// Two syncs queued back to back, the first refused: each re-read tells the
// failure of its own sync, not of the other.
TEST(LinkFaults, EachReReadCarriesTheFailureOfItsOwnSync) {
  std::mutex gate;  // outlives the workers that may wait on it
  LinkFixture link;
  EmulatedDrive& drive = AddRecorder(link.storage, kModelI, {});
  link.Start();
  ASSERT_TRUE(link.Connect());

  gate.lock();
  drive.SetCommandHook([&gate](const EmulatedCommand&) { std::lock_guard<std::mutex> wait(gate); });
  EmulatedFault refuse;
  refuse.action = Action::kCheckCondition;
  refuse.senseKey = 0x05;
  refuse.kind = EmulatedCommandKind::kModeSelect;
  refuse.page = MODE_PAGE_SETTINGS;
  drive.AddFault(refuse);
  SettingsRecord settings = MakeUnsetSettingsRecord();
  settings[0] = 4;
  link.bridge->SyncSettings(settings);
  link.bridge->SyncTime(int64_t{1700000000});
  gate.unlock();  // both syncs wait in the device module's queue

  ASSERT_TRUE(link.WaitForReports(3));
  ASSERT_TRUE(link.Settle());
  const auto reports = link.Reports();
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_TRUE(reports[1].writeFailed) << "the refused settings";
  EXPECT_FALSE(reports[2].writeFailed) << "the clock the recorder took";
  EXPECT_EQ(reports[2].clock, 1700000000);
}

}  // namespace
