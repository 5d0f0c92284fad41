// The emulated recorder's SCSI side: strict checks of each request block,
// the answers from its pages, the injected faults.

#include "tests/support/emulated_recorder.h"

#include <algorithm>
#include <cstdio>
#include <thread>

namespace test_support {
namespace {

using platform::PassThroughResult;
using platform::RequestBlock;

// Opcodes of the three SCSI commands the recorder answers; any other opcode is logged as
// malformed.
constexpr uint8_t kOpInquiry = 0x12;
constexpr uint8_t kOpModeSense = 0x1A;
constexpr uint8_t kOpModeSelect = 0x15;
// Offsets in the request block: the CDB at 28, the sense buffer at 44 with 18 bytes used, the data
// buffer at 62 with 63 bytes; bytes 125 to the end of the block must stay zero.
constexpr size_t kCdb = 28;
constexpr size_t kSense = 44;
constexpr size_t kSenseLength = 18;
constexpr size_t kData = 62;
constexpr size_t kDataLength = 63;
// Written into block byte 2, the status byte of the header.
constexpr uint8_t kStatusCheckCondition = 0x02;

// Reads `bytes` bytes from `at` as a little-endian number: bytes 0x2C 0x00 at offset 0 give 44.
uint32_t Le(const RequestBlock& b, size_t at, size_t bytes) {
  uint32_t v = 0;
  for (size_t i = 0; i < bytes; ++i) v |= uint32_t(b[at + i]) << (8 * i);
  return v;
}

// Two uppercase hex digits of the low byte only: 0x1A gives "1A" and 0x128 gives "28".
std::string Hex(unsigned v) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", v & 0xFF);
  return text;
}

// Parses a request block and lists every field that differs from what the
// tool must send. The command is filled in as far as it could be read.
std::vector<std::string> CheckBlock(const RequestBlock& b, EmulatedCommand& command) {
  std::vector<std::string> errors;
  auto expect = [&](bool ok, const std::string& what) {
    if (!ok) errors.push_back(what);
  };
  // Reports only the first nonzero byte of each range, so one garbled region adds a single error.
  auto zero = [&](size_t from, size_t to, const std::string& what) {  // [from, to)
    for (size_t i = from; i < to; ++i) {
      if (b[i] != 0) {
        errors.push_back(what + " (block byte " + std::to_string(i) + " = 0x" + Hex(b[i]) + ")");
        return;
      }
    }
  };

  // The header is checked field by field in block order: 44 is its size up to the sense buffer,
  // the time-out must be 30, the data length 63, and both offsets must point exactly where the
  // buffers lie.
  expect(Le(b, 0, 2) == 44, "Length is " + std::to_string(Le(b, 0, 2)) + ", not 44");
  zero(2, 6, "ScsiStatus, PathId, TargetId, Lun not 0");
  expect(b[6] == 6, "CdbLength is " + std::to_string(b[6]) + ", not 6");
  expect(b[7] == kSenseLength, "SenseInfoLength is " + std::to_string(b[7]) + ", not 18");
  zero(9, 12, "header bytes 9-11 not 0");
  expect(Le(b, 12, 4) == kDataLength,
         "DataTransferLength is " + std::to_string(Le(b, 12, 4)) + ", not 63");
  expect(Le(b, 16, 4) == 30, "TimeOutValue is " + std::to_string(Le(b, 16, 4)) + ", not 30");
  expect(Le(b, 20, 4) == kData,
         "DataBufferOffset is " + std::to_string(Le(b, 20, 4)) + ", not 62");
  expect(Le(b, 24, 4) == kSense,
         "SenseInfoOffset is " + std::to_string(Le(b, 24, 4)) + ", not 44");
  // The CDB takes 16 bytes from offset 28; a 6-byte command must leave bytes 34 to 43 zero.
  zero(kCdb + 6, kSense, "Cdb bytes 6-15 not 0");
  zero(kSense, kData, "sense buffer not cleared");
  zero(kData + kDataLength, b.size(), "block bytes 125-127 not 0");

  const uint8_t* cdb = &b[kCdb];
  const uint8_t* data = &b[kData];
  // Recorded before any check, so a rejected command still describes itself as "MALFORMED" with
  // its opcode.
  command.opcode = cdb[0];
  // Shared by all three commands: byte 4 must ask for the whole 63-byte buffer.
  auto cdbTail = [&](const char* name) {
    expect(cdb[1] == 0, std::string(name) + " Cdb byte 1 not 0");
    expect(cdb[4] == kDataLength,
           std::string(name) + " Cdb byte 4 (length) is " + std::to_string(cdb[4]) + ", not 63");
    expect(cdb[5] == 0, std::string(name) + " Cdb byte 5 (control) not 0");
  };
  switch (cdb[0]) {
    case kOpInquiry:
      command.kind = EmulatedCommandKind::kInquiry;
      cdbTail("INQUIRY");
      expect(cdb[2] == 0 && cdb[3] == 0, "INQUIRY Cdb bytes 2-3 (EVPD page) not 0");
      expect(b[8] == 1, "INQUIRY DataIn is " + std::to_string(b[8]) + ", not 1");
      zero(kData, kData + kDataLength, "INQUIRY data buffer not cleared");
      break;
    case kOpModeSense:
      command.kind = EmulatedCommandKind::kModeSense;
      command.page = cdb[2];
      command.subpage = cdb[3];
      cdbTail("MODE SENSE");
      // Only pages with a known size may be read, and only the schedule page may name a subpage,
      // which there selects the packet index.
      expect(EmulatedDrive::PageSize(cdb[2]) != 0, "MODE SENSE of unknown page 0x" + Hex(cdb[2]));
      expect(cdb[2] == EmulatedDrive::kPageSchedule || cdb[3] == 0,
             "MODE SENSE subpage 0x" + Hex(cdb[3]) + " on page 0x" + Hex(cdb[2]));
      expect(b[8] == 1, "MODE SENSE DataIn is " + std::to_string(b[8]) + ", not 1");
      zero(kData, kData + kDataLength, "MODE SENSE data buffer not cleared");
      break;
    case kOpModeSelect: {
      command.kind = EmulatedCommandKind::kModeSelect;
      cdbTail("MODE SELECT");
      expect(cdb[2] == 0 && cdb[3] == 0, "MODE SELECT Cdb bytes 2-3 not 0");
      expect(b[8] == 0, "MODE SELECT DataIn is " + std::to_string(b[8]) + ", not 0");
      // The page code and its length n follow the 4-byte mode parameter header; the payload starts
      // at list byte 6.
      const uint8_t page = data[4];
      const size_t n = data[5];
      command.page = page;
      const size_t size = EmulatedDrive::PageSize(page);
      expect(size != 0 && page != EmulatedDrive::kPageIdentity,
             "MODE SELECT of page 0x" + Hex(page) + ", which cannot be written");
      expect(n == size, "MODE SELECT page length " + std::to_string(n) + " for page 0x" +
                            Hex(page) + ", not " + std::to_string(size));
      expect(data[0] == n + 6, "MODE SELECT list byte 0 is " + std::to_string(data[0]) +
                                   ", not n + 6 = " + std::to_string(n + 6));
      zero(kData + 1, kData + 4, "MODE SELECT list bytes 1-3 not 0");
      // Caps the copy at the buffer: a claimed length of 60 gives end 63 and 57 parameter bytes,
      // while the length check above has already marked the command malformed.
      const size_t end = std::min(6 + n, kDataLength);
      command.parameters.assign(data + 6, data + end);
      zero(kData + end, kData + kDataLength, "MODE SELECT list bytes after the payload not 0");
      break;
    }
    default:
      command.kind = EmulatedCommandKind::kMalformed;
      errors.push_back("unknown Cdb opcode 0x" + Hex(cdb[0]));
      break;
  }
  // Any error turns the command malformed only after its fields were read, so Describe still shows
  // the opcode and Execute refuses it.
  if (!errors.empty()) command.kind = EmulatedCommandKind::kMalformed;
  return errors;
}

bool Matches(const EmulatedFault& f, const EmulatedCommand& c) {
  // The kernel answers the size query from what it knows of the disk.
  using Action = EmulatedFault::Action;
  // Time-out actions never match a geometry query, even on a fault armed without a kind. Any other
  // empty field matches anything; a fault with only a page set matches a geometry query only on
  // page 0, the default of that field.
  if ((f.action == Action::kTimedOut || f.action == Action::kStopsAnswering) &&
      c.kind == EmulatedCommandKind::kGeometry) {
    return false;
  }
  return (!f.kind || *f.kind == c.kind) && (!f.page || *f.page == c.page) &&
         (!f.subpage || *f.subpage == c.subpage);
}

// Only the status byte and the fixed-format fields are written; the rest of the sense buffer stays
// zero because CheckBlock required it to be cleared. Byte 7, the additional length, is 18 - 8 =
// 10.
void SetSense(RequestBlock& block, uint8_t key, uint8_t asc, uint8_t ascq) {
  block[2] = kStatusCheckCondition;
  block[kSense + 0] = 0x70;  // current error, fixed format
  block[kSense + 2] = key;
  block[kSense + 7] = kSenseLength - 8;
  block[kSense + 12] = asc;
  block[kSense + 13] = ascq;
}

}  // namespace

// Payload size of each page the recorder knows.
size_t EmulatedDrive::PageSize(uint8_t page) {
  // A size of 0 also makes CheckBlock reject both reads and writes of the page.
  switch (page) {
    case EmulatedDrive::kPageClock: return 12;
    case EmulatedDrive::kPageSettings: return 48;
    case EmulatedDrive::kPageIdentity: return 32;
    case EmulatedDrive::kPageSchedule: return 48;
    default: return 0;
  }
}

// A MODE SENSE of page 0x28, subpage 3 gives "SENSE 28/03"; the final "?" is reached only by a
// value outside the enum.
std::string Describe(const EmulatedCommand& c) {
  switch (c.kind) {
    case EmulatedCommandKind::kInquiry: return "INQUIRY";
    case EmulatedCommandKind::kModeSense: return "SENSE " + Hex(c.page) + "/" + Hex(c.subpage);
    case EmulatedCommandKind::kModeSelect: return "SELECT " + Hex(c.page);
    case EmulatedCommandKind::kGeometry: return "GEOMETRY";
    case EmulatedCommandKind::kMalformed: return "MALFORMED " + Hex(c.opcode);
  }
  return "?";
}

// A volume handle that passes the generation it was opened under to every drive call, for Attached
// to judge.
class EmulatedVolume : public platform::Volume {
 public:
  EmulatedVolume(std::shared_ptr<EmulatedDrive> drive, uint64_t generation,
                 platform::VolumeAccess access)
      : m_drive(std::move(drive)), m_generation(generation), m_access(access) {}
  // Runs even after the drive was removed, since the handle shares ownership of it, so OpenHandles
  // drops back in either case.
  ~EmulatedVolume() override {
    std::lock_guard lock(m_drive->m_lock);
    --m_drive->m_openHandles;
    m_drive->Log("CLOSE");
  }
  PassThroughResult PassThrough(RequestBlock& block) override {
    // A write through a read-only volume is refused before Execute: it is not logged as a command,
    // it records a protocol error, and its default result looks like a call that failed.
    if (m_access == platform::VolumeAccess::kRead && block[kCdb] == kOpModeSelect) {
      m_drive->RefuseWriteOnReadVolume();
      return {};
    }
    return m_drive->Execute(m_generation, block);
  }
  bool QueryGeometry() override { return m_drive->QueryGeometry(m_generation); }

 private:
  std::shared_ptr<EmulatedDrive> m_drive;
  uint64_t m_generation;
  platform::VolumeAccess m_access;
};

void EmulatedDrive::RefuseWriteOnReadVolume() {
  std::lock_guard lock(m_lock);
  ProtocolError("MODE SELECT through a volume opened for reading");
}

const EmulatedFault* EmulatedDrive::TakeFault(const EmulatedCommand& command,
                                             TestClock::TimePoint now) {
  // The first armed fault, in the order added, that still fires wins; a spent one lets the next
  // matching fault be tried.
  for (auto& armed : m_faults) {
    if (!Matches(armed.fault, command)) continue;
    // `seen` counts every matching command that reaches this fault: with skip 1 and times 2, the
    // first command passes, the second and third fire, and the fourth on passes.
    if (armed.seen++ < armed.fault.skip) continue;
    // The window starts at the first firing: with busyFor 5 s and a first firing at 10 s, every
    // match fires until 15 s. While the clock stands still it keeps firing.
    if (armed.fault.busyFor.count() > 0) {
      if (!armed.firstFired) armed.firstFired = now;
      if (now - *armed.firstFired >= armed.fault.busyFor) continue;
    } else if (armed.fault.times >= 0 && armed.fired >= armed.fault.times) {
      continue;
    }
    ++armed.fired;
    // Points into m_faults and holds only while m_lock is held.
    return &armed.fault;
  }
  return nullptr;
}

// Latency and hook are copied under the lock and run without it, so a hook can block, or call back
// into the drive or storage to remove it, without deadlocking.
void EmulatedDrive::BeforeAnswer(const EmulatedCommand& command) {
  std::chrono::microseconds latency;
  std::function<void(const EmulatedCommand&)> hook;
  {
    std::lock_guard lock(m_lock);
    latency = m_latency;
    hook = m_hook;
  }
  if (latency.count() > 0) std::this_thread::sleep_for(latency);
  if (hook) hook(command);
}

PassThroughResult EmulatedDrive::Execute(uint64_t generation, RequestBlock& block) {
  EmulatedCommand command;
  std::optional<EmulatedFault> fault;
  // Read before the hook or a late answer moves the clock, so a written clock page counts from the
  // moment the command came.
  const TestClock::TimePoint arrived = Now();
  {
    std::lock_guard lock(m_lock);
    // A handle whose drive was removed gets a default result, like a failed call, and nothing is
    // logged.
    if (!Attached(generation)) return {};
    const auto errors = CheckBlock(block, command);
    m_commands.push_back(command);
    m_trace.push_back(Describe(command));
    // Malformed commands are logged, reported as protocol errors and never answered; no armed
    // fault is counted for them.
    if (!errors.empty()) {
      for (const auto& error : errors) ProtocolError(Describe(command) + ": " + error);
      return {};
    }
    // Once a kStopsAnswering fault has fired, every SCSI command times out and armed faults are no
    // longer counted.
    if (m_stoppedAnswering) {
      fault = EmulatedFault{.action = EmulatedFault::Action::kTimedOut};
    } else if (const EmulatedFault* armed = TakeFault(command, arrived)) {
      // Copied because the vector of armed faults may change once the lock is released.
      fault = *armed;
    }
    // Detached while the lock is held and before the hook runs, so the second attach check below
    // sees the drive gone and returns a default result.
    if (fault && fault->action == EmulatedFault::Action::kRemove) Detach();
    if (fault && fault->action == EmulatedFault::Action::kStopsAnswering) m_stoppedAnswering = true;
  }
  BeforeAnswer(command);
  // The answer takes its time on the recorder's clock, not the machine's.
  if (fault && fault->late.count() > 0 && m_clock != nullptr) m_clock->Advance(fault->late);
  std::lock_guard lock(m_lock);
  PassThroughResult result;
  if (!Attached(generation)) return result;  // unplugged while it ran
  Answer(command, fault ? &*fault : nullptr, block, result, arrived);
  return result;
}

void EmulatedDrive::Answer(const EmulatedCommand& command, const EmulatedFault* fault,
                           RequestBlock& block, PassThroughResult& result,
                           TestClock::TimePoint arrived) {
  using Action = EmulatedFault::Action;
  // The early returns set, in order: nothing for kCallFails; `called` and `timedOut`, with nothing
  // applied, for a time-out; `called` without `transportOk` for kTransportError.
  const std::optional<Action> action = fault ? std::optional(fault->action) : std::nullopt;
  if (action == Action::kCallFails) return;
  result.called = true;
  if (action == Action::kTimedOut || action == Action::kStopsAnswering) {
    result.timedOut = true;
    return;
  }
  if (action == Action::kTransportError) return;
  result.transportOk = true;

  // A short transfer clears the data past its count: an INQUIRY of 36 bytes with `transferred` 10
  // zeroes data bytes 10 to 62 and reports 10; a count at or above the real one changes nothing.
  // The status is block byte 2, zero unless SetSense wrote it.
  auto finish = [&](uint32_t transferred) {
    if (action == Action::kShortTransfer && fault->transferred < transferred) {
      std::fill(block.begin() + kData + fault->transferred, block.begin() + kData + kDataLength, 0);
      transferred = fault->transferred;
    }
    result.transferred = transferred;
    result.scsiStatus = block[2];
  };
  auto illegalRequest = [&] {
    SetSense(block, 0x05, 0x24, 0x00);  // invalid field in CDB
    finish(0);
  };
  // kCheckConditionWithData sets the sense and falls through, so a read still fills the data,
  // while a write is not kept because `applies` is false.
  const bool check = action == Action::kCheckCondition || action == Action::kCheckConditionWithData;
  if (check) SetSense(block, fault->senseKey, fault->asc, fault->ascq);
  if (action == Action::kCheckCondition) return finish(0);

  uint8_t* data = &block[kData];
  switch (command.kind) {
    case EmulatedCommandKind::kInquiry:
      std::copy(m_inquiry.begin(), m_inquiry.end(), data);
      return finish(uint32_t(m_inquiry.size()));
    case EmulatedCommandKind::kModeSense: {
      std::vector<uint8_t> payload;
      // A packet is read under the subpage as its index; the index and kind overrides change only
      // the reply, not the stored packet.
      if (command.page == kPageSchedule) {
        auto it = m_packets.find(command.subpage);
        if (it == m_packets.end()) return illegalRequest();
        payload.assign(it->second.begin(), it->second.end());
        if (action == Action::kPacketIndex) payload[1] = fault->value;
        if (action == Action::kPacketKind) payload[0] = fault->value;
      } else {
        auto it = m_pages.find(command.page);
        if (it == m_pages.end()) return illegalRequest();
        payload = it->second;
        if (command.page == kPageClock) {
          // Its seconds have run on since they were set.
          const auto ran = std::chrono::duration_cast<std::chrono::seconds>(arrived - m_clockSet);
          // Bytes 0-3 hold the seconds, little-endian. Whole seconds since m_clockSet are added,
          // and a negative span counts as 0: stored 100, set at 0 s and read at 2.7 s, the reply
          // says 102 and the stored page still holds 100.
          uint32_t seconds = 0;
          for (int i = 0; i < 4; ++i) seconds |= uint32_t(payload[i]) << (8 * i);
          seconds += static_cast<uint32_t>(std::max<int64_t>(0, ran.count()));
          for (int i = 0; i < 4; ++i) payload[i] = uint8_t(seconds >> (8 * i));
        }
      }
      if (action == Action::kReadChanged && fault->at < payload.size()) {
        payload[fault->at] = fault->value;
      }
      // Mode parameter header (no block descriptor), then the page header.
      data[0] = uint8_t(payload.size() + 5);
      // Bytes 1-3 stay zero from the cleared buffer; for the 48-byte settings page, byte 0 is 53
      // and 54 bytes are reported as transferred.
      data[4] = command.page;
      data[5] = uint8_t(payload.size());
      std::copy(payload.begin(), payload.end(), data + 6);
      return finish(uint32_t(payload.size() + 6));
    }
    case EmulatedCommandKind::kModeSelect: {
      // A write is kept unless it was answered with CHECK CONDITION, cut short or marked not kept;
      // in every case the answer reports all 63 bytes, less any short transfer.
      const bool applies =
          !check && action != Action::kShortTransfer && action != Action::kNotKept;
      std::vector<uint8_t> kept = command.parameters;
      if (action == Action::kKeptChanged && fault->at < kept.size()) kept[fault->at] = fault->value;
      if (command.page == kPageSchedule) {
        // A drive holding no packets, such as one made by AddDrive, refuses every schedule write.
        if (m_packets.empty()) return illegalRequest();  // not a recorder's pages
        if (applies) {
          Packet packet;
          // CheckBlock already required exactly 48 parameter bytes for this page, so the copy
          // fills the packet. It is filed under its own byte 1, so a kKeptChanged fault at byte 1
          // files it under another index.
          std::copy_n(kept.begin(), kPacketSize, packet.begin());
          m_packets[packet[1]] = packet;
        }
      } else {
        auto it = m_pages.find(command.page);
        if (it == m_pages.end()) return illegalRequest();
        if (applies) {
          it->second = kept;
          if (command.page == kPageClock) m_clockSet = arrived;  // set as the command came
        }
      }
      return finish(kDataLength);
    }
    // Geometry queries go through QueryGeometry and malformed commands return in Execute, so
    // neither arrives here.
    default:
      return;
  }
}

bool EmulatedDrive::QueryGeometry(uint64_t generation) {
  EmulatedCommand command;
  command.kind = EmulatedCommandKind::kGeometry;
  {
    std::lock_guard lock(m_lock);
    if (!Attached(generation)) return false;
    m_commands.push_back(command);
    m_trace.push_back(Describe(command));
    // Any matching fault fails the query, and kRemove also detaches the drive. Time-out faults
    // never match, and m_stoppedAnswering is not read, so a recorder that stopped answering still
    // reports its geometry.
    if (const EmulatedFault* fault = TakeFault(command, Now())) {
      if (fault->action == EmulatedFault::Action::kRemove) Detach();
      return false;  // every fault makes the query fail
    }
  }
  BeforeAnswer(command);
  std::lock_guard lock(m_lock);
  // With no fault, the answer still fails when no card is present.
  return Attached(generation) && m_cardPresent;
}

std::unique_ptr<platform::Volume> EmulatedStorage::OpenVolume(char letter,
                                                              platform::VolumeAccess access) {
  auto drive = Attached(letter);
  if (!drive) return nullptr;
  std::lock_guard lock(drive->m_lock);
  // Checked again under the drive's lock, as in RootEntryExists, since the drive may have moved
  // between the lookup and the lock.
  if (drive->m_letter != letter) return nullptr;
  // A failed open is only logged; it counts in neither OpenCount nor OpenAccesses.
  if (drive->m_failOpens > 0) {
    --drive->m_failOpens;
    drive->Log("OPEN FAILED");
    return nullptr;
  }
  ++drive->m_openCount;
  drive->m_openAccesses.push_back(access);
  // The peak is taken after the increment: two volumes open at once raise it to 2.
  drive->m_maxOpenHandles = std::max(drive->m_maxOpenHandles, ++drive->m_openHandles);
  drive->Log("OPEN");
  return std::make_unique<EmulatedVolume>(drive, drive->m_generation, access);
}

}  // namespace test_support
