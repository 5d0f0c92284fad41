#pragma once
// Schedules on the emulated recorder, as slots with a task: what a recorder
// is given to hold, what it holds after a sync, and what the recorder state
// holds for the interface.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

#include "recorder/dvr_info.h"
#include "recorder/schedule_codec.h"
#include "shared/settings_record.h"
#include "tests/support/emulated_recorder.h"

namespace recorder_test {

using Slots = std::vector<int>;

struct Model {
  const char* name;
  ScheduleKind kind;
};
inline constexpr Model kModelI{"TM-5073", SCHEDULE_KIND_I};
inline constexpr Model kModelII{"TM-5190", SCHEDULE_KIND_II};
inline constexpr Model kModelIII{"QVT-42", SCHEDULE_KIND_III};

inline Slots TasksOf(const ScheduleRecord& schedule) {
  Slots tasks;
  for (int s = 0; s < ScheduleSlotCount(schedule); ++s) {
    if (schedule.slots[s].task != 0) tasks.push_back(s);
  }
  return tasks;
}

inline int PacketSlots(ScheduleKind kind) { return static_cast<int>(SlotsPerPacket(kind)); }

// A task in the first slot of every packet.
inline Slots FirstSlots(ScheduleKind kind) {
  Slots slots;
  for (int i = 0; i < SchedulePacketCount(kind); ++i) slots.push_back(i * PacketSlots(kind));
  return slots;
}

// Every packet of the recorder's schedule, with a task in each of `tasks`.
inline void SetRecorderTasks(test_support::EmulatedDrive& drive, ScheduleKind kind,
                             const Slots& tasks) {
  std::unique_ptr<ScheduleRecord> schedule = MakeEmptySchedule(kind);
  for (int s : tasks) schedule->slots[s].task = 1;
  for (uint8_t i = 0; i < SchedulePacketCount(kind); ++i) {
    SchedulePacket packet{};
    EncodeSchedulePacket(packet, *schedule, i);
    drive.SetSchedulePacket(i, packet);
  }
}

// A recorder of `model` on `letter` whose schedule has a task in each of
// `tasks`.
inline test_support::EmulatedDrive& AddRecorder(test_support::EmulatedStorage& storage,
                                                const Model& model, const Slots& tasks,
                                                char letter = 'E') {
  test_support::EmulatedDrive& drive = storage.AddRecorder(letter);
  drive.SetIdentity(model.name, "FW-7");
  SetRecorderTasks(drive, model.kind, tasks);
  return drive;
}

// The slots with a task, as the recorder holds them.
inline Slots RecorderTasks(const test_support::EmulatedDrive& drive, ScheduleKind kind) {
  std::unique_ptr<ScheduleRecord> held = MakeEmptySchedule(kind);
  for (const auto& [index, packet] : drive.SchedulePackets()) {
    EXPECT_TRUE(DecodeSchedulePacket(packet, held)) << "packet " << int(index);
  }
  return TasksOf(*held);
}

// The slots with a task in the recorder state's schedule.
inline Slots HeldTasks(DvrInfo& info) {
  std::lock_guard<std::recursive_mutex> guard(info.stateLock);
  return info.schedule ? TasksOf(*info.schedule) : Slots{};
}

// What the schedule editor's OK does: `add` gets a task in the copy it
// opened on.
inline void EditSchedule(DvrInfo& info, const Slots& add) {
  ScheduleSnapshot opened = info.OpenSchedule();
  ASSERT_TRUE(opened.copy);
  for (int s : add) opened.copy->slots[s].task = 1;
  ASSERT_TRUE(info.CommitScheduleEdit(opened, *opened.copy));
}

// Settings with scheduled recording, so that a sync sends the schedule too.
inline SettingsRecord ScheduledSettings() {
  SettingsRecord settings = MakeUnsetSettingsRecord();
  settings[0] = 1;
  settings[SETTINGS_BYTE_START_MODE] = START_MODE_SCHEDULED;
  return settings;
}

}  // namespace recorder_test
