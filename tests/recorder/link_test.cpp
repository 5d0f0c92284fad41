// The whole recorder link, both workers running, against the emulated
// recorder: connecting, the connection policy, missing cards, removal,
// syncs, failed reads and writes, untrusted packets, a stuck stop.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "recorder/schedule_codec.h"
#include "shared/message_boxes.h"
#include "tests/recorder/link_fixture.h"

namespace {

using recorder_test::LinkFixture;
using recorder_test::Report;
using recorder_test::Selects;
using test_support::EmulatedCommand;
using test_support::EmulatedCommandKind;
using test_support::EmulatedDrive;
using test_support::EmulatedEntryType;
using test_support::EmulatedFault;
using Action = EmulatedFault::Action;
using Trace = std::vector<std::string>;

// Each command in its own open and close.
Trace Opened(const Trace& commands) {
  // Wraps each command in its own OPEN and CLOSE entries, matching the trace of a link that holds
  // one handle per command; for example {"INQUIRY", "GEOMETRY"} becomes OPEN, INQUIRY, CLOSE,
  // OPEN, GEOMETRY, CLOSE.
  Trace trace;
  for (const auto& command : commands) {
    trace.insert(trace.end(), {"OPEN", command, "CLOSE"});
  }
  return trace;
}

// Gives the sense entry of one schedule packet, with the index as two upper-case hex digits: 3
// gives "SENSE 28/03" and 10 gives "SENSE 28/0A".
std::string PacketSense(int index) {
  char text[16];
  std::snprintf(text, sizeof text, "SENSE 28/%02X", index);
  return text;
}

// Is both the gtest fixture and a LinkFixture, so TEST_F bodies reach storage, device, bridge,
// Start and Connect directly; tests that loop over cases build a local LinkFixture per case
// instead, leaving the inherited one idle.
class LinkTest : public ::testing::Test, public LinkFixture {
 protected:
  // Stops and unlinks the workers before checking handles, so any handle still open is a leak and
  // not a command in flight; then every letter A to Z that has a drive must have no handle open
  // and at most one open at a time.
  void TearDown() override {
    StopAndUnlink();
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      if (EmulatedDrive* drive = storage.Drive(letter)) {
        EXPECT_EQ(drive->OpenHandles(), 0) << "drive " << letter;
        EXPECT_LE(drive->MaxOpenHandles(), 1) << "drive " << letter;
      }
    }
    EXPECT_TRUE(storage.ProtocolErrors().empty());
  }

  // Adds a recorder at `letter` whose identity reads as `model` with firmware "FW-7"; the kind is
  // stored as the byte the emulated drive reports.
  EmulatedDrive& Recorder(char letter, const char* model, ScheduleKind kind) {
    EmulatedDrive& drive = storage.AddRecorder(letter);
    drive.SetIdentity(model, "FW-7");
    drive.SetScheduleKind(static_cast<uint8_t>(kind));
    return drive;
  }
};

TEST_F(LinkTest, ConnectingReadsEverythingWithOneHandlePerCommand) {
  struct Case {
    const char* model;
    ScheduleKind kind;
    int modelId;
  } cases[] = {
      {"TM-5073", SCHEDULE_KIND_I, 4},
      {"TM-5190", SCHEDULE_KIND_II, 7},
      {"QVT-42", SCHEDULE_KIND_III, 20},
  };
  // Each case gets a fresh fixture, so its trace, report list and refresh count start from
  // nothing.
  for (const Case& c : cases) {
    LinkFixture link;
    EmulatedDrive& drive = link.storage.AddRecorder('E');
    drive.SetIdentity(c.model, "FW-7");
    drive.SetScheduleKind(static_cast<uint8_t>(c.kind));
    link.Start();
    ASSERT_TRUE(link.Connect()) << c.model;

    // The connect walk: INQUIRY, two medium tests, then the identity, 24 and 25 pages and packet
    // 0, each in its own handle.
    Trace expected = Opened({"INQUIRY", "GEOMETRY", "GEOMETRY", "SENSE 27/00", "SENSE 24/00",
                             "SENSE 25/00", "SENSE 28/00"});
    // Every further packet costs a medium test, a 24 read and its own 28 read; a kind with 3
    // packets adds these for packets 1 and 2, 18 more entries once opened.
    for (int packet = 1; packet < SchedulePacketCount(c.kind); ++packet) {
      const Trace more = Opened({"GEOMETRY", "SENSE 24/00", PacketSense(packet)});
      expected.insert(expected.end(), more.begin(), more.end());
    }
    EXPECT_EQ(drive.Trace(true), expected) << c.model;
    EXPECT_EQ(drive.OpenHandles(), 0);
    const auto reports = link.Reports();
    // The read is reported only once, after the last packet, not once per packet.
    ASSERT_EQ(reports.size(), 1u) << c.model << ": one report, after the last packet";
    EXPECT_EQ(reports[0].id, MSG_DATA_READY);
    EXPECT_EQ(reports[0].letter, 'E');
    EXPECT_EQ(reports[0].modelId, c.modelId);
    EXPECT_EQ(reports[0].firmware, "FW-7");
    EXPECT_EQ(reports[0].scheduleKind, c.kind);
    EXPECT_EQ(link.bridge->CurrentDrive(), 'E');
    EXPECT_EQ(link.storage.RefreshCount(), 1);
    EXPECT_TRUE(link.storage.ProtocolErrors().empty());
  }
}

TEST_F(LinkTest, OnlyALoneRecorderWithoutDataFilesIsConnected) {
  struct Case {
    const char* what;
    std::vector<std::string> rootFiles;
    bool connected;
  } cases[] = {
      {"no data files", {}, true},
      {"three of the four", {"info.dat", "schedule.dat", "settings.dat"}, true},
      {"all four", {"info.dat", "schedule.dat", "settings.dat", "time.dat"}, false},
  };
  for (const Case& c : cases) {
    LinkFixture link;
    EmulatedDrive& drive = link.storage.AddRecorder('E');
    for (const auto& name : c.rootFiles) drive.AddRootEntry(name);
    link.Start();
    link.device->ScanDrives();
    ASSERT_TRUE(link.Settle());
    EXPECT_EQ(link.device->Drives().Count(), 1) << c.what;
    EXPECT_EQ(link.Reports().size(), c.connected ? 1u : 0u) << c.what;
    // A recorder that has all four data files is only asked INQUIRY and never read, yet it is
    // still counted among the drives.
    if (!c.connected) {
      EXPECT_EQ(drive.Trace(), Trace{"INQUIRY"}) << c.what;
      // Its removal reaches nobody.
      link.storage.Remove('E');
      // Its removal takes it off the drive list without a report, since it was never the current
      // drive.
      link.device->RecheckDrives();
      ASSERT_TRUE(link.Settle());
      EXPECT_EQ(link.device->Drives().Count(), 0) << c.what;
      EXPECT_TRUE(link.Reports().empty()) << c.what;
    }
  }
}

TEST_F(LinkTest, ASecondRecorderIsRecordedButNotConnected) {
  EmulatedDrive& first = Recorder('E', "TM-5073", SCHEDULE_KIND_I);
  EmulatedDrive& second = Recorder('F', "TM-5190", SCHEDULE_KIND_II);
  EmulatedDrive& early = Recorder('C', "TM-5073", SCHEDULE_KIND_I);  // before D: never looked at
  // The second argument marks the drive as not removable.
  EmulatedDrive& fixedDisk = storage.AddDrive('D', false);
  EmulatedDrive& stick = storage.AddDrive('G', true);
  Start();
  ASSERT_TRUE(Connect());
  // Two drives are recorded, the recorders at E and F; C, the fixed disk at D and the stick at G
  // are not counted.
  EXPECT_EQ(device->Drives().Count(), 2);
  EXPECT_EQ(ReportIds(), std::vector<int32_t>{MSG_DATA_READY});
  EXPECT_EQ(Reports()[0].letter, 'E');
  EXPECT_EQ(second.Trace(), Trace{"INQUIRY"});
  EXPECT_EQ(early.OpenCount(), 0);
  EXPECT_EQ(fixedDisk.OpenCount(), 0) << "a drive that is not removable is never opened";
  EXPECT_EQ(stick.Trace(), Trace{"INQUIRY"});

  // A scan while E and F are known asks about the other letters, and only
  // whether E and F are still there: the connected one is asked who it is,
  // in case another recorder took its place with no removal seen.
  first.ClearLog();
  second.ClearLog();
  device->ScanDrives();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(first.Trace(), (Trace{"INQUIRY", "SENSE 27/00"}));
  EXPECT_EQ(second.Trace(), Trace{"INQUIRY"});
  EXPECT_EQ(Reports().size(), 1u);

  // A removal notice while both still answer changes nothing either.
  first.ClearLog();
  second.ClearLog();
  device->RecheckDrives();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(first.Trace(), (Trace{"INQUIRY", "SENSE 27/00"}));
  EXPECT_EQ(Reports().size(), 1u);

  // The connected one goes: disconnected, and the other stays unconnected.
  storage.Remove('E');
  device->RecheckDrives();
  ASSERT_TRUE(WaitForReports(2));
  ASSERT_TRUE(Settle());
  // The disconnect carries the letter that went and the default model id, not the one that was
  // read.
  EXPECT_EQ(ReportIds(), (std::vector<int32_t>{MSG_DATA_READY, MSG_DISCONNECTED}));
  EXPECT_EQ(Reports()[1].letter, 'E');
  EXPECT_EQ(Reports()[1].modelId, DEFAULT_MODEL_ID);
  EXPECT_EQ(bridge->CurrentDrive(), 0);
  EXPECT_EQ(device->Drives().Count(), 1);
  // F was cleared before the first recheck, so this is one INQUIRY from each of the two rechecks.
  EXPECT_EQ(second.Trace(), (Trace{"INQUIRY", "INQUIRY"}));

  // F's removal: it was never current, so the bridge ignores it.
  storage.Remove('F');
  device->RecheckDrives();
  ASSERT_TRUE(Settle());
  // Still two reports: F's removal adds none.
  EXPECT_EQ(Reports().size(), 2u);
}

TEST_F(LinkTest, ARecorderWithoutDataFilesBesideOneWithThemIsConnected) {
  EmulatedDrive& withFiles = Recorder('E', "TM-5073", SCHEDULE_KIND_I);
  // With all the data files, E is skipped at the scan and no report comes until H, which has none,
  // arrives.
  for (const char* name : kDataFileNames) withFiles.AddRootEntry(name);
  Start();
  device->ScanDrives();
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(Reports().empty());
  Recorder('H', "TM-5190", SCHEDULE_KIND_II);
  ASSERT_TRUE(Connect());
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].letter, 'H');
  EXPECT_EQ(Reports()[0].modelId, 7);
}

TEST_F(LinkTest, ARecorderWithoutCardIsReportedAndNothingIsWritten) {
  EmulatedDrive& drive = Recorder('E', "TM-5190", SCHEDULE_KIND_II);
  drive.SetCardPresent(false);
  Start();
  ASSERT_TRUE(Connect());
  // The INQUIRY after the failed medium test tells a missing card from a
  // recorder that was pulled out.
  EXPECT_EQ(drive.Trace(), (Trace{"INQUIRY", "GEOMETRY", "INQUIRY"}));
  // Only the missing card is reported; no data report, and no drive becomes current.
  ASSERT_EQ(ReportIds(), std::vector<int32_t>{MSG_NO_SD_CARD});
  EXPECT_EQ(Reports()[0].letter, 'E');
  EXPECT_EQ(Reports()[0].modelId, DEFAULT_MODEL_ID);
  EXPECT_EQ(bridge->CurrentDrive(), 0);

  // With no current drive a sync goes to letter 0: no medium, no card.
  SettingsRecord settings = MakeUnsetSettingsRecord();
  // A set byte makes this a settings record worth sending, so the sync goes out even with no
  // current drive.
  settings[0] = 4;
  bridge->SyncSettings(settings);
  ASSERT_TRUE(WaitForReports(2));
  EXPECT_EQ(Reports()[1].id, MSG_NO_SD_CARD);
  EXPECT_EQ(Reports()[1].letter, 0);
}

// Every request of a scheduled sync finds no card: the settings and each
// packet. The loss is told once.
TEST_F(LinkTest, ACardPulledBeforeASyncStopsTheWriteAndIsToldOnce) {
  struct Case {
    const char* model;
    ScheduleKind kind;
  } cases[] = {
      {"TM-5073", SCHEDULE_KIND_I},
      {"TM-5190", SCHEDULE_KIND_II},
      {"QVT-42", SCHEDULE_KIND_III},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    LinkFixture link;
    EmulatedDrive& drive = link.storage.AddRecorder('E');
    drive.SetIdentity(c.model, "FW-7");
    drive.SetScheduleKind(static_cast<uint8_t>(c.kind));
    link.Start();
    ASSERT_TRUE(link.Connect());
    // The card goes after the connect, so the sync meets it at its first request.
    drive.SetCardPresent(false);
    drive.ClearLog();
    SettingsRecord settings = MakeUnsetSettingsRecord();
    settings[SETTINGS_BYTE_START_MODE] = START_MODE_SCHEDULED;
    link.bridge->SyncSettings(settings);
    ASSERT_TRUE(link.WaitForReports(2));
    ASSERT_TRUE(link.Settle());
    EXPECT_TRUE(Selects(drive).empty());
    EXPECT_EQ(link.ReportIds(), (std::vector<int32_t>{MSG_DATA_READY, MSG_NO_SD_CARD}));
    // The no-card report comes with the state reset, yet the bridge keeps E as its drive.
    EXPECT_EQ(link.Reports()[1].scheduleKind, 0) << "the state is reset";
    EXPECT_EQ(link.bridge->CurrentDrive(), 'E') << "a missing card keeps the current drive";
  }
}

TEST_F(LinkTest, RemovalDuringAReadTakesOnlyWhatWasRead) {
  EmulatedDrive& drive = Recorder('E', "TM-5190", SCHEDULE_KIND_II);
  drive.SetPage(MODE_PAGE_SETTINGS, std::vector<uint8_t>(48, 2));
  EmulatedFault unplug;
  unplug.action = Action::kRemove;
  unplug.kind = EmulatedCommandKind::kModeSense;
  unplug.page = MODE_PAGE_SETTINGS;
  // The fault pulls the drive out when the settings page is read, after the identity was read.
  drive.AddFault(unplug);
  Start();
  device->ScanDrives();
  ASSERT_TRUE(WaitForReports(1));
  ASSERT_TRUE(Settle());
  const Report report = Reports()[0];
  EXPECT_EQ(report.id, MSG_DATA_READY);
  EXPECT_EQ(report.modelId, 7) << "the identity was read before the device went";
  EXPECT_TRUE(IsSettingsRecordUnset(report.settings)) << "the settings were not";
  // Packet 0 was not read either: the model's empty schedule, no further packet.
  EXPECT_EQ(report.scheduleKind, SCHEDULE_KIND_II);
  // The walk ends at the 25 read that removed the drive: no packet read follows.
  EXPECT_EQ(drive.Trace(),
            (Trace{"INQUIRY", "GEOMETRY", "GEOMETRY", "SENSE 27/00", "SENSE 24/00", "SENSE 25/00"}));

  // Only the recheck notices the removal, and its disconnect also carries a reset schedule kind.
  device->RecheckDrives();
  ASSERT_TRUE(WaitForReports(2));
  EXPECT_EQ(Reports()[1].id, MSG_DISCONNECTED);
  EXPECT_EQ(Reports()[1].scheduleKind, 0);
}

TEST_F(LinkTest, ASettingsSyncWithScheduledRecordingSendsThePacketsLastToFirst) {
  EmulatedDrive& drive = Recorder('E', "TM-5190", SCHEDULE_KIND_II);
  Start();
  ASSERT_TRUE(Connect());
  {
    std::lock_guard<std::recursive_mutex> guard(info.stateLock);
    ASSERT_TRUE(info.schedule);
    // Marks the first and last of the 168 slots, so that a set task lands in packet 0 and in
    // packet 2.
    info.schedule->slots[0].task = 1;
    info.schedule->slots[167].task = 1;
  }
  drive.ClearLog();
  SettingsRecord settings = MakeUnsetSettingsRecord();
  // The first 17 bytes are set so the record is not unset and differs from what was read at
  // connect.
  for (size_t i = 0; i < 17; ++i) settings[i] = 1;
  settings[SETTINGS_BYTE_START_MODE] = START_MODE_SCHEDULED;
  bridge->SyncSettings(settings);
  ASSERT_TRUE(WaitForReports(2));  // one re-read, after packet 0
  ASSERT_TRUE(Settle());
  // The settings write goes first, then the packets from the last to the first; the sync ends with
  // packet 0.
  EXPECT_EQ(Selects(drive), (Trace{"SELECT 25", "SELECT 28#2", "SELECT 28#1", "SELECT 28#0"}));
  EXPECT_EQ(Reports().size(), 2u);
  const Report last = Reports().back();
  EXPECT_EQ(last.settings, settings);
  EXPECT_EQ(last.result, SyncResult::kConfirmed);
  const auto packets = drive.SchedulePackets();
  ASSERT_EQ(packets.size(), 3u);
  // Bit 0 of byte 6 in packet 0 holds slot 0's task.
  EXPECT_EQ(packets.at(0)[6] & 1, 1);
  // Byte 6 + 39 + 2 = 47 of packet 2, bits 2 to 7, holds slot 167's task: shifted right by 2 and
  // masked with 0x3F it gives 1.
  EXPECT_EQ(packets.at(2)[6 + 3 * 13 + 2] >> 2 & 0x3F, 1) << "slot 167 is packet 2's last";
  std::lock_guard<std::recursive_mutex> guard(info.stateLock);
  EXPECT_EQ(info.schedule->slots[167].task, 1) << "read back from the recorder";
}

TEST_F(LinkTest, ASettingsSyncWithoutScheduleOrProfile) {
  EmulatedDrive& drive = Recorder('E', "TM-5190", SCHEDULE_KIND_II);
  Start();
  ASSERT_TRUE(Connect());
  drive.ClearLog();
  bridge->SyncSettings(MakeUnsetSettingsRecord());
  // An unset record with no schedule or profile shows the no-profile notice at once and queues
  // nothing, as the later count of two reports shows.
  EXPECT_EQ(notice.Shown(), std::vector<int>{MSGBOX_NO_PROFILE});
  SettingsRecord settings = MakeUnsetSettingsRecord();
  // Start mode 3 is not scheduled recording, so only the settings page is written and no packet
  // follows.
  settings[SETTINGS_BYTE_START_MODE] = 3;
  bridge->SyncSettings(settings);
  ASSERT_TRUE(WaitForReports(2));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Selects(drive), Trace{"SELECT 25"});
  EXPECT_EQ(Reports().size(), 2u);
}

TEST_F(LinkTest, AClockSyncRenamesFutureFilesThenWritesThePcTime) {
  // Fixes the zone and the clock, so the rename and the written clock page do not depend on where
  // or when the test runs.
  recorder_test::ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  recorder_test::ScopedNow now(1719792000 + 10 * 3600);  // 2024-07-01 12:00 CEST
  EmulatedDrive& drive = Recorder('E', "TM-5073", SCHEDULE_KIND_I);
  drive.AddFolderEntry("TOLVI", "TOLVI_2030_0101.avi");
  Start();
  ASSERT_TRUE(Connect());
  drive.ClearLog();
  // With no argument the PC time is used.
  bridge->SyncTime();
  // A file named for a later year than the current one gets a leading underscore.
  EXPECT_EQ(drive.FolderEntries("TOLVI"), Trace{"_TOLVI_2030_0101.avi"})
      << "renamed on the calling thread, before anything is sent";
  ASSERT_TRUE(WaitForReports(2));
  EXPECT_EQ(drive.Page(MODE_PAGE_CLOCK),
            (std::vector<uint8_t>{0x30, 0x8C, 0x82, 0x66, 0x10, 0x0E, 0, 0, 0, 0, 0, 0}))
      << "12:00 counted as standard time, offset 3600, daylight flag 0";
  // The reported clock is the current time plus the 3600 s offset: 1719792000 + 36000 + 3600.
  EXPECT_EQ(Reports()[1].clock, 1719792000 + 11 * 3600);

  // A given time is written as it is; no offset is added and no notice is shown.
  bridge->SyncTime(int64_t{1700000000});
  ASSERT_TRUE(WaitForReports(3));
  EXPECT_EQ(Reports()[2].clock, 1700000000);
  EXPECT_TRUE(notice.Shown().empty());
}

// A write the recorder refused is remembered, so the re-read that follows
// is not mistaken for a save.
TEST_F(LinkTest, AFailedWriteIsRememberedUntilTheNextSync) {
  struct Case {
    const char* what;
    uint8_t page;
    bool schedule;
  } cases[] = {
      {"settings", MODE_PAGE_SETTINGS, false},
      {"schedule packet 1", MODE_PAGE_SCHEDULE, true},
      {"clock", MODE_PAGE_CLOCK, false},
  };
  for (const Case& c : cases) {
    LinkFixture link;
    EmulatedDrive& drive = link.storage.AddRecorder('E');
    drive.SetIdentity("TM-5190", "1");
    drive.SetScheduleKind(SCHEDULE_KIND_II);
    link.Start();
    ASSERT_TRUE(link.Connect());
    EmulatedFault refuse;
    refuse.action = Action::kCheckConditionWithData;
    refuse.senseKey = 0x05;
    refuse.kind = EmulatedCommandKind::kModeSelect;
    refuse.page = c.page;
    refuse.skip = c.schedule ? 1 : 0;  // packet 2 goes first
    drive.AddFault(refuse);

    SettingsRecord settings = MakeUnsetSettingsRecord();
    settings[0] = 4;
    if (c.schedule) settings[SETTINGS_BYTE_START_MODE] = START_MODE_SCHEDULED;
    // The read at connect and the re-read after the sync, the one that carries the failure flag.
    const size_t expected = 2;  // the connect's read, the sync's re-read
    if (c.page == MODE_PAGE_CLOCK) {
      link.bridge->SyncTime(int64_t{1700000000});
    } else {
      link.bridge->SyncSettings(settings);
    }
    ASSERT_TRUE(link.WaitForReports(expected)) << c.what;
    ASSERT_TRUE(link.Settle());
    EXPECT_TRUE(link.Reports().back().writeFailed) << c.what;

    // A clock sync with nothing refused must come back with the flag cleared.
    link.bridge->SyncTime(int64_t{1700000000});
    ASSERT_TRUE(link.WaitForReports(expected + 1)) << c.what;
    EXPECT_FALSE(link.Reports().back().writeFailed) << c.what << ": the next sync starts clean";
  }
}

TEST_F(LinkTest, AStuckDeviceWorkerIsAbandonedAndReachesNobody) {
  EmulatedDrive& drive = Recorder('E', "TM-5073", SCHEDULE_KIND_I);
  // Locked by the test, so the hook blocks the identity read until the test unlocks it, keeping
  // the worker inside one command.
  std::mutex gate;
  gate.lock();
  std::atomic<bool> stuck{false};
  drive.SetCommandHook([&](const EmulatedCommand& command) {
    if (command.kind == EmulatedCommandKind::kModeSense && command.page == MODE_PAGE_IDENTITY) {
      stuck = true;
      std::lock_guard<std::mutex> wait(gate);  // a command that takes its time
    }
  });
  Start();
  device->ScanDrives();
  ASSERT_TRUE(recorder_test::WaitUntil([&] { return stuck.load(); }));

  // A 20 ms stop cannot join the blocked worker, so it returns false and the module is marked
  // abandoned; the bridge still stops.
  EXPECT_FALSE(device->Stop(std::chrono::milliseconds(20)));
  EXPECT_TRUE(device->IsAbandoned());
  EXPECT_TRUE(bridge->Stop());
  // Unlocking lets the blocked command finish, which the device destructor waits for below.
  gate.unlock();
  // The program leaks an abandoned module; here it may go once its command is
  // over (its destructor waits for that), but first nothing may point at it.
  bridge->Detach(device.get());
  device.reset();
  // Whatever the abandoned worker read after its command finished reaches no report and leaves
  // nothing queued in the bridge.
  EXPECT_TRUE(Reports().empty()) << "the abandoned worker's read must not reach the bridge";
  EXPECT_EQ(bridge->QueuedCount(), 0u);
}

}  // namespace
