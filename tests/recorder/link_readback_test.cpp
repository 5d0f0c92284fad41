// A sync is saved only when its re-read shows that the recorder holds what
// it wrote: the recorder link against an emulated recorder that answers a
// write GOOD and keeps nothing of it, or keeps other values, or answers
// late. Of the settings the bytes the sending page sets count, of a packet
// its slots, of the clock the time written moved on by the time since.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "recorder/byte_order.h"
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
using recorder_test::Slots;
using recorder_test::SyncAndSettle;
using test_support::EmulatedCommandKind;
using test_support::EmulatedDrive;
using test_support::EmulatedFault;
using Action = EmulatedFault::Action;

constexpr Model kModels[] = {kModelI, kModelII, kModelIII};
constexpr int64_t kPickedTime = 1700000010;  // low byte 0x0A

// A write of `page` answered GOOD and handled by `action`, after `skip`
// writes of that page.
EmulatedFault WriteFault(Action action, uint8_t page, int skip = 0, uint8_t at = 0,
                         uint8_t value = 0) {
  EmulatedFault fault;
  fault.action = action;
  fault.kind = EmulatedCommandKind::kModeSelect;
  fault.page = page;
  fault.skip = skip;
  fault.at = at;
  fault.value = value;
  return fault;
}

void SetRecorderSettings(EmulatedDrive& drive, const SettingsRecord& settings) {
  drive.SetPage(MODE_PAGE_SETTINGS, std::vector<uint8_t>(settings.begin(), settings.end()));
}

SettingsRecord RecorderSettings(const EmulatedDrive& drive) {
  SettingsRecord settings{};
  const std::vector<uint8_t> page = drive.Page(MODE_PAGE_SETTINGS);
  std::copy_n(page.begin(), std::min(page.size(), settings.size()), settings.begin());
  return settings;
}

int64_t RecorderClock(const EmulatedDrive& drive) {
  return GetLe32(drive.Page(MODE_PAGE_CLOCK).data());
}

// Each part a sync writes, answered GOOD and then read back as the recorder
// kept it, not at all or with another value: not saved, the recorder state
// holds what was read, the user's schedule stays, and the next sync sends
// the user's values again and is saved.
TEST(LinkReadBack, AWriteAnsweredGoodButNotKeptIsNotSaved) {
  enum class Part { kSettings, kClock, kFirstPacket, kLastPacket };
  struct Case {
    const char* what;
    Part part;
    Action action;
  } cases[] = {
      {"settings not kept", Part::kSettings, Action::kNotKept},
      {"settings kept otherwise", Part::kSettings, Action::kKeptChanged},
      {"clock not kept", Part::kClock, Action::kNotKept},
      {"clock kept otherwise", Part::kClock, Action::kKeptChanged},
      {"first packet not kept", Part::kFirstPacket, Action::kNotKept},
      {"last packet kept otherwise", Part::kLastPacket, Action::kKeptChanged},
  };
  for (const Model& model : kModels) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(model.name) + ", " + c.what);
      const ScheduleKind kind = model.kind;
      const int packets = SchedulePacketCount(kind);
      LinkFixture link;
      EmulatedDrive& drive = AddRecorder(link.storage, model, FirstSlots(kind));
      SettingsRecord before = MakeUnsetSettingsRecord();
      before[0] = 4;
      SetRecorderSettings(drive, before);
      link.Start();
      ASSERT_TRUE(link.Connect());

      Slots edited = FirstSlots(kind);
      SettingsRecord written = MakeUnsetSettingsRecord();
      written[0] = 2;
      written[SETTINGS_BYTE_START_MODE] = 3;
      std::function<void()> sync = [&] { link.bridge->SyncSettings(written); };
      switch (c.part) {
        case Part::kSettings:
          drive.AddFault(WriteFault(c.action, MODE_PAGE_SETTINGS, 0, 0, 1));
          break;
        case Part::kClock:
          // Kept 0x55 seconds off in its lowest byte.
          drive.AddFault(WriteFault(c.action, MODE_PAGE_CLOCK, 0, 0, 0x5F));
          sync = [&] { link.bridge->SyncTime(kPickedTime); };
          break;
        case Part::kFirstPacket:
        case Part::kLastPacket: {
          // A task more in every packet; packets go from the last to the first.
          const uint8_t target = c.part == Part::kFirstPacket ? 0 : packets - 1;
          Slots added;
          for (int first : FirstSlots(kind)) added.push_back(first + 1);
          EditSchedule(link.info, added);
          edited.insert(edited.end(), added.begin(), added.end());
          std::sort(edited.begin(), edited.end());
          // Kept with the packet's first slot cleared.
          drive.AddFault(WriteFault(c.action, MODE_PAGE_SCHEDULE, packets - 1 - target, 6, 0));
          written = ScheduledSettings();
          break;
        }
      }

      const recorder_test::Report report = SyncAndSettle(link, sync);
      EXPECT_NE(report.result, SyncResult::kConfirmed) << "answered GOOD, not kept";
      EXPECT_EQ(report.result, SyncResult::kNotKept);
      {
        std::lock_guard<std::recursive_mutex> guard(link.info.stateLock);
        switch (c.part) {
          case Part::kSettings:
            EXPECT_EQ(link.info.settings, RecorderSettings(drive));
            EXPECT_NE(link.info.settings[0], 2);
            EXPECT_EQ(link.info.settingsHeld, Held::kRead);
            break;
          case Part::kClock:
            EXPECT_EQ(link.info.clock, RecorderClock(drive)) << "what the recorder holds";
            EXPECT_NE(link.info.clock, kPickedTime);
            EXPECT_EQ(link.info.clockHeld, Held::kRead);
            break;
          case Part::kFirstPacket:
          case Part::kLastPacket:
            EXPECT_TRUE(link.info.scheduleEdit.KeepsEdit()) << "the user's week stays";
            EXPECT_EQ(link.info.scheduleEdit.State(), EditState::kNotKept);
            EXPECT_EQ(recorder_test::TasksOf(*link.info.schedule), edited);
            EXPECT_NE(RecorderTasks(drive, kind), edited);
            break;
        }
      }

      // A re-read that no sync asked for keeps the user's week too.
      if (c.part == Part::kFirstPacket || c.part == Part::kLastPacket) {
        SyncAndSettle(link, [&] { link.bridge->SyncTime(kPickedTime); });
        EXPECT_EQ(HeldTasks(link.info), edited) << "the old packet came back over the edit";
      }

      // The fault fired once: the same values go again and are kept.
      const recorder_test::Report again = SyncAndSettle(link, sync);
      EXPECT_EQ(again.result, SyncResult::kConfirmed);
      switch (c.part) {
        case Part::kSettings:
          EXPECT_EQ(drive.Page(MODE_PAGE_SETTINGS)[0], 2);
          break;
        case Part::kClock:
          EXPECT_EQ(RecorderClock(drive), kPickedTime);
          break;
        case Part::kFirstPacket:
        case Part::kLastPacket:
          EXPECT_EQ(RecorderTasks(drive, kind), edited);
          EXPECT_FALSE(link.info.scheduleEdit.KeepsEdit());
          break;
      }
    }
  }
}

// What the sending page does not set is not compared: a recorder may keep
// its own values in the fixed bytes and the 0xFF filler.
TEST(LinkReadBack, OnlyTheBytesThePageSetsAreCompared) {
  SettingsMask options;  // as a page whose rows set bytes 0 to 13 and 15 to 16
  for (size_t i = 0; i <= 16; ++i) options.set(i, i != 14);
  struct Case {
    const char* what;
    bool byPage;  // with the page's bytes; else every byte that is not 0xFF
    uint8_t at;
    uint8_t value;
    SyncResult result;
  } cases[] = {
      {"a fixed byte kept otherwise", true, 14, 7, SyncResult::kConfirmed},
      {"filler kept otherwise", true, 30, 0, SyncResult::kConfirmed},
      {"filler kept otherwise, no page", false, 30, 0, SyncResult::kConfirmed},
      {"an option kept otherwise", true, 16, 9, SyncResult::kNotKept},
      {"the fixed byte, no page", false, 14, 7, SyncResult::kNotKept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LinkFixture link;
    EmulatedDrive& drive = AddRecorder(link.storage, kModelI, {});
    link.Start();
    ASSERT_TRUE(link.Connect());
    SettingsRecord written = MakeUnsetSettingsRecord();
    for (size_t i = 0; i <= 16; ++i) written[i] = 1;
    drive.AddFault(WriteFault(Action::kKeptChanged, MODE_PAGE_SETTINGS, 0, c.at, c.value));
    const recorder_test::Report report = SyncAndSettle(link, [&] {
      if (c.byPage) {
        link.bridge->SyncSettings(written, options);
      } else {
        link.bridge->SyncSettings(written);
      }
    });
    EXPECT_EQ(report.result, c.result);
    EXPECT_EQ(report.settings[c.at], c.value) << "the state holds what was read";
  }
}

// The recorder's clock runs on after the write: a read within the tolerance
// of two seconds of the time written moved on is kept, one further off not.
TEST(LinkReadBack, AClockReadBackWithinTwoSecondsOfTheTimeWrittenIsKept) {
  struct Case {
    int offset;  // seconds the recorder keeps it off by
    SyncResult result;
  } cases[] = {
      {0, SyncResult::kConfirmed},  {1, SyncResult::kConfirmed}, {-1, SyncResult::kConfirmed},
      {5, SyncResult::kNotKept},    {-5, SyncResult::kNotKept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    LinkFixture link;
    EmulatedDrive& drive = AddRecorder(link.storage, kModelI, {});
    link.Start();
    ASSERT_TRUE(link.Connect());
    drive.AddFault(WriteFault(Action::kKeptChanged, MODE_PAGE_CLOCK, 0, 0,
                              static_cast<uint8_t>((kPickedTime + c.offset) & 0xFF)));
    const recorder_test::Report report =
        SyncAndSettle(link, [&] { link.bridge->SyncTime(kPickedTime); });
    EXPECT_EQ(report.result, c.result);
    EXPECT_EQ(report.clock, kPickedTime + c.offset);
  }
}

// A recorder sets its clock as the MODE SELECT arrives and may answer
// seconds later: the time it then holds is the one written, moved on from
// the write's start. One kept a minute off is still not kept.
TEST(LinkReadBack, AClockWrittenSlowlyIsJudgedFromWhenItsWriteWasSent) {
  using ms = std::chrono::milliseconds;
  constexpr int64_t kPicked = 1700000100;  // low byte 100
  const struct Case {
    std::chrono::milliseconds late;
    int off;  // seconds the recorder keeps it off by
    SyncResult result;
  } cases[] = {
      {ms(0), 0, SyncResult::kConfirmed},     {ms(2500), 0, SyncResult::kConfirmed},
      {ms(3200), 0, SyncResult::kConfirmed},  {ms(4000), 0, SyncResult::kConfirmed},
      {ms(4000), 60, SyncResult::kNotKept},   {ms(4000), -60, SyncResult::kNotKept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.late.count()) + " ms late, " + std::to_string(c.off) + " s off");
    LinkFixture link;
    EmulatedDrive& drive = AddRecorder(link.storage, kModelI, {});
    link.Start();
    ASSERT_TRUE(link.Connect());
    EmulatedFault fault;
    fault.action = c.off == 0 ? Action::kAnswerLate : Action::kKeptChanged;
    fault.kind = EmulatedCommandKind::kModeSelect;
    fault.page = MODE_PAGE_CLOCK;
    fault.late = c.late;
    fault.at = 0;
    fault.value = static_cast<uint8_t>((kPicked + c.off) & 0xFF);
    drive.AddFault(fault);
    const recorder_test::Report report =
        SyncAndSettle(link, [&] { link.bridge->SyncTime(kPicked); });
    EXPECT_EQ(report.result, c.result);
    const int64_t ran = std::chrono::duration_cast<std::chrono::seconds>(c.late).count();
    EXPECT_EQ(report.clock, kPicked + c.off + ran) << "what the recorder holds";
  }
}

}  // namespace
