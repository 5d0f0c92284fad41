// The schedule packets: the worked examples, round trips of every kind, and
// packets from the recorder that do not fit.

#include <gtest/gtest.h>

#include <random>

#include "recorder/schedule_codec.h"
#include "tests/recorder/recorder_test_support.h"

namespace {

using recorder_test::ScopedNow;
using recorder_test::ScopedTimeZone;

// A fixed UTC now, installed through ScopedNow, so the week start written into bytes 2 to 5 of
// each packet is the same on every run.
constexpr int64_t kWednesday20240515At10 = 1715767200;

// Builds a TaskSlot in its field order; the trailing fields, which only kind III uses, default to
// 0.
TaskSlot Slot(uint8_t task, uint8_t voice, uint8_t motion, uint8_t vibration, uint8_t pir,
              uint8_t extIn = 0, uint8_t extInContact = 0, uint8_t auxOut = 0,
              uint8_t auxOutContact = 0, uint8_t spare = 0) {
  return {task, voice, motion, vibration, pir, extIn, extInContact, auxOut, auxOutContact, spare};
}

TEST(ScheduleCodec, KindOneGroupPacksFourSixBitCodes) {
  ScopedNow now(kWednesday20240515At10);
  auto record = MakeEmptySchedule(SCHEDULE_KIND_I);
  record->slots[0] = Slot(1, 1, 0, 0, 0);  // code 3
  record->slots[1] = Slot(1, 0, 1, 0, 0);  // code 5
  record->slots[3] = Slot(1, 0, 0, 0, 0);  // code 1
  SchedulePacket packet{};
  ASSERT_TRUE(EncodeSchedulePacket(packet, *record, 0));
  // Byte 0 holds the kind and byte 1 the packet index.
  EXPECT_EQ(packet[0], SCHEDULE_KIND_I);
  EXPECT_EQ(packet[1], 0);
  EXPECT_EQ(packet[6], 0x43);
  EXPECT_EQ(packet[7], 0x01);
  EXPECT_EQ(packet[8], 0x04);
}

// Kind III takes two bytes per slot, low byte first. 0x0143 sets bits 0, 1, 6 and 8: task, voice,
// external input and its contact. 0x0281 sets bits 0, 7 and 9: task, auxiliary output and its
// contact. The input contact in the second case is dropped because its input is off.
TEST(ScheduleCodec, KindThreeSlotCarriesTheTriggerContacts) {
  struct Case {
    TaskSlot slot;
    uint8_t a, b;
  } cases[] = {
      // task, voice, external input on with normal open, auxiliary output off
      {Slot(1, 1, 0, 0, 0, 1, 1, 0, 0), 0x43, 0x01},
      // task and auxiliary output with normal open; input off but its contact 1
      {Slot(1, 0, 0, 0, 0, 0, 1, 1, 1), 0x81, 0x02},
  };
  ScopedNow now(kWednesday20240515At10);
  for (const Case& c : cases) {
    auto record = MakeEmptySchedule(SCHEDULE_KIND_III);
    // Slot 4 of packet 3, with 21 slots to each kind III packet.
    record->slots[21 * 3 + 4] = c.slot;
    SchedulePacket packet{};
    ASSERT_TRUE(EncodeSchedulePacket(packet, *record, 3));
    // Slot data starts at byte 6, so slot 4's pair sits at bytes 14 and 15.
    EXPECT_EQ(packet[6 + 2 * 4], c.a);
    EXPECT_EQ(packet[7 + 2 * 4], c.b);
  }
}

// The week start is a 32-bit count of seconds stored low byte first in bytes 2 to 5. In XXX-1,
// local time runs one hour ahead of UTC, so local Sunday midnight is 3600 seconds before the UTC
// Sunday midnight of the same week.
TEST(ScheduleCodec, WeekStartIsSundayMidnightLocalStandardTime) {
  struct Case {
    const char* tz;
    int64_t now;
    uint32_t weekStart;
  } cases[] = {
      // Wednesday 10:00 UTC, one hour east: Sunday 2024-05-12 00:00 local.
      {"XXX-1", kWednesday20240515At10, 1715468400},
      // Sunday 05:00 at nine hours east is still Saturday in UTC: the week before.
      {"JST-9", 1715472000 + 5 * 3600 - 9 * 3600, 1714867200 - 9 * 3600},
  };
  for (const Case& c : cases) {
    ScopedTimeZone zone(c.tz);
    ScopedNow now(c.now);
    auto record = MakeEmptySchedule(SCHEDULE_KIND_I);
    SchedulePacket packet{};
    ASSERT_TRUE(EncodeSchedulePacket(packet, *record, 0));
    // packet[5] is widened first, because shifting a promoted byte of 128 or more left by 24 would
    // overflow int.
    const uint32_t got = packet[2] | packet[3] << 8 | packet[4] << 16 | uint32_t(packet[5]) << 24;
    EXPECT_EQ(got, c.weekStart) << c.tz;
  }
  ScopedTimeZone zone("XXX-1");
  ScopedNow now(kWednesday20240515At10);
  SchedulePacket packet{};
  ASSERT_TRUE(EncodeSchedulePacket(packet, *MakeEmptySchedule(SCHEDULE_KIND_I), 0));
  // The same check on raw bytes: 0x663FF870 is the XXX-1 case's expected start, stored low byte
  // first.
  EXPECT_EQ((std::array<uint8_t, 4>{packet[2], packet[3], packet[4], packet[5]}),
            (std::array<uint8_t, 4>{0x70, 0xF8, 0x3F, 0x66}));
}

TaskSlot RandomSlot(std::mt19937& random, int32_t kind) {
  std::uniform_int_distribution<int> bit(0, 1);
  TaskSlot slot = Slot(bit(random), bit(random), bit(random), bit(random), bit(random));
  slot.spare = bit(random);
  // Only kind III carries the trigger fields. Encoding drops a contact whose trigger is off, so a
  // random contact there would not come back and the round trip would fail.
  if (kind == SCHEDULE_KIND_III) {
    // Contacts travel only with their trigger on.
    slot.extIn = bit(random);
    slot.extInContact = slot.extIn ? bit(random) : 0;
    slot.auxOut = bit(random);
    slot.auxOutContact = slot.auxOut ? bit(random) : 0;
  }
  return slot;
}

TEST(ScheduleCodec, EveryKindSurvivesEncodeAndDecode) {
  ScopedNow now(kWednesday20240515At10);
  // A fixed seed gives the same random slots on every run.
  std::mt19937 random(20240515);
  for (ScheduleKind kind : {SCHEDULE_KIND_I, SCHEDULE_KIND_II, SCHEDULE_KIND_III}) {
    auto original = MakeEmptySchedule(kind);
    for (TaskSlot& slot : original->slots) slot = RandomSlot(random, kind);

    // Starts null: the first decoded packet creates a record of the packet's kind, and each later
    // packet fills its own slots into that record.
    std::unique_ptr<ScheduleRecord> decoded;
    const uint8_t count = SchedulePacketCount(kind);
    for (uint8_t index = 0; index < count; ++index) {
      SchedulePacket packet{};
      ASSERT_TRUE(EncodeSchedulePacket(packet, *original, index));
      EXPECT_EQ(packet[1], index);
      ASSERT_TRUE(DecodeSchedulePacket(packet, decoded));
    }
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->kind, kind);
    EXPECT_EQ(decoded->slots, original->slots) << "kind " << kind;
  }
}

TEST(ScheduleCodec, PacketsCarryTheirOwnSlots) {
  struct Case {
    ScheduleKind kind;
    uint8_t index;
    unsigned first, last;
  } cases[] = {
      {SCHEDULE_KIND_I, 0, 0, 55},
      {SCHEDULE_KIND_II, 2, 112, 167},
      {SCHEDULE_KIND_III, 7, 147, 167},
  };
  ScopedNow now(kWednesday20240515At10);
  for (const Case& c : cases) {
    auto full = MakeEmptySchedule(c.kind);
    for (TaskSlot& slot : full->slots) slot = Slot(1, 1, 1, 1, 1);
    SchedulePacket packet{};
    ASSERT_TRUE(EncodeSchedulePacket(packet, *full, c.index));
    std::unique_ptr<ScheduleRecord> decoded;
    ASSERT_TRUE(DecodeSchedulePacket(packet, decoded));
    for (unsigned i = 0; i < decoded->slots.size(); ++i) {
      EXPECT_EQ(decoded->slots[i].task, i >= c.first && i <= c.last ? 1 : 0)
          << "kind " << c.kind << " packet " << int(c.index) << " slot " << i;
    }
  }
}

TEST(ScheduleCodec, KindOneAndTwoDecodingClearsTheTriggerFields) {
  for (ScheduleKind kind : {SCHEDULE_KIND_I, SCHEDULE_KIND_II}) {
    auto record = MakeEmptySchedule(kind);
    for (TaskSlot& slot : record->slots) slot = Slot(0, 0, 0, 0, 0, 1, 1, 1, 1);
    SchedulePacket packet{};
    packet[0] = static_cast<uint8_t>(kind);
    packet[6] = 0x3F;  // slot 0: all six bits
    ASSERT_TRUE(DecodeSchedulePacket(packet, record));
    EXPECT_EQ(record->slots[0], Slot(1, 1, 1, 1, 1, 0, 0, 0, 0, 1));
    EXPECT_EQ(record->slots[55], TaskSlot{});
  }
}

// Packets from the recorder are untrusted: nothing that does not fit the
// record is taken, and no slot beyond it is written.
TEST(ScheduleCodec, PacketsThatDoNotFitAreIgnored) {
  // Each packet is filled with 0xFF, so any slot it wrongly wrote would differ from before. A
  // failed decode must leave a null record null and leave an existing record with its kind and
  // slots.
  struct Case {
    const char* what;
    std::optional<ScheduleKind> recordKind;
    uint8_t packetKind, index;
  } cases[] = {
      {"unknown kind", std::nullopt, 0x05, 0},
      {"kind byte 0", std::nullopt, 0x00, 0},
      {"no-schedule kind", std::nullopt, 0x80, 0},
      {"kind I index 1", std::nullopt, SCHEDULE_KIND_I, 1},
      {"kind II index 3", SCHEDULE_KIND_II, SCHEDULE_KIND_II, 3},
      {"kind III index 8", SCHEDULE_KIND_III, SCHEDULE_KIND_III, 8},
      {"index 255", SCHEDULE_KIND_III, SCHEDULE_KIND_III, 255},
      {"kind III into a kind I record", SCHEDULE_KIND_I, SCHEDULE_KIND_III, 7},
      {"kind II into a kind I record", SCHEDULE_KIND_I, SCHEDULE_KIND_II, 2},
      {"kind I into a kind II record", SCHEDULE_KIND_II, SCHEDULE_KIND_I, 0},
  };
  for (const Case& c : cases) {
    std::unique_ptr<ScheduleRecord> record;
    if (c.recordKind) record = MakeEmptySchedule(*c.recordKind);
    // Copied before decoding, so that a partial write shows up in the comparison.
    const auto before = record ? record->slots : std::vector<TaskSlot>{};
    SchedulePacket packet;
    packet.fill(0xFF);
    packet[0] = c.packetKind;
    packet[1] = c.index;
    EXPECT_FALSE(DecodeSchedulePacket(packet, record)) << c.what;
    EXPECT_EQ(static_cast<bool>(record), c.recordKind.has_value()) << c.what;
    if (record) {
      EXPECT_EQ(record->kind, *c.recordKind) << c.what;
      EXPECT_EQ(record->slots, before) << c.what;
    }
  }
}

// SCHEDULE_KIND_NONE has no packets, and kind II has only indexes 0 to 2, so both calls fail and
// must leave the 0xAA-filled packet as it was.
TEST(ScheduleCodec, ARecordWithoutPacketsEncodesNothing) {
  ScopedNow now(kWednesday20240515At10);
  SchedulePacket packet;
  packet.fill(0xAA);
  const SchedulePacket untouched = packet;
  auto none = MakeEmptySchedule(SCHEDULE_KIND_NONE);
  EXPECT_FALSE(EncodeSchedulePacket(packet, *none, 0));
  EXPECT_FALSE(EncodeSchedulePacket(packet, *MakeEmptySchedule(SCHEDULE_KIND_II), 3));
  EXPECT_EQ(packet, untouched);
}

}  // namespace
