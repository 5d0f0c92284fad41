/*
 * Checks schedule records. MakeEmptySchedule sizes the slot list by kind. FindTaskRun finds the
 * run of equal slots around an index, wrapping over slot zero, and FillSlotRange writes over such
 * a run. Copy, assign and free keep or drop kind, caps and slots. The parameterized tests run for
 * each kind with its weekly slot count, 56 or 168, and the range tests pin exactly which indexes a
 * fill touches, including wrapped and out-of-range ones.
 */
#include <gtest/gtest.h>

#include "shared/schedule_record.h"

namespace {

// kVoiceTask differs from kTask only in its second field; kFree is the zeroed slot that an empty
// schedule starts with.
const TaskSlot kTask{1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const TaskSlot kVoiceTask{1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
const TaskSlot kFree{};

// Sets slots from through to, both inclusive, and fails the test on the first index SetSlot
// rejects.
void Fill(ScheduleRecord& r, unsigned from, unsigned to, const TaskSlot& s) {
  for (unsigned i = from; i <= to; ++i) ASSERT_TRUE(SetSlot(r, static_cast<uint16_t>(i), s));
}

// slots is the number of slots per week that the kind must give.
struct KindCase {
  ScheduleKind kind;
  uint16_t slots;
};

class ScheduleKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(ScheduleKinds, EmptyScheduleHasZeroSlotsAndDefaultCaps) {
  auto r = MakeEmptySchedule(GetParam().kind);
  EXPECT_EQ(r->kind, GetParam().kind);
  ASSERT_EQ(r->slots.size(), GetParam().slots);
  EXPECT_EQ(ScheduleSlotCount(*r), GetParam().slots);
  for (const TaskSlot& s : r->slots) EXPECT_EQ(s, kFree);
  EXPECT_EQ(r->caps, (std::array<uint8_t, 10>{1, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
}

// With all slots equal, the run spans the whole week from any start index and points back at its
// own record.
TEST_P(ScheduleKinds, AllEqualWeekIsOneRunFromEveryIndex) {
  auto r = MakeEmptySchedule(GetParam().kind);
  const uint16_t n = GetParam().slots;
  for (uint16_t i = 0; i < n; ++i) {
    const SlotRange run = FindTaskRun(*r, i);
    EXPECT_EQ(run.first, 0);
    EXPECT_EQ(run.last, n - 1);
    EXPECT_EQ(run.schedule, r.get());
  }
  // The range braces are first, last and the record; here they cover the whole week.
  FillSlotRange({0, static_cast<uint16_t>(n - 1), r.get()}, kTask);
  EXPECT_EQ(FindTaskRun(*r, n / 2).first, 0) << "a week of one task is one run too";
}

TEST_P(ScheduleKinds, RunWrapsForwardAndBackwardOverSlotZero) {
  auto r = MakeEmptySchedule(GetParam().kind);
  const uint16_t n = GetParam().slots;
  // For kind I, n = 56: slots 53 to 55 and 0 to 2 hold the task. From any of them the run is 53 to
  // 2, wrapping over slot 0. The free run from 3 ends at n - 4 = 52.
  Fill(*r, n - 3, n - 1, kTask);
  Fill(*r, 0, 2, kTask);
  for (uint16_t at : {uint16_t(n - 3), uint16_t(n - 1), uint16_t(0), uint16_t(2)}) {
    const SlotRange run = FindTaskRun(*r, at);
    EXPECT_EQ(run.first, n - 3) << "from " << at;
    EXPECT_EQ(run.last, 2) << "from " << at;
  }
  const SlotRange freeRun = FindTaskRun(*r, 3);
  EXPECT_EQ(freeRun.first, 3);
  EXPECT_EQ(freeRun.last, n - 4);

  // Filling the wrapped run with kFree clears both of its ends, leaving the whole week free.
  FillSlotRange(FindTaskRun(*r, 1), kFree);
  for (const TaskSlot& s : r->slots) EXPECT_EQ(s, kFree);
}

TEST_P(ScheduleKinds, CopyAndAssignCarryKindCapsAndSlots) {
  auto source = MakeEmptySchedule(GetParam().kind);
  // Non-default caps and a voice task make it visible whether the copy carries them.
  source->caps = {1, 1, 0, 1, 1, 0, 0, 0, 0, 1};
  Fill(*source, 5, 7, kVoiceTask);
  auto copy = CopySchedule(*source);
  EXPECT_EQ(copy->kind, source->kind);
  EXPECT_EQ(copy->caps, source->caps);
  EXPECT_EQ(copy->slots, source->slots);

  // Into a record of every other kind: the target takes the source's list whole.
  for (ScheduleKind other : {SCHEDULE_KIND_I, SCHEDULE_KIND_II, SCHEDULE_KIND_III}) {
    auto target = MakeEmptySchedule(other);
    Fill(*target, 0, 1, kTask);
    // Assign also replaces the target's kind and slot list, so a target of another kind ends up
    // with the source's slot count.
    AssignSchedule(*target, *source);
    EXPECT_EQ(target->kind, source->kind);
    EXPECT_EQ(target->caps, source->caps);
    EXPECT_EQ(target->slots, source->slots);
  }
}

INSTANTIATE_TEST_SUITE_P(AllKinds, ScheduleKinds,
                         ::testing::Values(KindCase{SCHEDULE_KIND_I, 56},
                                           KindCase{SCHEDULE_KIND_II, 168},
                                           KindCase{SCHEDULE_KIND_III, 168}),
                         [](const auto& info) { return "Kind" + std::to_string(info.param.kind); });

TEST(ScheduleRecord, KindTable) {
  EXPECT_EQ(kScheduleKinds[SCHEDULE_KIND_I].hoursPerSlot, 3);
  EXPECT_EQ(kScheduleKinds[SCHEDULE_KIND_I].slotsPerDay, 8);
  EXPECT_EQ(kScheduleKinds[SCHEDULE_KIND_II].slotsPerDay, 24);
  EXPECT_EQ(kScheduleKinds[SCHEDULE_KIND_III].slotsPerWeek, 168);
  EXPECT_EQ(kScheduleKinds[0].slotsPerWeek, 0);
  EXPECT_EQ(ScheduleKindOf(SCHEDULE_KIND_NONE).slotsPerWeek, 0);
}

TEST(ScheduleRecord, KindOneRunsAroundATask) {
  auto r = MakeEmptySchedule(SCHEDULE_KIND_I);
  Fill(*r, 10, 12, kTask);
  SlotRange run = FindTaskRun(*r, 11);
  EXPECT_EQ(run.first, 10);
  EXPECT_EQ(run.last, 12);
  // Slots 10 to 12 hold the task, so the free run from 20 covers 13 to 55 and then 0 to 9.
  run = FindTaskRun(*r, 20);  // the free run wraps
  EXPECT_EQ(run.first, 13);
  EXPECT_EQ(run.last, 9);
}

// Slot equality compares the spare field too, so spare alone splits 10 to 11 from 12 to 13.
TEST(ScheduleRecord, SlotsDifferingOnlyInSpareAreDifferentRuns) {
  auto r = MakeEmptySchedule(SCHEDULE_KIND_II);
  TaskSlot spare = kTask;
  spare.spare = 1;
  Fill(*r, 10, 11, kTask);
  Fill(*r, 12, 13, spare);
  EXPECT_EQ(FindTaskRun(*r, 10).last, 11);
  EXPECT_EQ(FindTaskRun(*r, 13).first, 12);
}

struct FillCase {
  uint16_t first, last;
  std::vector<uint16_t> written;
};

class FillRanges : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillRanges, WritesExactlyTheRange) {
  auto r = MakeEmptySchedule(SCHEDULE_KIND_I);
  FillSlotRange({GetParam().first, GetParam().last, r.get()}, kTask);
  std::vector<uint16_t> written;
  for (uint16_t i = 0; i < r->slots.size(); ++i)
    if (r->slots[i] == kTask) written.push_back(i);
  EXPECT_EQ(written, GetParam().written);
}

// When first is after last the fill wraps, so 54 to 1 writes 54, 55, 0 and 1. Indexes past 55 are
// skipped but the wrap still happens: 60 to 0 writes only slot 0, and 70 to 80 writes nothing.
INSTANTIATE_TEST_SUITE_P(
    Ranges, FillRanges,
    ::testing::Values(FillCase{3, 5, {3, 4, 5}}, FillCase{7, 7, {7}},
                      FillCase{54, 1, {0, 1, 54, 55}}, FillCase{55, 0, {0, 55}},
                      FillCase{0, 0, {0}},
                      // Out-of-range indexes are skipped, never written past the list.
                      FillCase{54, 60, {54, 55}}, FillCase{60, 0, {0}}, FillCase{70, 80, {}}),
    [](const auto& info) {
      // Names such as 54to1.
      return std::to_string(info.param.first) + "to" + std::to_string(info.param.last);
    });

TEST(ScheduleRecord, OutOfRangeIndexesWriteNothing) {
  auto r = MakeEmptySchedule(SCHEDULE_KIND_I);
  EXPECT_FALSE(SetSlot(*r, 56, kTask));
  // An out-of-range start gives a one-slot run at that same index instead of failing, and filling
  // that run writes nothing.
  const SlotRange run = FindTaskRun(*r, 56);
  EXPECT_EQ(run.first, 56);
  EXPECT_EQ(run.last, 56);
  FillSlotRange(run, kTask);
  for (const TaskSlot& s : r->slots) EXPECT_EQ(s, kFree);
  EXPECT_EQ(r->slots.size(), 56u);
}

TEST(ScheduleRecord, FreeScheduleReleasesTheSlots) {
  auto r = MakeEmptySchedule(SCHEDULE_KIND_II);
  FreeSchedule(*r);
  // After FreeSchedule the slot list is empty, so SetSlot fails for index 0 and a run starting
  // there fills nothing.
  EXPECT_TRUE(r->slots.empty());
  EXPECT_EQ(ScheduleSlotCount(*r), 0);
  EXPECT_FALSE(SetSlot(*r, 0, kTask));
  const SlotRange run = FindTaskRun(*r, 0);
  FillSlotRange(run, kTask);
  EXPECT_TRUE(r->slots.empty());
}

}  // namespace
