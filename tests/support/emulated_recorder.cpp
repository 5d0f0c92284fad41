#include "tests/support/emulated_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace test_support {
namespace {

using platform::PassThroughResult;
using platform::RequestBlock;

constexpr uint8_t kOpInquiry = 0x12;
constexpr uint8_t kOpModeSense = 0x1A;
constexpr uint8_t kOpModeSelect = 0x15;
constexpr size_t kCdb = 28;
constexpr size_t kSense = 44;
constexpr size_t kSenseLength = 18;
constexpr size_t kData = 62;
constexpr size_t kDataLength = 63;
constexpr uint8_t kStatusCheckCondition = 0x02;

uint32_t Le(const RequestBlock& b, size_t at, size_t bytes) {
  uint32_t v = 0;
  for (size_t i = 0; i < bytes; ++i) v |= uint32_t(b[at + i]) << (8 * i);
  return v;
}

std::string Hex(unsigned v) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", v & 0xFF);
  return text;
}

// Payload size of each page the recorder knows.
size_t PageSize(uint8_t page) {
  switch (page) {
    case EmulatedDrive::kPageClock: return 12;
    case EmulatedDrive::kPageSettings: return 48;
    case EmulatedDrive::kPageIdentity: return 32;
    case EmulatedDrive::kPageSchedule: return 48;
    default: return 0;
  }
}

size_t PacketCount(uint8_t kind) {
  switch (kind) {
    case 2: return 1;
    case 3: return 3;
    case 4: return 8;
    default: return 0;
  }
}

bool ValidName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

// Parses a request block and lists every field that differs from what the
// tool must send. The command is filled in as far as it could be read.
std::vector<std::string> CheckBlock(const RequestBlock& b, EmulatedCommand& command) {
  std::vector<std::string> errors;
  auto expect = [&](bool ok, const std::string& what) {
    if (!ok) errors.push_back(what);
  };
  auto zero = [&](size_t from, size_t to, const std::string& what) {  // [from, to)
    for (size_t i = from; i < to; ++i) {
      if (b[i] != 0) {
        errors.push_back(what + " (block byte " + std::to_string(i) + " = 0x" + Hex(b[i]) + ")");
        return;
      }
    }
  };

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
  zero(kCdb + 6, kSense, "Cdb bytes 6-15 not 0");
  zero(kSense, kData, "sense buffer not cleared");
  zero(kData + kDataLength, b.size(), "block bytes 125-127 not 0");

  const uint8_t* cdb = &b[kCdb];
  const uint8_t* data = &b[kData];
  command.opcode = cdb[0];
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
      expect(PageSize(cdb[2]) != 0, "MODE SENSE of unknown page 0x" + Hex(cdb[2]));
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
      const uint8_t page = data[4];
      const size_t n = data[5];
      command.page = page;
      const size_t size = PageSize(page);
      expect(size != 0 && page != EmulatedDrive::kPageIdentity,
             "MODE SELECT of page 0x" + Hex(page) + ", which cannot be written");
      expect(n == size, "MODE SELECT page length " + std::to_string(n) + " for page 0x" +
                            Hex(page) + ", not " + std::to_string(size));
      expect(data[0] == n + 6, "MODE SELECT list byte 0 is " + std::to_string(data[0]) +
                                   ", not n + 6 = " + std::to_string(n + 6));
      zero(kData + 1, kData + 4, "MODE SELECT list bytes 1-3 not 0");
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
  if (!errors.empty()) command.kind = EmulatedCommandKind::kMalformed;
  return errors;
}

bool Matches(const EmulatedFault& f, const EmulatedCommand& c) {
  return (!f.kind || *f.kind == c.kind) && (!f.page || *f.page == c.page) &&
         (!f.subpage || *f.subpage == c.subpage);
}

void SetSense(RequestBlock& block, uint8_t key, uint8_t asc, uint8_t ascq) {
  block[2] = kStatusCheckCondition;
  block[kSense + 0] = 0x70;  // current error, fixed format
  block[kSense + 2] = key;
  block[kSense + 7] = kSenseLength - 8;
  block[kSense + 12] = asc;
  block[kSense + 13] = ascq;
}

}  // namespace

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

// ---------------------------------------------------------------------------
// Handles

class EmulatedVolume : public platform::Volume {
 public:
  EmulatedVolume(std::shared_ptr<EmulatedDrive> drive, uint64_t generation)
      : m_drive(std::move(drive)), m_generation(generation) {}
  ~EmulatedVolume() override {
    std::lock_guard lock(m_drive->m_lock);
    --m_drive->m_openHandles;
    m_drive->Log("CLOSE");
  }
  PassThroughResult PassThrough(RequestBlock& block) override {
    return m_drive->Execute(m_generation, block);
  }
  bool QueryGeometry() override { return m_drive->QueryGeometry(m_generation); }

 private:
  std::shared_ptr<EmulatedDrive> m_drive;
  uint64_t m_generation;
};

class EmulatedDirectory : public platform::Directory {
 public:
  EmulatedDirectory(std::shared_ptr<EmulatedDrive> drive, uint64_t generation, std::string folder)
      : m_drive(std::move(drive)), m_generation(generation), m_folder(std::move(folder)) {}
  ~EmulatedDirectory() override {
    std::lock_guard lock(m_drive->m_lock);
    --m_drive->m_openDirectories;
  }

  bool List(std::vector<std::string>& names) override {
    std::lock_guard lock(m_drive->m_lock);
    auto* folder = Folder();
    if (!folder) return false;
    names.clear();
    for (const auto& [name, type] : folder->children) names.push_back(name);
    return true;
  }

  bool Exists(const std::string& name) override {
    std::lock_guard lock(m_drive->m_lock);
    auto* folder = Folder();
    return folder && ValidName(name) && Find(*folder, name) != folder->children.end();
  }

  platform::RenameStatus Rename(const std::string& from, const std::string& to) override {
    std::lock_guard lock(m_drive->m_lock);
    auto* folder = Folder();
    if (!folder || !ValidName(from) || !ValidName(to)) return platform::RenameStatus::kFailed;
    auto source = Find(*folder, from);
    if (source == folder->children.end()) return platform::RenameStatus::kFailed;
    if (Find(*folder, to) != folder->children.end()) return platform::RenameStatus::kTargetExists;
    if (m_drive->m_failRenames > 0) {
      --m_drive->m_failRenames;
      return platform::RenameStatus::kFailed;
    }
    source->first = to;
    m_drive->m_renames.emplace_back(from, to);
    return platform::RenameStatus::kRenamed;
  }

 private:
  using Children = std::vector<std::pair<std::string, EmulatedEntryType>>;
  static Children::iterator Find(EmulatedDrive::Entry& folder, const std::string& name) {
    return std::find_if(folder.children.begin(), folder.children.end(),
                        [&](const auto& child) { return child.first == name; });
  }
  EmulatedDrive::Entry* Folder() {  // under the drive's lock
    if (!m_drive->Attached(m_generation) || !m_drive->m_mounted) return nullptr;
    auto* entry = m_drive->FindRoot(m_folder);
    return entry && entry->type == EmulatedEntryType::kFolder ? entry : nullptr;
  }

  std::shared_ptr<EmulatedDrive> m_drive;
  uint64_t m_generation;
  std::string m_folder;
};

// ---------------------------------------------------------------------------
// EmulatedDrive

std::vector<uint8_t> EmulatedDrive::MakeInquiryData(const std::string& vendor,
                                                    const std::string& product,
                                                    const std::string& revision) {
  std::vector<uint8_t> data(36, 0);
  data[0] = 0x00;  // direct-access block device
  data[1] = 0x80;  // removable medium
  data[2] = 0x02;
  data[3] = 0x02;  // response data format
  data[4] = 31;    // additional length
  auto put = [&](const std::string& text, size_t at, size_t width) {
    std::copy_n(text.begin(), std::min(text.size(), width), data.begin() + at);
  };
  put(vendor, 8, 8);
  put(product, 16, 16);
  put(revision, 32, 4);
  return data;
}

void EmulatedDrive::SetRemovable(bool removable) {
  std::lock_guard lock(m_lock);
  m_removable = removable;
}

void EmulatedDrive::SetInquiryData(std::vector<uint8_t> data) {
  std::lock_guard lock(m_lock);
  if (data.size() > kDataLength) data.resize(kDataLength);
  m_inquiry = std::move(data);
}

void EmulatedDrive::SetCardPresent(bool present) {
  std::lock_guard lock(m_lock);
  m_cardPresent = present;
}

void EmulatedDrive::SetIdentity(const std::string& model, const std::string& firmware) {
  std::vector<uint8_t> page(32, 0);
  std::copy_n(model.begin(), std::min<size_t>(model.size(), 15), page.begin() + 1);
  const size_t length = std::min<size_t>(firmware.size(), 15);
  page[16] = uint8_t(length);
  std::copy_n(firmware.begin(), length, page.begin() + 17);
  SetPage(kPageIdentity, page);
}

void EmulatedDrive::SetPage(uint8_t page, const std::vector<uint8_t>& payload) {
  if (page == kPageSchedule || PageSize(page) != payload.size()) {
    ADD_FAILURE() << "emulated recorder: SetPage(0x" << Hex(page) << ") with " << payload.size()
                  << " bytes";
    return;
  }
  std::lock_guard lock(m_lock);
  m_pages[page] = payload;
}

void EmulatedDrive::SetScheduleKind(uint8_t kind) {
  std::lock_guard lock(m_lock);
  m_packets.clear();
  for (size_t i = 0; i < PacketCount(kind); ++i) {
    Packet packet{};
    packet[0] = kind;
    packet[1] = uint8_t(i);
    m_packets[uint8_t(i)] = packet;
  }
}

void EmulatedDrive::SetSchedulePacket(uint8_t index, const Packet& packet) {
  std::lock_guard lock(m_lock);
  m_packets[index] = packet;
}

void EmulatedDrive::ClearSchedulePackets() {
  std::lock_guard lock(m_lock);
  m_packets.clear();
}

std::vector<uint8_t> EmulatedDrive::Page(uint8_t page) const {
  std::lock_guard lock(m_lock);
  auto it = m_pages.find(page);
  return it == m_pages.end() ? std::vector<uint8_t>{} : it->second;
}

std::optional<EmulatedDrive::Packet> EmulatedDrive::SchedulePacket(uint8_t index) const {
  std::lock_guard lock(m_lock);
  auto it = m_packets.find(index);
  if (it == m_packets.end()) return std::nullopt;
  return it->second;
}

std::map<uint8_t, EmulatedDrive::Packet> EmulatedDrive::SchedulePackets() const {
  std::lock_guard lock(m_lock);
  return m_packets;
}

void EmulatedDrive::SetMounted(bool mounted) {
  std::lock_guard lock(m_lock);
  m_mounted = mounted;
}

EmulatedDrive::Entry* EmulatedDrive::FindRoot(const std::string& name) {
  auto it = std::find_if(m_root.begin(), m_root.end(),
                         [&](const Entry& entry) { return entry.name == name; });
  return it == m_root.end() ? nullptr : &*it;
}

void EmulatedDrive::AddRootEntry(const std::string& name, EmulatedEntryType type) {
  std::lock_guard lock(m_lock);
  if (Entry* entry = FindRoot(name)) {
    entry->type = type;
  } else {
    m_root.push_back({name, type, {}});
  }
}

void EmulatedDrive::RemoveRootEntry(const std::string& name) {
  std::lock_guard lock(m_lock);
  std::erase_if(m_root, [&](const Entry& entry) { return entry.name == name; });
}

void EmulatedDrive::AddFolderEntry(const std::string& folder, const std::string& name,
                                   EmulatedEntryType type) {
  std::lock_guard lock(m_lock);
  Entry* entry = FindRoot(folder);
  if (!entry) {
    m_root.push_back({folder, EmulatedEntryType::kFolder, {}});
    entry = &m_root.back();
  }
  entry->children.emplace_back(name, type);
}

std::vector<std::string> EmulatedDrive::FolderEntries(const std::string& folder) const {
  std::lock_guard lock(m_lock);
  std::vector<std::string> names;
  for (const Entry& entry : m_root) {
    if (entry.name != folder) continue;
    for (const auto& child : entry.children) names.push_back(child.first);
  }
  return names;
}

void EmulatedDrive::FailRenames(int count) {
  std::lock_guard lock(m_lock);
  m_failRenames = count;
}

std::vector<std::pair<std::string, std::string>> EmulatedDrive::Renames() const {
  std::lock_guard lock(m_lock);
  return m_renames;
}

std::vector<EmulatedCommand> EmulatedDrive::Commands() const {
  std::lock_guard lock(m_lock);
  return m_commands;
}

std::vector<std::string> EmulatedDrive::Trace(bool withOpens) const {
  std::lock_guard lock(m_lock);
  if (withOpens) return m_trace;
  std::vector<std::string> commands;
  for (const auto& c : m_commands) commands.push_back(Describe(c));
  return commands;
}

void EmulatedDrive::ClearLog() {
  std::lock_guard lock(m_lock);
  m_commands.clear();
  m_trace.clear();
  m_renames.clear();
  m_maxOpenHandles = m_openHandles;
  m_openCount = 0;
}

int EmulatedDrive::OpenHandles() const {
  std::lock_guard lock(m_lock);
  return m_openHandles;
}

int EmulatedDrive::MaxOpenHandles() const {
  std::lock_guard lock(m_lock);
  return m_maxOpenHandles;
}

int EmulatedDrive::OpenCount() const {
  std::lock_guard lock(m_lock);
  return m_openCount;
}

int EmulatedDrive::OpenDirectories() const {
  std::lock_guard lock(m_lock);
  return m_openDirectories;
}

std::vector<std::string> EmulatedDrive::ProtocolErrors() const {
  std::lock_guard lock(m_lock);
  return m_protocolErrors;
}

std::vector<std::string> EmulatedDrive::TakeProtocolErrors() {
  std::lock_guard lock(m_lock);
  return std::exchange(m_protocolErrors, {});
}

void EmulatedDrive::AddFault(const EmulatedFault& fault) {
  std::lock_guard lock(m_lock);
  m_faults.push_back({fault});
}

void EmulatedDrive::ClearFaults() {
  std::lock_guard lock(m_lock);
  m_faults.clear();
  m_failOpens = 0;
  m_failRenames = 0;
}

void EmulatedDrive::FailOpens(int count) {
  std::lock_guard lock(m_lock);
  m_failOpens = count;
}

void EmulatedDrive::SetLatency(std::chrono::microseconds latency) {
  std::lock_guard lock(m_lock);
  m_latency = latency;
}

void EmulatedDrive::SetCommandHook(std::function<void(const EmulatedCommand&)> hook) {
  std::lock_guard lock(m_lock);
  m_hook = std::move(hook);
}

char EmulatedDrive::letter() const {
  std::lock_guard lock(m_lock);
  return m_letter;
}

bool EmulatedDrive::Attached(uint64_t generation) const {
  return m_letter != 0 && m_generation == generation;
}

void EmulatedDrive::Detach() {
  m_letter = 0;
  ++m_generation;
}

void EmulatedDrive::Log(const std::string& entry) { m_trace.push_back(entry); }

void EmulatedDrive::ProtocolError(const std::string& what) {
  std::string text = std::string("drive ") + (m_letter ? m_letter : '?') + ": " + what;
  std::fprintf(stderr, "emulated recorder: PROTOCOL ERROR: %s\n", text.c_str());
  m_protocolErrors.push_back(std::move(text));
}

const EmulatedFault* EmulatedDrive::TakeFault(const EmulatedCommand& command) {
  for (auto& armed : m_faults) {
    if (!Matches(armed.fault, command)) continue;
    if (armed.seen++ < armed.fault.skip) continue;
    if (armed.fault.times >= 0 && armed.fired >= armed.fault.times) continue;
    ++armed.fired;
    return &armed.fault;
  }
  return nullptr;
}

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
  {
    std::lock_guard lock(m_lock);
    if (!Attached(generation)) return {};
    const auto errors = CheckBlock(block, command);
    m_commands.push_back(command);
    m_trace.push_back(Describe(command));
    if (!errors.empty()) {
      for (const auto& error : errors) ProtocolError(Describe(command) + ": " + error);
      return {};
    }
    if (const EmulatedFault* armed = TakeFault(command)) fault = *armed;
    if (fault && fault->action == EmulatedFault::Action::kRemove) Detach();
  }
  BeforeAnswer(command);
  std::lock_guard lock(m_lock);
  PassThroughResult result;
  if (!Attached(generation)) return result;  // unplugged while it ran
  Answer(command, fault ? &*fault : nullptr, block, result);
  return result;
}

void EmulatedDrive::Answer(const EmulatedCommand& command, const EmulatedFault* fault,
                           RequestBlock& block, PassThroughResult& result) {
  using Action = EmulatedFault::Action;
  const std::optional<Action> action = fault ? std::optional(fault->action) : std::nullopt;
  if (action == Action::kCallFails) return;
  result.called = true;
  if (action == Action::kTransportError) return;
  result.transportOk = true;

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
      }
      // Mode parameter header (no block descriptor), then the page header.
      data[0] = uint8_t(payload.size() + 5);
      data[4] = command.page;
      data[5] = uint8_t(payload.size());
      std::copy(payload.begin(), payload.end(), data + 6);
      return finish(uint32_t(payload.size() + 6));
    }
    case EmulatedCommandKind::kModeSelect: {
      const bool applies = !check && action != Action::kShortTransfer;
      if (command.page == kPageSchedule) {
        if (m_packets.empty()) return illegalRequest();  // not a recorder's pages
        if (applies) {
          Packet packet;
          std::copy_n(command.parameters.begin(), kPacketSize, packet.begin());
          m_packets[packet[1]] = packet;
        }
      } else {
        auto it = m_pages.find(command.page);
        if (it == m_pages.end()) return illegalRequest();
        if (applies) it->second = command.parameters;
      }
      return finish(kDataLength);
    }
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
    if (const EmulatedFault* fault = TakeFault(command)) {
      if (fault->action == EmulatedFault::Action::kRemove) Detach();
      return false;  // every fault makes the query fail
    }
  }
  BeforeAnswer(command);
  std::lock_guard lock(m_lock);
  return Attached(generation) && m_cardPresent;
}

// ---------------------------------------------------------------------------
// EmulatedStorage

EmulatedStorage::~EmulatedStorage() {
  for (const auto& error : TakeProtocolErrors()) {
    ADD_FAILURE() << "emulated recorder: unclaimed protocol error: " << error;
  }
}

void EmulatedStorage::AttachLocked(char letter, std::shared_ptr<EmulatedDrive> drive) {
  if (auto it = m_letters.find(letter); it != m_letters.end() && it->second != drive) {
    std::lock_guard driveLock(it->second->m_lock);
    if (it->second->m_letter == letter) it->second->Detach();
  }
  {
    std::lock_guard driveLock(drive->m_lock);
    if (drive->m_letter != 0 && drive->m_letter != letter) {
      m_letters.erase(drive->m_letter);
      drive->Detach();
    }
    if (drive->m_letter != letter) {
      drive->m_letter = letter;
      ++drive->m_generation;
    }
  }
  m_letters[letter] = std::move(drive);
}

EmulatedDrive& EmulatedStorage::AddRecorder(char letter) {
  auto drive = std::make_shared<EmulatedDrive>();
  drive->SetInquiryData(EmulatedDrive::MakeInquiryData("TOLVI", "DVR             ", "0100"));
  drive->SetIdentity("TM-5073", "1.00");
  drive->SetPage(EmulatedDrive::kPageClock, std::vector<uint8_t>(12, 0));
  drive->SetPage(EmulatedDrive::kPageSettings, std::vector<uint8_t>(48, 0));
  drive->SetScheduleKind(2);
  drive->AddRootEntry("TOLVI", EmulatedEntryType::kFolder);
  std::lock_guard lock(m_lock);
  m_all.push_back(drive);
  AttachLocked(letter, drive);
  return *drive;
}

EmulatedDrive& EmulatedStorage::AddDrive(char letter, bool removable) {
  auto drive = std::make_shared<EmulatedDrive>();
  drive->SetInquiryData(EmulatedDrive::MakeInquiryData("GENERIC", "USB DISK", "1.00"));
  drive->SetRemovable(removable);
  std::lock_guard lock(m_lock);
  m_all.push_back(drive);
  AttachLocked(letter, drive);
  return *drive;
}

void EmulatedStorage::Remove(char letter) {
  std::lock_guard lock(m_lock);
  auto it = m_letters.find(letter);
  if (it == m_letters.end()) return;
  {
    std::lock_guard driveLock(it->second->m_lock);
    if (it->second->m_letter == letter) it->second->Detach();
  }
  m_letters.erase(it);
}

void EmulatedStorage::Plug(char letter, EmulatedDrive& drive) {
  std::lock_guard lock(m_lock);
  for (const auto& owned : m_all) {
    if (owned.get() == &drive) return AttachLocked(letter, owned);
  }
  ADD_FAILURE() << "emulated recorder: Plug of a drive this storage did not make";
}

std::shared_ptr<EmulatedDrive> EmulatedStorage::Attached(char letter) const {
  std::lock_guard lock(m_lock);
  auto it = m_letters.find(letter);
  if (it == m_letters.end()) return nullptr;
  // A drive that removed itself mid-command (a kRemove fault) still sits in
  // the map until the next Remove or Plug; it no longer answers to the letter.
  return it->second->letter() == letter ? it->second : nullptr;
}

EmulatedDrive* EmulatedStorage::Drive(char letter) { return Attached(letter).get(); }

int EmulatedStorage::OpenHandles() const {
  std::lock_guard lock(m_lock);
  int open = 0;
  for (const auto& drive : m_all) open += drive->OpenHandles();
  return open;
}

std::vector<std::string> EmulatedStorage::ProtocolErrors() const {
  std::lock_guard lock(m_lock);
  std::vector<std::string> errors;
  for (const auto& drive : m_all) {
    for (auto& error : drive->ProtocolErrors()) errors.push_back(std::move(error));
  }
  return errors;
}

std::vector<std::string> EmulatedStorage::TakeProtocolErrors() {
  std::lock_guard lock(m_lock);
  std::vector<std::string> errors;
  for (const auto& drive : m_all) {
    for (auto& error : drive->TakeProtocolErrors()) errors.push_back(std::move(error));
  }
  return errors;
}

int EmulatedStorage::RefreshCount() const {
  std::lock_guard lock(m_lock);
  return m_refreshCount;
}

void EmulatedStorage::Refresh() {
  std::lock_guard lock(m_lock);
  ++m_refreshCount;
}

bool EmulatedStorage::IsRemovable(char letter) {
  auto drive = Attached(letter);
  if (!drive) return false;
  std::lock_guard lock(drive->m_lock);
  return drive->m_removable;
}

std::unique_ptr<platform::Volume> EmulatedStorage::OpenVolume(char letter) {
  auto drive = Attached(letter);
  if (!drive) return nullptr;
  std::lock_guard lock(drive->m_lock);
  if (drive->m_letter != letter) return nullptr;
  if (drive->m_failOpens > 0) {
    --drive->m_failOpens;
    drive->Log("OPEN FAILED");
    return nullptr;
  }
  ++drive->m_openCount;
  drive->m_maxOpenHandles = std::max(drive->m_maxOpenHandles, ++drive->m_openHandles);
  drive->Log("OPEN");
  return std::make_unique<EmulatedVolume>(drive, drive->m_generation);
}

bool EmulatedStorage::RootEntryExists(char letter, const std::string& name) {
  auto drive = Attached(letter);
  if (!drive || !ValidName(name)) return false;
  std::lock_guard lock(drive->m_lock);
  return drive->m_letter == letter && drive->m_mounted && drive->FindRoot(name) != nullptr;
}

std::unique_ptr<platform::Directory> EmulatedStorage::OpenRootFolder(char letter,
                                                                     const std::string& name) {
  auto drive = Attached(letter);
  if (!drive || !ValidName(name)) return nullptr;
  std::lock_guard lock(drive->m_lock);
  if (drive->m_letter != letter || !drive->m_mounted) return nullptr;
  const EmulatedDrive::Entry* entry = drive->FindRoot(name);
  if (!entry || entry->type != EmulatedEntryType::kFolder) return nullptr;  // links not followed
  ++drive->m_openDirectories;
  return std::make_unique<EmulatedDirectory>(drive, drive->m_generation, name);
}

}  // namespace test_support
