// The emulated recorder itself: the recorder link's tests lean on its strict
// checking, its faults and its handle counting, so these must not be lax.

#include "tests/support/emulated_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

using platform::RequestBlock;
using platform::VolumeAccess;
using test_support::EmulatedCommandKind;
using test_support::EmulatedDrive;
using test_support::EmulatedFault;
using test_support::EmulatedStorage;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Writes v little-endian, low byte first. Put32(b, 12, 63) sets b[12] to 63 and b[13..15] to 0.
void Put32(RequestBlock& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// A request block as the tool builds it.
RequestBlock Block(std::array<uint8_t, 6> cdb, bool dataIn) {
  // The block starts all zero; the strict-checking cases refuse stray bytes in reserved places,
  // the sense area and the tail.
  RequestBlock b{};
  // The strict-checking cases name the fields at these offsets: Length at 0, CdbLength at 6,
  // SenseInfoLength at 7, DataIn at 8, DataTransferLength at 12, TimeOutValue at 16,
  // DataBufferOffset at 20 and SenseInfoOffset at 24. So the data area starts at byte 62 and the
  // sense area at byte 44.
  b[0] = 44;
  b[6] = 6;
  b[7] = 18;
  b[8] = dataIn ? 1 : 0;
  Put32(b, 12, 63);
  Put32(b, 16, 30);
  Put32(b, 20, 62);
  Put32(b, 24, 44);
  // The six command bytes go at offset 28. The rest of the command field, bytes 34 to 43, must
  // stay zero, as the "Cdb tail" case shows.
  std::copy(cdb.begin(), cdb.end(), b.begin() + 28);
  return b;
}
// Byte 4 of each command holds 63, equal to the DataTransferLength. Spoiling it to 36 or 18 makes
// the emulator refuse the block for its length.
RequestBlock Inquiry() { return Block({0x12, 0, 0, 0, 63, 0}, true); }
RequestBlock Sense(uint8_t page, uint8_t subpage = 0) {
  return Block({0x1A, 0, page, subpage, 63, 0}, true);
}
// Builds the parameter list in the data area: byte 62 holds n + 6, page byte 66, length byte 67,
// payload from 68. With the 12-byte clock payload, byte 62 is 18, byte 67 is 12, and the payload
// fills 68 to 79.
RequestBlock Select(uint8_t page, const std::vector<uint8_t>& payload) {
  RequestBlock b = Block({0x15, 0, 0, 0, 63, 0}, false);
  b[62] = uint8_t(payload.size() + 6);
  b[66] = page;
  b[67] = uint8_t(payload.size());
  std::copy(payload.begin(), payload.end(), b.begin() + 68);
  return b;
}

platform::PassThroughResult Exchange(EmulatedStorage& storage, char letter, RequestBlock& block) {
  // Only a block whose opcode byte is 0x15 (what Select builds) opens the volume for writing. The
  // emulator refuses MODE SELECT through a volume opened for reading.
  const auto access = block[28] == 0x15 ? VolumeAccess::kWrite : VolumeAccess::kRead;
  auto volume = storage.OpenVolume(letter, access);
  // If no volume can be opened, this returns a default-constructed result, so callers check
  // `called` instead of handling null.
  if (!volume) return {};
  return volume->PassThrough(block);
}

TEST(EmulatedRecorder, AnswersThePagesAndStoresPacketsByTheirOwnIndex) {
  EmulatedStorage storage;
  EmulatedDrive& dvr = storage.AddRecorder('E');
  dvr.SetIdentity("TM-5190", "2.10");
  dvr.SetScheduleKind(3);

  RequestBlock inquiry = Inquiry();
  auto r = Exchange(storage, 'E', inquiry);
  EXPECT_TRUE(r.called && r.transportOk);
  EXPECT_EQ(r.scsiStatus, 0);
  // 36 bytes of INQUIRY data come back from data offset 62. The vendor text is read from data
  // offset 8, and the zero at offset 13 shows it ends there.
  EXPECT_EQ(r.transferred, 36u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&inquiry[62 + 8])), "TOLVI");
  EXPECT_EQ(inquiry[62 + 13], 0);

  RequestBlock identity = Sense(0x27);
  r = Exchange(storage, 'E', identity);
  // 38 bytes is a 4-byte header, 2 page-header bytes and a 32-byte page. The header's first byte
  // holds 37, which is 38 minus 1, and the page header is 0x27 then 32.
  EXPECT_EQ(r.transferred, 38u);
  EXPECT_THAT(std::vector<uint8_t>(identity.begin() + 62, identity.begin() + 68),
              ElementsAre(37, 0, 0, 0, 0x27, 32));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&identity[69])), "TM-5190");
  EXPECT_EQ(identity[68 + 16], 4);

  std::vector<uint8_t> packet(48, 0);
  // Packet byte 0 is matched to the kind given to SetScheduleKind, and byte 1 (here 2) is the
  // index the recorder files the packet under.
  packet[0] = 3;
  packet[1] = 2;
  packet[10] = 0x41;
  RequestBlock write = Select(0x28, packet);
  r = Exchange(storage, 'E', write);
  EXPECT_TRUE(r.called && r.transportOk);
  ASSERT_TRUE(dvr.SchedulePacket(2));
  EXPECT_EQ((*dvr.SchedulePacket(2))[10], 0x41);

  // The subpage selects which stored packet is read back, so index 2 returns the packet written
  // above.
  RequestBlock read = Sense(0x28, 2);
  Exchange(storage, 'E', read);
  EXPECT_EQ(read[68 + 1], 2);
  EXPECT_EQ(read[68 + 10], 0x41);

  EXPECT_THAT(dvr.Trace(), ElementsAre("INQUIRY", "SENSE 27/00", "SELECT 28", "SENSE 28/02"));
  // The third command, the SELECT, keeps its parameter bytes exactly as they were sent.
  EXPECT_EQ(dvr.Commands()[2].parameters, packet);
  EXPECT_THAT(storage.ProtocolErrors(), IsEmpty());
}

// Each case spoils one field of a good block; each must be refused and named.
TEST(EmulatedRecorder, StrictCheckingRefusesEveryMalformedField) {
  struct Case {
    const char* name;
    std::function<RequestBlock()> make;
    const char* error;
  };
  // Takes the block by value, so each case spoils a fresh copy of a good block.
  auto spoil = [](RequestBlock b, size_t at, uint8_t v) {
    b[at] = v;
    return b;
  };
  const std::vector<uint8_t> clock(12, 0);
  const Case cases[] = {
      {"Length", [&] { return spoil(Inquiry(), 0, 40); }, "Length"},
      {"ScsiStatus", [&] { return spoil(Inquiry(), 2, 1); }, "ScsiStatus"},
      {"Lun", [&] { return spoil(Inquiry(), 5, 1); }, "Lun"},
      {"CdbLength", [&] { return spoil(Inquiry(), 6, 10); }, "CdbLength"},
      {"SenseInfoLength", [&] { return spoil(Inquiry(), 7, 32); }, "SenseInfoLength"},
      {"DataIn of INQUIRY", [&] { return spoil(Inquiry(), 8, 0); }, "DataIn"},
      {"DataIn of MODE SELECT", [&] { return spoil(Select(0x24, clock), 8, 1); }, "DataIn"},
      {"byte 10", [&] { return spoil(Inquiry(), 10, 1); }, "9-11"},
      {"DataTransferLength", [&] { return spoil(Inquiry(), 12, 64); }, "DataTransferLength"},
      {"TimeOutValue", [&] { return spoil(Inquiry(), 16, 3); }, "TimeOutValue"},
      {"DataBufferOffset", [&] { return spoil(Inquiry(), 20, 64); }, "DataBufferOffset"},
      {"SenseInfoOffset", [&] { return spoil(Inquiry(), 24, 46); }, "SenseInfoOffset"},
      {"Cdb tail", [&] { return spoil(Inquiry(), 28 + 6, 1); }, "Cdb bytes 6-15"},
      {"sense buffer", [&] { return spoil(Inquiry(), 50, 1); }, "sense buffer"},
      {"block tail", [&] { return spoil(Inquiry(), 126, 1); }, "125-127"},
      {"stale data in", [&] { return spoil(Sense(0x25), 80, 1); }, "data buffer not cleared"},
      {"opcode", [&] { return spoil(Inquiry(), 28, 0x03); }, "opcode"},
      {"INQUIRY EVPD", [&] { return spoil(Inquiry(), 29, 1); }, "Cdb byte 1"},
      {"INQUIRY length", [&] { return spoil(Inquiry(), 32, 36); }, "length"},
      {"MODE SENSE page", [&] { return Sense(0x3F); }, "unknown page"},
      {"MODE SENSE subpage", [&] { return Sense(0x25, 1); }, "subpage"},
      {"MODE SENSE control", [&] { return spoil(Sense(0x24), 33, 1); }, "control"},
      {"MODE SELECT PF bit", [&] { return spoil(Select(0x24, clock), 29, 0x10); }, "Cdb byte 1"},
      {"MODE SELECT list length",
       [&] { return spoil(Select(0x24, clock), 32, 18); }, "length"},
      {"list byte 0 zero", [&] { return spoil(Select(0x24, clock), 62, 0); }, "n + 6"},
      {"list byte 2", [&] { return spoil(Select(0x24, clock), 64, 1); }, "bytes 1-3"},
      {"payload length", [&] { return Select(0x25, std::vector<uint8_t>(47, 0)); }, "page length"},
      {"identity written", [&] { return Select(0x27, std::vector<uint8_t>(32, 0)); },
       "cannot be written"},
      {"bytes after payload", [&] { return spoil(Select(0x24, clock), 62 + 18, 7); },
       "after the payload"},
  };
  // Each case gets fresh storage, so one refusal can't carry over into the next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmulatedStorage storage;
    EmulatedDrive& dvr = storage.AddRecorder('D');
    // The settings page is captured before the call; a refused block must leave it untouched.
    const auto settingsBefore = dvr.Page(0x25);
    RequestBlock block = c.make();
    auto r = Exchange(storage, 'D', block);
    // A refused block never reaches the drive: `called` stays false, exactly one error is logged
    // and the command is logged as malformed.
    EXPECT_FALSE(r.called);
    auto errors = storage.TakeProtocolErrors();
    ASSERT_THAT(errors, SizeIs(1));
    EXPECT_THAT(errors[0], HasSubstr(c.error));
    EXPECT_EQ(dvr.Commands().back().kind, EmulatedCommandKind::kMalformed);
    EXPECT_EQ(dvr.Page(0x25), settingsBefore);
  }
}

TEST(EmulatedRecorder, FaultsFireOnTheCommandsTheyMatch) {
  using Action = EmulatedFault::Action;
  struct Case {
    const char* name;
    EmulatedFault fault;
    bool called, transportOk, timedOut;
    uint8_t status;
    uint32_t transferred;
    uint8_t senseKey;
    uint8_t packetKind, packetIndex;
  };
  // Fields after the fault: called, transportOk, timedOut, status, transferred, sense key, packet
  // kind, packet index. Status is compared only when transportOk is true. 54 is the full answer: 4
  // header bytes, 2 page-header bytes and 48 packet bytes.
  const Case cases[] = {
      {"call fails", {.action = Action::kCallFails}, false, false, false, 0xFF, 0, 0, 0, 0},
      {"transport", {.action = Action::kTransportError}, true, false, false, 0xFF, 0, 0, 0, 0},
      {"timed out", {.action = Action::kTimedOut}, true, false, true, 0xFF, 0, 0, 0, 0},
      {"unit attention", {.action = Action::kCheckCondition}, true, true, false, 2, 0, 6, 0, 0},
      {"check with data",
       {.action = Action::kCheckConditionWithData, .senseKey = 0x03},
       true, true, false, 2, 54, 3, 3, 1},
      {"short",
       {.action = Action::kShortTransfer, .transferred = 20}, true, true, false, 0, 20, 0, 3, 1},
      {"index", {.action = Action::kPacketIndex, .value = 7}, true, true, false, 0, 54, 0, 3, 7},
      {"kind", {.action = Action::kPacketKind, .value = 4}, true, true, false, 0, 54, 0, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmulatedStorage storage;
    EmulatedDrive& dvr = storage.AddRecorder('F');
    dvr.SetScheduleKind(3);
    // Packet 1 is of kind 3 and ends in 0x55, so a short answer can be told apart from a full one
    // by its last byte.
    EmulatedDrive::Packet packet{3, 1};
    packet[47] = 0x55;
    dvr.SetSchedulePacket(1, packet);
    EmulatedFault fault = c.fault;
    // Every fault here is narrowed to MODE SENSE of page 0x28, subpage 1, so the subpage-0 read
    // below must pass untouched.
    fault.kind = EmulatedCommandKind::kModeSense;
    fault.page = 0x28;
    fault.subpage = 1;
    dvr.AddFault(fault);

    RequestBlock other = Sense(0x28, 0);  // not matched: answered normally
    EXPECT_EQ(Exchange(storage, 'F', other).scsiStatus, 0);

    RequestBlock block = Sense(0x28, 1);
    auto r = Exchange(storage, 'F', block);
    EXPECT_EQ(r.called, c.called);
    EXPECT_EQ(r.transportOk, c.transportOk);
    EXPECT_EQ(r.timedOut, c.timedOut);
    if (c.transportOk) {
      EXPECT_EQ(r.scsiStatus, c.status);
      EXPECT_EQ(block[2], c.status);
    }
    EXPECT_EQ(r.transferred, c.transferred);
    EXPECT_EQ(block[44 + 2], c.senseKey);
    EXPECT_EQ(block[68 + 0], c.packetKind);
    EXPECT_EQ(block[68 + 1], c.packetIndex);
    // Packet byte 47 lies at data offset 6 + 47 = 53, inside a 54-byte transfer but past the 20
    // bytes of the short case.
    EXPECT_EQ(block[68 + 47], c.transferred == 54 ? 0x55 : 0) << "only what was transferred";

    // A third read gets status 0 and index 1 again, which shows a fault fires only once.
    RequestBlock again = Sense(0x28, 1);  // fired once only
    r = Exchange(storage, 'F', again);
    EXPECT_EQ(r.scsiStatus, 0);
    EXPECT_EQ(again[68 + 1], 1);
  }
}

TEST(EmulatedRecorder, FailedOrRefusedWritesAreNotApplied) {
  using Action = EmulatedFault::Action;
  for (Action action : {Action::kCallFails, Action::kCheckCondition,
                        Action::kCheckConditionWithData, Action::kShortTransfer,
                        Action::kTimedOut}) {
    EmulatedStorage storage;
    EmulatedDrive& dvr = storage.AddRecorder('D');
    // The .transferred of 6 covers only the list and page headers, so a short transfer carries
    // none of the payload.
    dvr.AddFault({.action = action, .kind = EmulatedCommandKind::kModeSelect, .transferred = 6});
    RequestBlock block = Select(0x25, std::vector<uint8_t>(48, 9));
    Exchange(storage, 'D', block);
    // The settings page starts as 48 zeros and must still be zeros after each failed write.
    EXPECT_EQ(dvr.Page(0x25), std::vector<uint8_t>(48, 0)) << int(action);
  }
}

// A recorder that answers a write GOOD and keeps nothing of it, or keeps a
// value of its own in one byte: the tool sees a good answer either way.
TEST(EmulatedRecorder, AWriteAnsweredGoodMayBeKeptOtherwiseOrNotAtAll) {
  using Action = EmulatedFault::Action;
  struct Case {
    const char* name;
    EmulatedFault fault;
    uint8_t page;
    std::vector<uint8_t> kept;  // empty: what was written
  };
  std::vector<uint8_t> settings(48, 9);
  std::vector<uint8_t> changed = settings;
  changed[3] = 4;
  std::vector<uint8_t> packet(48, 0);
  // Packet byte 0 is kind 2 and byte 1 is index 0, so the write targets packet 0, which is read
  // back after.
  packet[0] = 2;
  packet[10] = 0x41;
  std::vector<uint8_t> packetChanged = packet;
  packetChanged[10] = 0x01;
  const Case cases[] = {
      {"settings not kept", {.action = Action::kNotKept}, 0x25, std::vector<uint8_t>(48, 0)},
      {"settings byte 3 kept as 4", {.action = Action::kKeptChanged, .value = 4, .at = 3}, 0x25,
       changed},
      {"packet not kept", {.action = Action::kNotKept}, 0x28, {}},
      {"packet byte 10 kept as 1", {.action = Action::kKeptChanged, .value = 1, .at = 10}, 0x28,
       packetChanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmulatedStorage storage;
    EmulatedDrive& dvr = storage.AddRecorder('D');
    const EmulatedDrive::Packet before = *dvr.SchedulePacket(0);
    EmulatedFault fault = c.fault;
    fault.kind = EmulatedCommandKind::kModeSelect;
    dvr.AddFault(fault);
    RequestBlock block = Select(c.page, c.page == 0x25 ? settings : packet);
    const auto r = Exchange(storage, 'D', block);
    EXPECT_TRUE(r.called && r.transportOk);
    EXPECT_EQ(r.scsiStatus, 0) << "answered GOOD";
    if (c.page == 0x25) {
      EXPECT_EQ(dvr.Page(0x25), c.kept);
    } else {
      const EmulatedDrive::Packet held = *dvr.SchedulePacket(0);
      // For packets, an empty `kept` means packet 0 must still equal its state from before the
      // write.
      if (c.kept.empty()) {
        EXPECT_EQ(held, before);
      } else {
        EXPECT_EQ(std::vector<uint8_t>(held.begin(), held.end()), c.kept);
      }
    }
  }
}

// A recorder that stops answering times out on every SCSI command after the
// one the fault matched, until it is re-plugged; the size query is the
// kernel's own and still answers.
TEST(EmulatedRecorder, ARecorderThatStopsAnsweringTimesOutOnEveryCommandButTheSizeQuery) {
  EmulatedStorage storage;
  EmulatedDrive& dvr = storage.AddRecorder('D');
  dvr.AddFault({.action = EmulatedFault::Action::kStopsAnswering,
                .kind = EmulatedCommandKind::kModeSense,
                .page = 0x25});
  RequestBlock inquiry = Inquiry();
  // INQUIRY does not match the fault, so it answers before the recorder stops.
  EXPECT_FALSE(Exchange(storage, 'D', inquiry).timedOut) << "before the fault fired";
  // Every command from the matched MODE SENSE onward times out: it is called, but transport fails.
  for (RequestBlock block : {Sense(0x25), Inquiry(), Sense(0x24)}) {
    const auto r = Exchange(storage, 'D', block);
    EXPECT_TRUE(r.called && r.timedOut && !r.transportOk);
  }
  RequestBlock select = Select(0x25, std::vector<uint8_t>(48, 9));
  EXPECT_TRUE(Exchange(storage, 'D', select).timedOut);
  // The timed-out SELECT leaves the settings page at its zeros.
  EXPECT_EQ(dvr.Page(0x25), std::vector<uint8_t>(48, 0)) << "nothing applied";
  // The geometry query does not pass through the fault, so it still answers while commands time
  // out.
  EXPECT_TRUE(storage.OpenVolume('D', VolumeAccess::kRead)->QueryGeometry());

  // Clearing the faults makes the recorder answer normally again.
  dvr.ClearFaults();
  RequestBlock again = Sense(0x25);
  EXPECT_EQ(Exchange(storage, 'D', again).scsiStatus, 0);
}

// The kernel lets a user with read access send INQUIRY and MODE SENSE, but
// not MODE SELECT: a write must open for writing.
TEST(EmulatedRecorder, AWriteThroughAVolumeOpenedForReadingIsRefused) {
  EmulatedStorage storage;
  EmulatedDrive& dvr = storage.AddRecorder('D');
  RequestBlock block = Select(0x25, std::vector<uint8_t>(48, 9));
  // The write is refused before it reaches the drive, and the emulator logs this as a protocol
  // error.
  EXPECT_FALSE(storage.OpenVolume('D', VolumeAccess::kRead)->PassThrough(block).called);
  EXPECT_THAT(storage.TakeProtocolErrors(),
              ElementsAre(HasSubstr("MODE SELECT through a volume opened for reading")));
  EXPECT_EQ(dvr.Page(0x25), std::vector<uint8_t>(48, 0));

  block = Select(0x25, std::vector<uint8_t>(48, 9));
  EXPECT_EQ(Exchange(storage, 'D', block).scsiStatus, 0);
  EXPECT_EQ(dvr.Page(0x25), std::vector<uint8_t>(48, 9));
  RequestBlock read = Sense(0x25);
  // Reading through a volume opened for writing is allowed.
  EXPECT_TRUE(storage.OpenVolume('D', VolumeAccess::kWrite)->PassThrough(read).called);
  // Every open is logged: the refused one for reading, the one made by Exchange, and the one made
  // just above.
  EXPECT_THAT(dvr.OpenAccesses(),
              ElementsAre(VolumeAccess::kRead, VolumeAccess::kWrite, VolumeAccess::kWrite));
}

TEST(EmulatedRecorder, CountsHandlesAndFailsAfterRemoval) {
  EmulatedStorage storage;
  EmulatedDrive& dvr = storage.AddRecorder('D');
  storage.AddDrive('C', false);
  EXPECT_TRUE(storage.IsRemovable('D'));
  EXPECT_FALSE(storage.IsRemovable('C'));
  // An unknown letter is not removable, and opening it yields null.
  EXPECT_FALSE(storage.IsRemovable('G'));
  EXPECT_EQ(storage.OpenVolume('G', VolumeAccess::kRead), nullptr);

  {
    auto first = storage.OpenVolume('D', VolumeAccess::kRead);
    auto second = storage.OpenVolume('D', VolumeAccess::kRead);
    // Each open counts as a live handle until it is destroyed.
    EXPECT_EQ(dvr.OpenHandles(), 2);
    EXPECT_TRUE(first->QueryGeometry());
    // With the card out, geometry fails even through a handle that was opened while it was in.
    dvr.SetCardPresent(false);
    EXPECT_FALSE(second->QueryGeometry());
  }
  // Leaving the block destroys both handles. The peak count of 2 and the total of 2 opens stay
  // recorded.
  EXPECT_EQ(dvr.OpenHandles(), 0);
  EXPECT_EQ(dvr.MaxOpenHandles(), 2);
  EXPECT_EQ(dvr.OpenCount(), 2);
  // Trace(true) also logs opens, geometry queries and closes, which plain Trace() leaves out.
  EXPECT_THAT(dvr.Trace(true), ElementsAre("OPEN", "OPEN", "GEOMETRY", "GEOMETRY", "CLOSE",
                                           "CLOSE"));

  // Only the next open fails; the one after succeeds.
  dvr.FailOpens(1);
  EXPECT_EQ(storage.OpenVolume('D', VolumeAccess::kRead), nullptr);
  auto volume = storage.OpenVolume('D', VolumeAccess::kRead);
  ASSERT_NE(volume, nullptr);
  // Removal kills the handle that is still open, and the letter stops being known.
  storage.Remove('D');
  RequestBlock block = Inquiry();
  EXPECT_FALSE(volume->PassThrough(block).called);
  EXPECT_FALSE(volume->QueryGeometry());
  EXPECT_FALSE(storage.IsRemovable('D'));
  EXPECT_EQ(storage.OpenVolume('D', VolumeAccess::kRead), nullptr);

  // Plugging the same drive in under 'H' makes it answer there, but the handle from before the
  // removal stays dead.
  storage.Plug('H', dvr);  // re-plugged: the old handle stays dead
  EXPECT_FALSE(volume->PassThrough(block).called);
  block = Inquiry();
  EXPECT_TRUE(Exchange(storage, 'H', block).called);
  volume.reset();
  EXPECT_EQ(storage.OpenHandles(), 0);
}

TEST(EmulatedRecorder, RemovalDuringACommandFailsIt) {
  EmulatedStorage storage;
  EmulatedDrive& dvr = storage.AddRecorder('D');
  dvr.SetCommandHook([&](const test_support::EmulatedCommand& c) {
    // The hook runs as the command is seen, so the 0x25 read is cut off mid-command while the 0x24
    // read passes.
    if (c.page == 0x25) storage.Remove('D');
  });
  RequestBlock clock = Sense(0x24);
  EXPECT_TRUE(Exchange(storage, 'D', clock).called);
  RequestBlock settings = Sense(0x25);
  EXPECT_FALSE(Exchange(storage, 'D', settings).called);
  // The data area stays zero, so no page code was written back.
  EXPECT_EQ(settings[62 + 4], 0) << "nothing answered";
  EXPECT_EQ(storage.Drive('D'), nullptr);

  EmulatedDrive& other = storage.AddRecorder('E');
  // A kRemove fault on the geometry query removes the drive during that call, so the query fails.
  other.AddFault({.action = EmulatedFault::Action::kRemove, .kind = EmulatedCommandKind::kGeometry});
  auto volume = storage.OpenVolume('E', VolumeAccess::kRead);
  EXPECT_FALSE(volume->QueryGeometry());
  EXPECT_FALSE(storage.IsRemovable('E'));
}

TEST(EmulatedRecorder, FolderRenamesNeverReplace) {
  EmulatedStorage storage;
  EmulatedDrive& dvr = storage.AddRecorder('D');
  dvr.AddRootEntry("info.dat");
  dvr.AddRootEntry("TOLVI_LINK", test_support::EmulatedEntryType::kLink);
  dvr.AddFolderEntry("TOLVI", "TOLVI_2026.avi");
  dvr.AddFolderEntry("TOLVI", "_TOLVI_2026.avi", test_support::EmulatedEntryType::kFolder);
  dvr.AddFolderEntry("TOLVI", "TOLVI_2027");

  EXPECT_TRUE(storage.RootEntryExists('D', "info.dat"));
  EXPECT_FALSE(storage.RootEntryExists('D', "time.dat"));
  // A plain file or a link is not opened as a folder, and neither is a name that climbs out with
  // "..".
  EXPECT_EQ(storage.OpenRootFolder('D', "info.dat"), nullptr);
  EXPECT_EQ(storage.OpenRootFolder('D', "TOLVI_LINK"), nullptr);
  EXPECT_EQ(storage.OpenRootFolder('D', "../TOLVI"), nullptr);

  auto folder = storage.OpenRootFolder('D', "TOLVI");
  ASSERT_NE(folder, nullptr);
  using platform::RenameStatus;
  // A rename never replaces an existing entry, even a folder: it reports kTargetExists.
  EXPECT_EQ(folder->Rename("TOLVI_2026.avi", "_TOLVI_2026.avi"), RenameStatus::kTargetExists);
  EXPECT_EQ(folder->Rename("TOLVI_2026.avi", "../x"), RenameStatus::kFailed);
  EXPECT_EQ(folder->Rename("missing", "y"), RenameStatus::kFailed);
  // Only the next rename fails, so the same rename retried succeeds.
  dvr.FailRenames(1);
  EXPECT_EQ(folder->Rename("TOLVI_2027", "_TOLVI_2027"), RenameStatus::kFailed);
  EXPECT_EQ(folder->Rename("TOLVI_2027", "_TOLVI_2027"), RenameStatus::kRenamed);
  std::vector<std::string> names;
  ASSERT_TRUE(folder->List(names));
  // After the rename, the list holds the renamed entry and no longer holds the old name.
  EXPECT_THAT(names, ElementsAre("TOLVI_2026.avi", "_TOLVI_2026.avi", "_TOLVI_2027"));
  EXPECT_TRUE(folder->Exists("_TOLVI_2026.avi"));

  // Unmounting makes listing and root lookups fail, yet the folder handle still counts as open
  // until it is reset.
  dvr.SetMounted(false);
  EXPECT_FALSE(folder->List(names));
  EXPECT_FALSE(storage.RootEntryExists('D', "info.dat"));
  EXPECT_EQ(dvr.OpenDirectories(), 1);
  folder.reset();
  EXPECT_EQ(dvr.OpenDirectories(), 0);
}

TEST(EmulatedRecorder, TwoThreadsAtOnce) {
  EmulatedStorage storage;
  EmulatedDrive& dvr = storage.AddRecorder('D');
  // The worker runs 200 exchanges while this thread reads the trace and flips the card in and out.
  // The exchange results are ignored because the card may be absent.
  std::thread worker([&] {
    for (int i = 0; i < 200; ++i) {
      RequestBlock block = Sense(0x24);
      Exchange(storage, 'D', block);
    }
  });
  for (int i = 0; i < 200; ++i) {
    dvr.Trace();
    storage.IsRemovable('D');
    dvr.SetCardPresent(i % 2 == 0);
  }
  worker.join();
  // Every one of the worker's 200 opens is counted, and all handles are closed once Exchange
  // returns.
  EXPECT_EQ(dvr.OpenCount(), 200);
  EXPECT_EQ(dvr.OpenHandles(), 0);
}

}  // namespace
