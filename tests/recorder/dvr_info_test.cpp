// The recorder state: applying what was read, and only what was read.

#include <gtest/gtest.h>

#include <cstring>

#include "recorder/dvr_info.h"
#include "shared/model_table.h"

namespace {

// Puts the model name at identity byte 1 and the firmware text at byte 17, each cut to 15 bytes,
// and the length byte at 16. It marks identity, clock, settings and schedule packet as read, so
// ApplyRecord takes all four. The length byte is set apart from the text.
DeviceRecord ReadRecord(const char* model, uint8_t firmwareLength, const char* firmware) {
  DeviceRecord record = MakeClearedRecord('E');
  std::memcpy(record.identity + 1, model, std::min<size_t>(std::strlen(model), 15));
  record.identity[16] = firmwareLength;
  std::memcpy(record.identity + 17, firmware, std::min<size_t>(std::strlen(firmware), 15));
  record.partsRead = PART_IDENTITY | PART_CLOCK | PART_SETTINGS | PART_SCHEDULE_PACKET;
  return record;
}

// The name must match exactly, case included: a longer name, a lowercase one and an empty one all
// fall back to DEFAULT_MODEL_ID.
TEST(DvrInfo, ModelIsFoundByTheExactReportedName) {
  struct Case {
    const char* name;
    int modelId;
  } cases[] = {
      {"TM-5190", 7},
      {"TM-5190-442", DEFAULT_MODEL_ID},  // the shown name, not the reported one
      {"tm-5190", DEFAULT_MODEL_ID},
      {"RQ2936", 11},
      {"TM-5073", 4},
      {"", DEFAULT_MODEL_ID},
  };
  for (const Case& c : cases) {
    DvrInfo info;
    DeviceRecord record = ReadRecord(c.name, 4, "1.00");
    info.ApplyRecord(record);
    EXPECT_EQ(info.modelId, c.modelId) << c.name;
  }
}

TEST(DvrInfo, IdentityTextsStayInsideTheirFieldsAndKeepOddBytes) {
  DeviceRecord record = MakeClearedRecord('E');
  // With no zero byte anywhere, each text can only end at the edge of its own 15-byte field.
  std::memset(record.identity, 'A', sizeof record.identity);  // no zero byte anywhere
  record.identity[16] = 200;
  // Expected back as the code point U+00E9, so each byte is taken as one Latin-1 character and not
  // decoded as UTF-8.
  record.identity[17] = 0xE9;  // Latin-1 e acute: not valid UTF-8
  EXPECT_EQ(IdentityModelName(record), wxString(15, 'A'));
  const wxString firmware = IdentityFirmwareText(record);
  ASSERT_EQ(firmware.length(), 15u) << "a length byte of 200 takes the 15 bytes there are";
  EXPECT_EQ(firmware[0], wxUniChar(0xE9));
  EXPECT_EQ(firmware.Mid(1), wxString(14, 'A'));

  // A length inside the field is used as given: 3 gives three characters, though more non-zero
  // bytes follow.
  record.identity[16] = 3;
  EXPECT_EQ(IdentityFirmwareText(record).length(), 3u);
}

// A record with nothing read must leave every part of the state as the previous read set it.
TEST(DvrInfo, PartsThatWereNotReadAreNotTaken) {
  DvrInfo info;
  DeviceRecord first = ReadRecord("TM-5190", 3, "2.0");
  first.clock = 1000;
  first.utcOffset = 3600;
  first.settings.fill(2);
  first.schedulePacket[0] = SCHEDULE_KIND_II;
  first.schedulePacket[6] = 0x01;  // slot 0: task
  info.ApplyRecord(first);
  ASSERT_EQ(info.modelId, 7);
  ASSERT_TRUE(info.schedule);
  const uint32_t serial = info.scheduleSerial;

  // Everything failed: a cleared record whose parts are all unread, and a
  // packet that still holds the previous packet's slots under index 1.
  DeviceRecord failed = MakeClearedRecord('E');
  // The copied packet with its index byte set to 1: if it were decoded, slot 0's task would land
  // on slot 56, which the check below catches.
  failed.schedulePacket = first.schedulePacket;
  failed.schedulePacket[1] = 1;
  info.ApplyRecord(failed);
  EXPECT_EQ(info.modelId, 7);
  EXPECT_EQ(info.firmwareText, "2.0");
  EXPECT_EQ(info.clock, 1000);
  EXPECT_EQ(info.utcOffset, 3600);
  EXPECT_EQ(info.settings, first.settings);
  EXPECT_EQ(info.schedule->slots[56].task, 0) << "slot 0's task must not land on slot 56";
  EXPECT_EQ(info.schedule->slots[0].task, 1);
  // The serial is unchanged, so the schedule was not replaced.
  EXPECT_EQ(info.scheduleSerial, serial);
}

// A packet whose kind does not fit a kind-II model gives an empty kind-II schedule with the
// default caps.
TEST(DvrInfo, AScheduleThatDoesNotFitTheModelIsReplacedByAnEmptyOne) {
  struct Case {
    const char* what;
    uint8_t packetKind;
  } cases[] = {{"kind byte 0", 0}, {"a kind-I packet", SCHEDULE_KIND_I}};
  for (const Case& c : cases) {
    DvrInfo info;
    DeviceRecord record = ReadRecord("TM-5190", 1, "x");
    record.schedulePacket[0] = c.packetKind;
    record.schedulePacket[6] = 0x3F;
    info.ApplyRecord(record);
    ASSERT_TRUE(info.schedule) << c.what;
    EXPECT_EQ(info.schedule->kind, SCHEDULE_KIND_II) << c.what;
    EXPECT_EQ(info.schedule->slots[0], TaskSlot{}) << c.what;
    EXPECT_EQ(info.schedule->caps, kDefaultScheduleCaps) << c.what;
    // ApplyRecord also writes to the record it is given. A packet index of 3 is expected to mean,
    // as the test's own message says, that no further packet is asked for.
    EXPECT_EQ(record.PacketIndex(), 3) << c.what << ": no further packet is asked for";

    // A later read finds the schedule there: the same answer leaves it.
    DeviceRecord later = ReadRecord("TM-5190", 1, "x");
    later.schedulePacket[0] = c.packetKind;
    // The same unfitting answer again leaves the schedule already in place. This time the record's
    // packet index is left at 0.
    info.ApplyRecord(later);
    EXPECT_EQ(later.PacketIndex(), 0) << c.what;
    EXPECT_EQ(info.schedule->kind, SCHEDULE_KIND_II) << c.what;
  }
}

TEST(DvrInfo, ResetForgetsTheRecorder) {
  DvrInfo info;
  DeviceRecord record = ReadRecord("RQ2936", 3, "3.1");
  record.settings.fill(1);
  record.clock = 77;
  record.schedulePacket[0] = SCHEDULE_KIND_II;
  info.ApplyRecord(record);
  // The two sync report fields are set by hand, since no record carries them, so that Reset can be
  // seen to clear them.
  info.reportedSync = 3;
  info.reportedResult = SyncResult::kRefused;
  const uint32_t serial = info.scheduleSerial;
  info.Reset();
  EXPECT_EQ(info.modelId, DEFAULT_MODEL_ID);
  EXPECT_TRUE(info.firmwareText.empty());
  EXPECT_EQ(info.clock, 0);
  EXPECT_TRUE(IsSettingsRecordUnset(info.settings));
  EXPECT_FALSE(info.schedule);
  EXPECT_EQ(info.reportedSync, 0);
  EXPECT_EQ(info.reportedResult, SyncResult::kNone);
  EXPECT_EQ(info.settingsHeld, Held::kUnknown);
  // The serial must change on Reset, so anything holding the old serial sees a different schedule.
  EXPECT_NE(info.scheduleSerial, serial);
}

}  // namespace
