// The SCSI exchange: byte-exact request blocks and parameter lists, the
// recorder test, the medium test, the page operations, and what counts as a
// command that succeeded.

#include <gtest/gtest.h>

#include <vector>

#include "recorder/scsi_exchange.h"
#include "shared/schedule_record.h"
#include "tests/recorder/recorder_test_support.h"
#include "tests/support/emulated_recorder.h"

namespace {

using test_support::EmulatedCommand;
using test_support::EmulatedCommandKind;
using test_support::EmulatedDrive;
using test_support::EmulatedFault;
using test_support::EmulatedStorage;
using Action = EmulatedFault::Action;

// Header bytes 0-27 of every command: Length 44, CdbLength 6, sense 18,
// DataIn, DataTransferLength 63, TimeOutValue 30, DataBufferOffset 62,
// SenseInfoOffset 44.
std::vector<uint8_t> Header(uint8_t dataIn) {
  // Multi-byte fields are written low byte first, so DataTransferLength 63 is byte 12 followed by
  // three zeros. Bytes the comment above does not name, such as 4 and 5, are expected to be zero.
  return {44, 0, 0, 0, 0, 0, 6, 18, dataIn, 0, 0, 0, 63, 0, 0, 0,
          30, 0, 0, 0, 62, 0, 0, 0, 44, 0, 0, 0};
}

// Builds the expected request block. The CDB goes at offset 28 and the data at offset 62
// (DataBufferOffset). The sense area at 44 and every byte not copied stay zero because the block
// is value-initialized.
platform::RequestBlock Block(uint8_t dataIn, std::vector<uint8_t> cdb, std::vector<uint8_t> data) {
  platform::RequestBlock block{};
  const auto header = Header(dataIn);
  std::copy(header.begin(), header.end(), block.begin());
  std::copy(cdb.begin(), cdb.end(), block.begin() + 28);
  std::copy(data.begin(), data.end(), block.begin() + 62);
  return block;
}

// Takes the head by value, so the caller's vector is left alone and the joined copy is returned.
std::vector<uint8_t> Concat(std::vector<uint8_t> head, const std::vector<uint8_t>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Gives n bytes counting up from `from`, wrapping modulo 256. Counting(48, 1) is 1..48 and
// Counting(48, 7) is 7..54, so a shifted or truncated copy is easy to spot.
std::vector<uint8_t> Counting(size_t n, uint8_t from) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(from + i);
  return bytes;
}

// The block is first filled with 0xEE, so any byte the builders leave unwritten shows up as a
// mismatch against the zeroed expected block. In each MODE SELECT parameter list the first byte is
// the 6 header bytes plus the payload: 6 + 12 = 18 for the clock and 6 + 48 = 54 for the settings.
// CDB byte 4 stays 63 for every command, matching DataTransferLength.
TEST(RequestBlock, EveryCommandIsLaidOutByteForByte) {
  const std::vector<uint8_t> clock = {0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0x0E, 0, 0, 0, 0, 0, 0};
  const std::vector<uint8_t> settings = Counting(48, 1);
  struct Case {
    const char* what;
    Cdb cdb;
    bool dataIn;
    // Only the MODE SELECT cases carry a page and payload; the others send no parameter list.
    std::optional<std::pair<uint8_t, std::vector<uint8_t>>> select;  // page, payload
    platform::RequestBlock expected;
  } cases[] = {
      {"INQUIRY", InquiryCdb(), true, {}, Block(1, {0x12, 0, 0, 0, 63, 0}, {})},
      {"MODE SENSE identity", ModeSenseCdb(0x27, 0), true, {},
       Block(1, {0x1A, 0, 0x27, 0, 63, 0}, {})},
      {"MODE SENSE schedule packet 2", ModeSenseCdb(0x28, 2), true, {},
       Block(1, {0x1A, 0, 0x28, 2, 63, 0}, {})},
      {"MODE SELECT clock", ModeSelectCdb(), false, {{0x24, clock}},
       Block(0, {0x15, 0, 0, 0, 63, 0}, Concat({18, 0, 0, 0, 0x24, 12}, clock))},
      // 54, 0, 0, 0, 0x25, 48, the 48 settings bytes and 9 zero bytes.
      {"MODE SELECT settings", ModeSelectCdb(), false, {{0x25, settings}},
       Block(0, {0x15, 0, 0, 0, 63, 0}, Concat({54, 0, 0, 0, 0x25, 48}, settings))},
  };
  for (const Case& c : cases) {
    platform::RequestBlock block;
    block.fill(0xEE);  // whatever the previous command left
    BuildRequestBlock(block, c.cdb, c.dataIn);
    // The parameter list is written into the data area after the header and CDB, and only for
    // selects.
    if (c.select) BuildModeSelectParameters(block, c.select->first, c.select->second.data(),
                                            c.select->second.size());
    EXPECT_EQ(block, c.expected) << c.what;
  }
}

// The format comes from the response code with its top (valid) bit masked off. 0x70 and 0x71 are
// fixed format, with the key in the low nibble of byte 2. 0x72 is descriptor format, with the key
// in byte 1. For example, 0xF0 & 0x7F = 0x70 and 0x26 & 0x0F = 6. A response code of 0, or fewer
// than 3 bytes, gives -1.
TEST(RequestBlock, SenseKeyOfFixedAndDescriptorSense) {
  struct Case {
    std::vector<uint8_t> sense;
    int key;
  } cases[] = {
      {{0x70, 0, 0x06}, 6},
      {{0xF0, 0, 0x26}, 6},  // valid bit and ILI: still fixed format
      {{0x71, 0, 0x02}, 2},
      {{0x72, 0x06, 0x28}, 6},
      {{0x00, 0, 0x06}, -1},  // no sense
      {{0x70, 0}, -1},        // too short
  };
  for (const Case& c : cases) EXPECT_EQ(SenseKey(c.sense.data(), c.sense.size()), c.key);
}

// The result is ASC << 8 | ASCQ, so 04/01 becomes 0x0401. Fixed format reads bytes 12 and 13 and
// needs both the buffer and the additional length at byte 7 to reach them: 10 does, 5 does not.
// Descriptor format reads bytes 2 and 3.
TEST(RequestBlock, AdditionalSenseOfFixedAndDescriptorSense) {
  std::vector<uint8_t> fixed(18, 0);
  fixed[0] = 0x70;
  fixed[2] = 0x02;
  fixed[7] = 10;
  fixed[12] = 0x04;
  fixed[13] = 0x01;
  std::vector<uint8_t> shortFixed = fixed;
  shortFixed[7] = 5;  // the additional length stops before the ASC
  std::vector<uint8_t> deferred = fixed;
  deferred[0] = 0x71;
  struct Case {
    const char* what;
    std::vector<uint8_t> sense;
    int code;
  } cases[] = {
      {"fixed", fixed, 0x0401},
      {"fixed, deferred", deferred, 0x0401},
      {"fixed, cut at 13 bytes", {fixed.begin(), fixed.begin() + 13}, -1},
      {"fixed, additional length too small", shortFixed, -1},
      {"descriptor", {0x72, 0x02, 0x04, 0x01}, 0x0401},
      {"descriptor, cut", {0x72, 0x02, 0x04}, -1},
      {"no sense", std::vector<uint8_t>(18, 0), -1},
      {"empty", {}, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AdditionalSense(c.sense.data(), c.sense.size()), c.code) << c.what;
  }
}

// After every test, drives D and E, where present, must have no handle left open and never more
// than one open at once. The emulation must also have logged no protocol errors.
class ScsiExchangeTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (char letter : {'D', 'E'}) {
      if (EmulatedDrive* drive = storage.Drive(letter)) {
        EXPECT_EQ(drive->OpenHandles(), 0) << "no handle may stay open between commands";
        EXPECT_LE(drive->MaxOpenHandles(), 1);
      }
    }
    EXPECT_TRUE(storage.ProtocolErrors().empty());
  }
  EmulatedStorage storage;
};

// Only the vendor field decides; product and revision are ignored. A trailing blank, an extra
// letter or lower case all fail. Each check must send exactly one INQUIRY.
TEST_F(ScsiExchangeTest, RecorderTestComparesTheVendorWordUpToItsZeroByte) {
  struct Case {
    const char* what;
    std::vector<uint8_t> inquiry;
    bool recorder;
  } cases[] = {
      {"TOLVI and zeros", EmulatedDrive::MakeInquiryData("TOLVI", "DVR             ", "0100"), true},
      {"other product and revision", EmulatedDrive::MakeInquiryData("TOLVI", "CAMERA", "9.99"), true},
      {"vendor padded with a blank", EmulatedDrive::MakeInquiryData("TOLVI ", "DVR", "0100"), false},
      {"longer vendor word", EmulatedDrive::MakeInquiryData("TOLVIX", "DVR", "0100"), false},
      {"lower case", EmulatedDrive::MakeInquiryData("tolvi", "DVR", "0100"), false},
      {"other vendor", EmulatedDrive::MakeInquiryData("GENERIC", "DVR", "0100"), false},
      {"reply cut short", std::vector<uint8_t>{0, 0x80, 2, 2, 31, 0, 0, 0, 'T', 'O', 'L', 'V', 'I', 0},
       false},
  };
  for (const Case& c : cases) {
    EmulatedDrive& drive = storage.AddRecorder('E');
    drive.SetInquiryData(c.inquiry);
    EXPECT_EQ(IsRecorderDrive(storage, 'E'), c.recorder) << c.what;
    EXPECT_EQ(drive.Trace(), std::vector<std::string>{"INQUIRY"}) << c.what;
  }
}

TEST_F(ScsiExchangeTest, RecorderTestRefusesFailedInquiriesAndOtherDrives) {
  // A non-removable drive is refused before any handle is opened, and a letter with no drive is
  // refused outright.
  EmulatedDrive& fixed = storage.AddRecorder('D');
  fixed.SetRemovable(false);
  EXPECT_FALSE(IsRecorderDrive(storage, 'D'));
  EXPECT_EQ(fixed.OpenCount(), 0) << "a drive that is not removable is never opened";
  EXPECT_FALSE(IsRecorderDrive(storage, 'F'));  // no drive

  EmulatedDrive& recorder = storage.AddRecorder('E');
  // Each INQUIRY failure refuses the drive, including a CHECK CONDITION that still returned data.
  for (Action action : {Action::kCallFails, Action::kTransportError, Action::kCheckCondition,
                        Action::kCheckConditionWithData}) {
    EmulatedFault fault;
    fault.action = action;
    fault.senseKey = 0x05;
    recorder.AddFault(fault);
    EXPECT_FALSE(IsRecorderDrive(storage, 'E')) << static_cast<int>(action);
    recorder.ClearFaults();
  }
  // Only the first open fails. The next call succeeds, so a failed check is not remembered.
  recorder.FailOpens(1);
  EXPECT_FALSE(IsRecorderDrive(storage, 'E'));
  EXPECT_TRUE(IsRecorderDrive(storage, 'E'));
}

// Success needs the call, good host/driver status and GOOD SCSI status. A
// CHECK CONDITION with good-looking data is refused (the earlier tool took
// it); UNIT ATTENTION is tried once more. A failure says whether the
// recorder is becoming ready (NOT READY, 04/01 only) or gave no answer.
TEST_F(ScsiExchangeTest, OnlyAGoodStatusReadsAndAFailedReadLeavesTheRecord) {
  using Outcome = CommandOutcome;
  // `times` is how many consecutive commands the fault hits, and `commands` is how many commands
  // should reach the drive. A single UNIT ATTENTION is retried once (2 commands, good). A second
  // one in a row ends the read as failed after those 2 commands.
  struct Case {
    const char* what;
    std::optional<Action> action;
    uint8_t senseKey, asc, ascq;
    int times;
    Outcome outcome;
    size_t commands;
  } cases[] = {
      {"good", std::nullopt, 0, 0, 0, 0, Outcome::kGood, 1},
      {"call fails", Action::kCallFails, 0, 0, 0, 1, Outcome::kFailed, 1},
      {"transport error", Action::kTransportError, 0, 0, 0, 1, Outcome::kFailed, 1},
      {"timed out", Action::kTimedOut, 0, 0, 0, 1, Outcome::kTimedOut, 1},
      {"check condition", Action::kCheckCondition, 0x05, 0x24, 0, 1, Outcome::kFailed, 1},
      {"check condition with data", Action::kCheckConditionWithData, 0x05, 0x24, 0, 1,
       Outcome::kFailed, 1},
      {"unit attention with data, once", Action::kCheckConditionWithData, 0x06, 0x28, 0, 1,
       Outcome::kGood, 2},
      {"short transfer", Action::kShortTransfer, 0, 0, 0, 1, Outcome::kFailed, 1},
      {"unit attention once", Action::kCheckCondition, 0x06, 0x28, 0, 1, Outcome::kGood, 2},
      {"unit attention twice", Action::kCheckCondition, 0x06, 0x28, 0, 2, Outcome::kFailed, 2},
      {"becoming ready", Action::kCheckCondition, 0x02, 0x04, 0x01, 1, Outcome::kBecomingReady, 1},
      {"becoming ready, with data", Action::kCheckConditionWithData, 0x02, 0x04, 0x01, 1,
       Outcome::kBecomingReady, 1},
      {"not ready, initializing command required", Action::kCheckCondition, 0x02, 0x04, 0x02, 1,
       Outcome::kFailed, 1},
      {"not ready, no medium", Action::kCheckCondition, 0x02, 0x3A, 0x00, 1, Outcome::kFailed, 1},
      {"04/01 under another key", Action::kCheckCondition, 0x05, 0x04, 0x01, 1, Outcome::kFailed,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmulatedDrive& drive = storage.AddRecorder('E');
    drive.SetPage(MODE_PAGE_SETTINGS, Counting(48, 7));
    if (c.action) {
      EmulatedFault fault;
      fault.action = *c.action;
      fault.senseKey = c.senseKey;
      fault.asc = c.asc;
      fault.ascq = c.ascq;
      fault.times = c.times;
      // One short of the 6 + 48 = 54 bytes of a full settings reply; used only by kShortTransfer.
      fault.transferred = 6 + 47;  // one byte short
      drive.AddFault(fault);
    }
    DeviceRecord record = MakeClearedRecord('E');
    // Filled with 0xAB so that any partial copy on a failed read would show.
    record.settings.fill(0xAB);
    const CommandResult result = ReadSettings(storage, record);
    const bool read = c.outcome == Outcome::kGood;
    EXPECT_EQ(result.outcome(), c.outcome);
    EXPECT_EQ(static_cast<bool>(result), read);
    SettingsRecord expected;
    if (read) {
      const auto page = Counting(48, 7);
      std::copy(page.begin(), page.end(), expected.begin());
    } else {
      expected.fill(0xAB);
    }
    EXPECT_EQ(record.settings, expected);
    // The part flag is set only when the read succeeded.
    EXPECT_EQ((record.partsRead & PART_SETTINGS) != 0, read);
    EXPECT_EQ(drive.Commands().size(), c.commands);
    // Even the retried command runs under the single open.
    EXPECT_EQ(drive.OpenCount(), 1);
  }
}

// A write succeeds only when the recorder took the whole parameter list: a
// data-out that went out in part (an SG_IO residue) did not land as sent.
TEST_F(ScsiExchangeTest, AFailedWriteReportsFalseAndTheRecorderKeepsItsPage) {
  // `transferred` 62 is one byte short of the 63-byte DataTransferLength. 6 covers just the
  // parameter list header.
  struct Case {
    const char* what;
    Action action;
    uint32_t transferred;
  } cases[] = {
      {"refused", Action::kCheckCondition, 0},
      {"call fails", Action::kCallFails, 0},
      {"nothing went out", Action::kShortTransfer, 0},
      {"the header only", Action::kShortTransfer, 6},
      {"one byte short", Action::kShortTransfer, 62},
      {"timed out", Action::kTimedOut, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmulatedDrive& drive = storage.AddRecorder('E');
    const auto before = drive.Page(MODE_PAGE_SETTINGS);
    EmulatedFault fault;
    fault.action = c.action;
    fault.senseKey = 0x05;
    fault.kind = EmulatedCommandKind::kModeSelect;
    fault.transferred = c.transferred;
    drive.AddFault(fault);
    DeviceRecord record = MakeClearedRecord('E');
    record.settings.fill(3);
    const CommandResult written = WriteSettings(storage, record);
    EXPECT_FALSE(written);
    // Only a timeout reports kTimedOut; every other failure is a plain failure.
    EXPECT_EQ(written.outcome() == CommandOutcome::kTimedOut, c.action == Action::kTimedOut);
    EXPECT_EQ(drive.Page(MODE_PAGE_SETTINGS), before);
    record.schedulePacket[0] = SCHEDULE_KIND_I;
    // The fault is queued again before each write. After the three failures, the final
    // WriteSettings with no fault queued must succeed and store the 48 bytes of 3.
    drive.AddFault(fault);
    EXPECT_FALSE(WriteSchedulePacket(storage, record));
    drive.AddFault(fault);
    EXPECT_FALSE(WriteClock(storage, record));

    EXPECT_TRUE(WriteSettings(storage, record));
    EXPECT_EQ(drive.Page(MODE_PAGE_SETTINGS), std::vector<uint8_t>(48, 3));
  }
  DeviceRecord record = MakeClearedRecord('F');  // nothing there: the open fails, nothing is sent
  EXPECT_FALSE(WriteSettings(storage, record));
}

TEST_F(ScsiExchangeTest, ClockTravelsAsAnUnsigned32BitCount) {
  EmulatedDrive& drive = storage.AddRecorder('E');
  DeviceRecord record = MakeClearedRecord('E');
  // 4294967295 is 0xFFFFFFFF, the largest unsigned 32-bit count. It goes out as four 0xFF bytes,
  // and -18000 as B0 B9 FF FF (0xFFFFB9B0, low byte first).
  record.clock = 4294967295;
  record.utcOffset = -18000;
  record.dstFlag = 0;
  ASSERT_TRUE(WriteClock(storage, record));
  EXPECT_EQ(drive.Page(MODE_PAGE_CLOCK),
            (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xB0, 0xB9, 0xFF, 0xFF, 0, 0, 0, 0}));

  DeviceRecord back = MakeClearedRecord('E');
  ASSERT_TRUE(ReadClock(storage, back));
  EXPECT_EQ(back.clock, 4294967295) << "read as unsigned, not -1";
  EXPECT_EQ(back.utcOffset, -18000);
  EXPECT_NE(back.partsRead & PART_CLOCK, 0);
}

// Zone and now are pinned, so the replacement time is fixed. Now is 10 h past 1719792000 and the
// record receives 11 h past it. The same value is stored in the page low byte first, and the
// record itself is updated in place.
TEST_F(ScsiExchangeTest, AClockOfZeroIsReplacedByThePcTime) {
  recorder_test::ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  recorder_test::ScopedNow now(1719792000 + 10 * 3600);  // 2024-07-01 12:00 CEST
  EmulatedDrive& drive = storage.AddRecorder('E');
  DeviceRecord record = MakeClearedRecord('E');
  ASSERT_TRUE(WriteClock(storage, record));
  EXPECT_EQ(record.clock, 1719792000 + 11 * 3600);
  const auto page = drive.Page(MODE_PAGE_CLOCK);
  EXPECT_EQ(page[0] | page[1] << 8 | page[2] << 16 | uint32_t(page[3]) << 24,
            uint32_t(1719792000 + 11 * 3600));
}

// A failed read leaves the clock, offset and DST flag at their cleared zeros and PART_CLOCK unset.
TEST_F(ScsiExchangeTest, AFailedClockReadLeavesTheClockFields) {
  storage.AddRecorder('E');
  EmulatedFault fault;
  fault.action = Action::kCallFails;
  storage.Drive('E')->AddFault(fault);
  DeviceRecord record = MakeClearedRecord('E');
  EXPECT_FALSE(ReadClock(storage, record));
  EXPECT_EQ(record.clock, 0);
  EXPECT_EQ(record.utcOffset, 0);
  EXPECT_EQ(record.dstFlag, 0);
  EXPECT_EQ(record.partsRead & PART_CLOCK, 0);
}

// The request asks for subpage 2, but the fault makes the reply carry index 9. That index is
// stored as read rather than checked against the request.
TEST_F(ScsiExchangeTest, PacketIndexSelectsTheSubpageAndTheReplyIsKeptAsRead) {
  EmulatedDrive& drive = storage.AddRecorder('E');
  drive.SetScheduleKind(SCHEDULE_KIND_II);
  EmulatedFault fault;
  fault.action = Action::kPacketIndex;
  fault.value = 9;
  drive.AddFault(fault);
  DeviceRecord record = MakeClearedRecord('E');
  record.SetPacketIndex(2);
  ASSERT_TRUE(ReadSchedulePacket(storage, record));
  EXPECT_EQ(drive.Trace(), std::vector<std::string>{"SENSE 28/02"});
  EXPECT_EQ(record.PacketIndex(), 9) << "the caller restores the index, not the read";
}

// Each operation opens the drive, sends one command and closes it again. IsMediaPresent sends
// GEOMETRY and IsRecorderDrive sends INQUIRY.
TEST_F(ScsiExchangeTest, EachPageOperationSendsItsOneCommand) {
  EmulatedDrive& drive = storage.AddRecorder('E');
  drive.SetIdentity("TM-5190", "FW 2.1");
  DeviceRecord record = MakeClearedRecord('E');
  record.settings = MakeUnsetSettingsRecord();
  record.schedulePacket[0] = SCHEDULE_KIND_I;
  EXPECT_TRUE(ReadIdentity(storage, record));
  EXPECT_TRUE(ReadClock(storage, record));
  EXPECT_TRUE(ReadSettings(storage, record));
  EXPECT_TRUE(ReadSchedulePacket(storage, record));
  EXPECT_TRUE(WriteSettings(storage, record));
  EXPECT_TRUE(WriteSchedulePacket(storage, record));
  EXPECT_TRUE(IsMediaPresent(storage, 'E'));
  EXPECT_TRUE(IsRecorderDrive(storage, 'E'));
  // Only the writes open the disk for writing (see platform::VolumeAccess).
  using platform::VolumeAccess;
  EXPECT_EQ(drive.OpenAccesses(),
            (std::vector<VolumeAccess>{VolumeAccess::kRead, VolumeAccess::kRead,
                                       VolumeAccess::kRead, VolumeAccess::kRead,
                                       VolumeAccess::kWrite, VolumeAccess::kWrite,
                                       VolumeAccess::kRead, VolumeAccess::kRead}));
  EXPECT_EQ(drive.Trace(true),
            (std::vector<std::string>{"OPEN", "SENSE 27/00", "CLOSE", "OPEN", "SENSE 24/00", "CLOSE",
                                      "OPEN", "SENSE 25/00", "CLOSE", "OPEN", "SENSE 28/00", "CLOSE",
                                      "OPEN", "SELECT 25",   "CLOSE", "OPEN", "SELECT 28",   "CLOSE",
                                      "OPEN", "GEOMETRY",    "CLOSE", "OPEN", "INQUIRY",
                                      "CLOSE"}));
  EXPECT_EQ(record.partsRead, PART_IDENTITY | PART_CLOCK | PART_SETTINGS | PART_SCHEDULE_PACKET);
  // Identity byte 1 holds the first letter of the model given to SetIdentity.
  EXPECT_EQ(record.identity[1], 'T');

  // With the card removed, the same drive reports no medium; a missing drive letter does too.
  drive.SetCardPresent(false);
  EXPECT_FALSE(IsMediaPresent(storage, 'E'));
  EXPECT_FALSE(IsMediaPresent(storage, 'F'));
}

}  // namespace
