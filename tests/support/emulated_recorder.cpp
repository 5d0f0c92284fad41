// The emulated recorder: configuration, observation and the drive map.

#include "tests/support/emulated_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace test_support {
namespace {

constexpr size_t kInquiryMax = 63;  // the data buffer of the request block

// The number of schedule packets SetScheduleKind creates: kinds 2, 3 and 4 get 1, 3 and 8 packets,
// and any other kind gets none.
size_t PacketCount(uint8_t kind) {
  switch (kind) {
    case 2: return 1;
    case 3: return 3;
    case 4: return 8;
    default: return 0;
  }
}

}  // namespace

// Builds a 36-byte inquiry reply: the header bytes, then vendor, product and revision copied into
// fixed-width fields at offsets 8, 16 and 32.
std::vector<uint8_t> EmulatedDrive::MakeInquiryData(const std::string& vendor,
                                                    const std::string& product,
                                                    const std::string& revision) {
  std::vector<uint8_t> data(36, 0);
  data[0] = 0x00;  // direct-access block device
  data[1] = 0x80;  // removable medium
  data[2] = 0x02;
  data[3] = 0x02;  // response data format
  data[4] = 31;    // additional length
  // Copies at most width characters and leaves the rest zero, so longer text is cut and shorter
  // text is not padded with blanks.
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
  // Longer data is cut to kInquiryMax bytes; shorter data is kept as given.
  if (data.size() > kInquiryMax) data.resize(kInquiryMax);
  m_inquiry = std::move(data);
}

void EmulatedDrive::SetCardPresent(bool present) {
  std::lock_guard lock(m_lock);
  m_cardPresent = present;
}

// The identity page is 32 zeroed bytes. The model text goes from byte 1, at most 15 characters.
// The firmware length goes in byte 16 and the firmware text from byte 17, at most 15 characters.
// The page is stored through SetPage, so its size check applies.
void EmulatedDrive::SetIdentity(const std::string& model, const std::string& firmware) {
  std::vector<uint8_t> page(32, 0);
  std::copy_n(model.begin(), std::min<size_t>(model.size(), 15), page.begin() + 1);
  const size_t length = std::min<size_t>(firmware.size(), 15);
  page[16] = uint8_t(length);
  std::copy_n(firmware.begin(), length, page.begin() + 17);
  SetPage(kPageIdentity, page);
}

void EmulatedDrive::SetPage(uint8_t page, const std::vector<uint8_t>& payload) {
  // The schedule page cannot be set this way, because schedule data lives in the packets. A
  // payload whose size differs from PageSize is reported as a test failure and nothing is stored.
  if (page == kPageSchedule || PageSize(page) != payload.size()) {
    ADD_FAILURE() << "emulated recorder: SetPage(" << int(page) << ") with " << payload.size()
                  << " bytes";
    return;
  }
  std::lock_guard lock(m_lock);
  m_pages[page] = payload;
  // Storing the clock page also records the current test-clock time in m_clockSet.
  if (page == kPageClock) m_clockSet = Now();
}

TestClock::TimePoint EmulatedDrive::Now() const {
  // Without an attached clock, this gives a default-constructed time point.
  return m_clock != nullptr ? m_clock->Now() : TestClock::TimePoint{};
}

// Replaces all packets with PacketCount(kind) blank ones, whose byte 0 is the kind and byte 1 the
// index; kind 3, for example, gives packets 0, 1 and 2.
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

// Adds or replaces one packet, without checking the index against the kind's packet count.
void EmulatedDrive::SetSchedulePacket(uint8_t index, const Packet& packet) {
  std::lock_guard lock(m_lock);
  m_packets[index] = packet;
}

void EmulatedDrive::ClearSchedulePackets() {
  std::lock_guard lock(m_lock);
  m_packets.clear();
}

// Returns a copy; a page never set gives an empty vector.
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

std::vector<EmulatedCommand> EmulatedDrive::Commands() const {
  std::lock_guard lock(m_lock);
  return m_commands;
}

// With withOpens the whole trace is returned; otherwise there is one described line per recorded
// command.
std::vector<std::string> EmulatedDrive::Trace(bool withOpens) const {
  std::lock_guard lock(m_lock);
  if (withOpens) return m_trace;
  std::vector<std::string> commands;
  for (const auto& c : m_commands) commands.push_back(Describe(c));
  return commands;
}

// Starts a fresh observation window. The maximum restarts from the handles open now, not from
// zero, so handles still open stay counted.
void EmulatedDrive::ClearLog() {
  std::lock_guard lock(m_lock);
  m_commands.clear();
  m_trace.clear();
  m_renames.clear();
  m_maxOpenHandles = m_openHandles;
  m_openCount = 0;
  m_openAccesses.clear();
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

std::vector<platform::VolumeAccess> EmulatedDrive::OpenAccesses() const {
  std::lock_guard lock(m_lock);
  return m_openAccesses;
}

int EmulatedDrive::OpenDirectories() const {
  std::lock_guard lock(m_lock);
  return m_openDirectories;
}

std::vector<std::string> EmulatedDrive::ProtocolErrors() const {
  std::lock_guard lock(m_lock);
  return m_protocolErrors;
}

// Hands over the errors and leaves the list empty, so each error is claimed only once.
std::vector<std::string> EmulatedDrive::TakeProtocolErrors() {
  std::lock_guard lock(m_lock);
  return std::exchange(m_protocolErrors, {});
}

void EmulatedDrive::AddFault(const EmulatedFault& fault) {
  std::lock_guard lock(m_lock);
  m_faults.push_back(ArmedFault{fault, 0, 0, std::nullopt});
}

// Also resets what faults leave behind: the stopped-answering flag and the pending open and rename
// failure counts.
void EmulatedDrive::ClearFaults() {
  std::lock_guard lock(m_lock);
  m_faults.clear();
  m_stoppedAnswering = false;
  m_failOpens = 0;
  m_failRenames = 0;
}

// Sets the number of pending open failures, replacing any earlier count rather than adding to it.
void EmulatedDrive::FailOpens(int count) {
  std::lock_guard lock(m_lock);
  m_failOpens = count;
}

void EmulatedDrive::SetLatency(std::chrono::microseconds latency) {
  std::lock_guard lock(m_lock);
  m_latency = latency;
}

// Replaces any earlier hook; CommandGate installs its own here and clears it with an empty
// function.
void EmulatedDrive::SetCommandHook(std::function<void(const EmulatedCommand&)> hook) {
  std::lock_guard lock(m_lock);
  m_hook = std::move(hook);
}

char EmulatedDrive::letter() const {
  std::lock_guard lock(m_lock);
  return m_letter;
}

// True only while the drive has a letter and its generation still equals the one given, so any
// detach or change of letter makes older generation values stale.
bool EmulatedDrive::Attached(uint64_t generation) const {
  return m_letter != 0 && m_generation == generation;
}

// Callers in this file hold m_lock. Raising the generation makes every earlier generation value
// fail Attached.
void EmulatedDrive::Detach() {
  m_letter = 0;
  ++m_generation;
}

void EmulatedDrive::Log(const std::string& entry) { m_trace.push_back(entry); }

void EmulatedDrive::ProtocolError(const std::string& what) {
  // Prefixes the drive letter, or '?' once detached. The text is printed at once and kept until it
  // is claimed.
  std::string text = std::string("drive ") + (m_letter ? m_letter : '?') + ": " + what;
  std::fprintf(stderr, "emulated recorder: PROTOCOL ERROR: %s\n", text.c_str());
  m_protocolErrors.push_back(std::move(text));
}

// Protocol errors no test claimed are reported as failures when the storage is destroyed.
EmulatedStorage::~EmulatedStorage() {
  for (const auto& error : TakeProtocolErrors()) {
    ADD_FAILURE() << "emulated recorder: unclaimed protocol error: " << error;
  }
}

// Runs with the storage lock held. Any other drive at the letter is detached, and this drive
// leaves its old letter. Its generation rises only when its letter actually changes, so plugging
// it again at the same letter keeps earlier generations valid.
void EmulatedStorage::AttachLocked(char letter, std::shared_ptr<EmulatedDrive> drive) {
  // The previous drive is detached only if it still answers to this letter; a drive that has
  // already moved on is left alone.
  if (auto it = m_letters.find(letter); it != m_letters.end() && it->second != drive) {
    std::lock_guard driveLock(it->second->m_lock);
    if (it->second->m_letter == letter) it->second->Detach();
  }
  {
    std::lock_guard driveLock(drive->m_lock);
    // A drive moving to a new letter frees its old one first: moving from E to F erases E's entry.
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

// A recorder gets TOLVI inquiry data, a TM-5073 identity with firmware 1.00, zeroed clock and
// settings pages, the single packet of kind 2 and a TOLVI root folder. It is then attached at
// letter. The 12 and 48 byte pages must match PageSize, or SetPage fails the test.
EmulatedDrive& EmulatedStorage::AddRecorder(char letter) {
  auto drive = std::make_shared<EmulatedDrive>();
  drive->m_clock = &m_clock;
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

// A plain drive gets only generic inquiry data and the removable flag, with no pages, packets or
// entries.
EmulatedDrive& EmulatedStorage::AddDrive(char letter, bool removable) {
  auto drive = std::make_shared<EmulatedDrive>();
  drive->m_clock = &m_clock;
  drive->SetInquiryData(EmulatedDrive::MakeInquiryData("GENERIC", "USB DISK", "1.00"));
  drive->SetRemovable(removable);
  std::lock_guard lock(m_lock);
  m_all.push_back(drive);
  AttachLocked(letter, drive);
  return *drive;
}

// An unknown letter is ignored. The drive stays in m_all, so Plug can attach it again later.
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
    // Only drives this storage made can be plugged, and the owning pointer from m_all is the one
    // attached.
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

// m_all still owns the drive, so the raw pointer outlives the shared pointer returned by Attached.
EmulatedDrive* EmulatedStorage::Drive(char letter) { return Attached(letter).get(); }

int EmulatedStorage::OpenHandles() const {
  std::lock_guard lock(m_lock);
  int open = 0;
  // Sums over every drive ever made, detached ones included.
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
  // Collects and clears the errors of every drive, attached or not.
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
  // A letter with no attached drive counts as not removable.
  if (!drive) return false;
  std::lock_guard lock(drive->m_lock);
  return drive->m_removable;
}

// Builds a check-condition fault for commands of kind on page, with fixed sense values; skip and
// times are passed through unchanged.
EmulatedFault NotReadyFault(EmulatedCommandKind kind, uint8_t page, int skip, int times) {
  EmulatedFault fault;
  fault.action = EmulatedFault::Action::kCheckCondition;
  fault.kind = kind;
  fault.page = page;
  fault.senseKey = 0x02;
  fault.asc = 0x04;
  fault.ascq = 0x00;
  fault.skip = skip;
  fault.times = times;
  return fault;
}

EmulatedFault BecomingReadyFault(EmulatedCommandKind kind, uint8_t page, int skip, int times) {
  EmulatedFault fault = NotReadyFault(kind, page, skip, times);
  // Same as NotReadyFault except for the ascq value.
  fault.ascq = 0x01;
  return fault;
}

// Unlike the check-condition builders, page is optional here.
EmulatedFault TimedOutFault(EmulatedCommandKind kind, std::optional<uint8_t> page, int skip,
                            int times) {
  EmulatedFault fault;
  fault.action = EmulatedFault::Action::kTimedOut;
  fault.kind = kind;
  fault.page = page;
  fault.skip = skip;
  fault.times = times;
  return fault;
}

// The hook runs on the thread issuing the command. The first matching command while armed disarms
// the gate, marks it held and blocks until Open; later commands pass straight through. The hook
// keeps the state through a shared pointer, so the state stays valid even if the gate is destroyed
// first.
CommandGate::CommandGate(EmulatedDrive& drive, Match match)
    : m_drive(drive), m_state(std::make_shared<State>()) {
  m_state->match = std::move(match);
  m_drive.SetCommandHook([state = m_state](const EmulatedCommand& command) {
    std::unique_lock lock(state->lock);
    if (!state->armed || !state->match(command)) return;
    state->armed = false;
    state->held = true;
    // wait releases state->lock while blocked, so Held and Open can take it in the meantime.
    state->opened.wait(lock, [&] { return state->open; });
    state->held = false;
  });
}

// Opens first, so that a held command is released before the hook is removed.
CommandGate::~CommandGate() {
  Open();
  m_drive.SetCommandHook({});
}

bool CommandGate::Held() const {
  std::lock_guard lock(m_state->lock);
  return m_state->held;
}

// The flag is set under the lock before notifying, so a waiter cannot miss it; once open, the gate
// stays open.
void CommandGate::Open() {
  {
    std::lock_guard lock(m_state->lock);
    m_state->open = true;
  }
  m_state->opened.notify_all();
}

// Matches mode-select commands for the given page only.
CommandGate::Match SelectOf(uint8_t page) {
  return [page](const EmulatedCommand& command) {
    return command.kind == EmulatedCommandKind::kModeSelect && command.page == page;
  };
}

}  // namespace test_support
