#include "recorder/dvr_interface.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <thread>
#include <vector>

#include "recorder/clock_helpers.h"
#include "recorder/scsi_exchange.h"

bool HasDataFiles(platform::Storage& storage, uint8_t letter) {
  for (const char* name : kDataFileNames) {
    if (!storage.RootEntryExists(static_cast<char>(letter), name)) return false;
  }
  return true;
}

// --- DriveTable -------------------------------------------------------------

uint8_t DriveTable::Count() const {
  std::lock_guard<std::recursive_mutex> guard(tableLock);
  return static_cast<uint8_t>(entries.size());
}

bool DriveTable::Contains(uint8_t letter) const {
  return Find(letter).letter != 0;
}

void DriveTable::Add(uint8_t letter) {
  auto entry = std::make_unique<DriveEntry>();
  entry->letter = letter;
  entry->kind = HasDataFiles(m_storage, letter) ? DRIVE_WITH_DATA_FILES : DRIVE_WITHOUT_DATA_FILES;
  std::lock_guard<std::recursive_mutex> guard(tableLock);
  entries.insert(std::move(entry));
}

void DriveTable::Remove(uint8_t letter) {
  std::lock_guard<std::recursive_mutex> guard(tableLock);
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if ((*it)->letter == letter) {
      entries.erase(it);
      return;
    }
  }
}

DriveEntry DriveTable::At(size_t i) const {
  std::lock_guard<std::recursive_mutex> guard(tableLock);
  if (i >= entries.size()) return {};
  auto it = entries.begin();
  std::advance(it, i);
  return **it;
}

DriveEntry DriveTable::Find(uint8_t letter) const {
  std::lock_guard<std::recursive_mutex> guard(tableLock);
  for (const auto& entry : entries) {
    if (entry->letter == letter) return *entry;
  }
  return {};
}

size_t DriveTable::CountOfKind(int32_t kind) const {
  std::lock_guard<std::recursive_mutex> guard(tableLock);
  size_t count = 0;
  for (const auto& entry : entries) count += entry->kind == kind;
  return count;
}

void DriveTable::Clear() {
  std::lock_guard<std::recursive_mutex> guard(tableLock);
  entries.clear();
}

// --- dvr_interface ----------------------------------------------------------

dvr_interface::dvr_interface(platform::Storage& storage)
    : m_storage(storage),
      driveTable(std::make_unique<DriveTable>(storage)),
      m_pause([](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }) {}

dvr_interface::~dvr_interface() {
  EndThreadBeforeDestruction();  // before the table its handler uses
  driveTable->Clear();
}

void dvr_interface::ScanDrives() {
  m_storage.Refresh();
  // The known letters first: one found gone then no longer counts against a
  // recorder that arrives now.
  RecheckKnownDrives();
  for (uint8_t letter = 'D'; letter <= 'Z'; ++letter) {
    if (!driveTable->Contains(letter)) Notify(MSG_DRIVE_ARRIVED, MessagePayload::Letter(letter));
  }
}

void dvr_interface::RecheckDrives() {
  m_storage.Refresh();
  RecheckKnownDrives();
}

void dvr_interface::RecheckKnownDrives() {
  const uint8_t n = driveTable->Count();
  std::vector<uint8_t> letters;
  for (uint8_t i = 0; i < n; ++i) letters.push_back(driveTable->At(i).letter);
  for (uint8_t letter : letters) Notify(MSG_DRIVE_REMOVED, MessagePayload::Letter(letter));
}

namespace {

// A read that fails is tried again: one unread part is a hole that must not
// pass for the recorder's state, and most failures do not last.
constexpr int kReadAttempts = 3;

// A recorder that says it is becoming ready gets the time it asks for:
// attempts back to back would all fall within its start. It is asked again
// after a pause, and such an answer uses up none of the part's attempts,
// until one request has paused kReadyWaitLimit in all.
constexpr std::chrono::milliseconds kReadyPause{250};
constexpr std::chrono::milliseconds kReadyWaitLimit{2000};

class ReadyWait {
 public:
  explicit ReadyWait(const PauseFunction& pause) : m_pause(pause) {}
  // Pauses before the next attempt; false, at once, when the request's time
  // is used up.
  bool Pause() {
    if (m_paused + kReadyPause > kReadyWaitLimit) return false;
    m_paused += kReadyPause;
    m_pause(kReadyPause);
    return true;
  }

 private:
  const PauseFunction& m_pause;
  std::chrono::milliseconds m_paused{0};
};

using PartRead = CommandResult (*)(platform::Storage&, DeviceRecord&);

// The packet asked for, by index and, when the request names one, by kind.
// A reply of another packet is not a read of this one: the record keeps what
// it held, so that no other packet's slots pass for this one's.
CommandResult ReadAskedPacket(platform::Storage& storage, DeviceRecord& record) {
  const SchedulePacket asked = record.schedulePacket;
  const CommandResult read = ReadSchedulePacket(storage, record);
  if (read && record.schedulePacket[1] == asked[1] &&
      (asked[0] == 0 || record.schedulePacket[0] == asked[0])) {
    return read;
  }
  record.schedulePacket = asked;
  record.partsRead &= static_cast<uint8_t>(~PART_SCHEDULE_PACKET);
  return read ? CommandOutcome::kFailed : read;
}

// Reads each part in turn; false as soon as a command timed out. A recorder
// that stopped answering is asked for nothing more: every further attempt
// and part would wait out another full time-out.
template <size_t N>
bool ReadParts(platform::Storage& storage, DeviceRecord& record, const PartRead (&reads)[N],
               const PauseFunction& pause) {
  ReadyWait ready(pause);
  for (PartRead read : reads) {
    for (int failures = 0; failures < kReadAttempts;) {
      const CommandResult result = read(storage, record);
      if (result) break;
      if (result.outcome() == CommandOutcome::kTimedOut) return false;
      if (result.outcome() == CommandOutcome::kBecomingReady && ready.Pause()) continue;
      ++failures;
    }
  }
  return true;
}

constexpr PartRead kFullRead[] = {ReadIdentity, ReadClock, ReadSettings, ReadAskedPacket};
constexpr PartRead kPacketRead[] = {ReadClock, ReadAskedPacket};
constexpr PartRead kIdentityRead[] = {ReadIdentity};

// How far a clock read back may lie from the time written moved on by the
// time since: the recorder counts whole seconds, the written time was cut to
// a whole second, and the recorder set it a moment before the write's answer.
constexpr std::chrono::seconds kClockTolerance{2};

// Syncs whose clock write waits for its re-read; far more than can be queued.
constexpr size_t kClockWritesKept = 16;

// What a write failure and a re-read carry: the drive, the sync's tag and
// the connection it was meant for.
DeviceRecord TaggedRecord(const DeviceRecord& request) {
  DeviceRecord record = MakeClearedRecord(request.driveLetter);
  record.syncTag = request.syncTag;
  record.connection = request.connection;
  return record;
}

bool SameIdentity(const uint8_t* a, const uint8_t* b) {
  return std::equal(a, a + kIdentitySize, b);
}

}  // namespace

void dvr_interface::ReadAll(uint8_t letter, uint8_t syncTag) {
  DeviceRecord record = MakeClearedRecord(letter);
  record.syncTag = syncTag;
  record.connection = ConnectionOf(letter);
  const auto from = std::chrono::steady_clock::now();
  if (!ReadParts(m_storage, record, kFullRead, m_pause)) return StoppedAnswering(letter);
  const auto to = std::chrono::steady_clock::now();
  if ((record.partsRead & PART_IDENTITY) && IdentityChanged(letter, record)) {
    // Another recorder answers under the drive: what was read is not the
    // connection's, and the sync that asked for it wrote to the wrong one.
    return Reconnect(letter);
  }
  if (!ClockKept(record, from, to)) record.notKept |= PART_CLOCK;
  Notify(MSG_DATA_READY, MessagePayload::Record(record));
}

void dvr_interface::RememberClock(const DeviceRecord& written) {
  if (written.syncTag == 0) return;
  if (m_clockWrites.size() == kClockWritesKept) m_clockWrites.erase(m_clockWrites.begin());
  m_clockWrites.push_back({written.driveLetter, written.syncTag,
                           static_cast<uint32_t>(written.clock), std::chrono::steady_clock::now()});
}

bool dvr_interface::ClockKept(const DeviceRecord& read, std::chrono::steady_clock::time_point from,
                              std::chrono::steady_clock::time_point to) {
  if (read.syncTag == 0) return true;  // no sync's re-read
  const auto write =
      std::find_if(m_clockWrites.begin(), m_clockWrites.end(), [&](const ClockWrite& w) {
        return w.letter == read.driveLetter && w.syncTag == read.syncTag;
      });
  if (write == m_clockWrites.end()) return true;  // the sync wrote no clock
  const ClockWrite written = *write;
  m_clockWrites.erase(write);
  // Not read back at all is the bridge's to tell.
  if (!(read.partsRead & PART_CLOCK)) return true;
  // The clock was read somewhere between `from` and `to`.
  using Seconds = std::chrono::duration<double>;
  const double earliest = written.written + Seconds(from - written.at).count() -
                          Seconds(kClockTolerance).count();
  const double latest =
      written.written + Seconds(to - written.at).count() + Seconds(kClockTolerance).count();
  const double clock = static_cast<double>(read.clock);
  return clock >= earliest && clock <= latest;
}

void dvr_interface::ReadNextPacket(const DeviceRecord& request) {
  DeviceRecord copy = request;
  if (!ReadParts(m_storage, copy, kPacketRead, m_pause)) {
    return StoppedAnswering(request.driveLetter);
  }
  copy.SetPacketIndex(request.PacketIndex());
  Notify(MSG_DATA_READY, MessagePayload::Record(copy));
}

void dvr_interface::ReportWrite(CommandResult written, const DeviceRecord& request, uint8_t part,
                                bool reread) {
  if (written.outcome() == CommandOutcome::kTimedOut) return StoppedAnswering(request.driveLetter);
  DeviceRecord tagged = TaggedRecord(request);
  if (!written) {
    DeviceRecord failed = tagged;
    failed.writePart = part;
    failed.SetPacketIndex(request.PacketIndex());
    Notify(MSG_WRITE_FAILED, MessagePayload::Record(failed));
  }
  if (reread && !request.moreWrites) Notify(MSG_READ_ALL, MessagePayload::Record(tagged));
}

bool dvr_interface::IdentityChanged(uint8_t letter, const DeviceRecord& read) {
  const auto known = m_identities.find(letter);
  if (known == m_identities.end()) {
    std::copy_n(read.identity, kIdentitySize, m_identities[letter].begin());
    return false;
  }
  return !SameIdentity(known->second.data(), read.identity);
}

bool dvr_interface::ReconnectIfReplaced(uint8_t letter) {
  // Only a connection has written, or may write, the recorder's data.
  if (m_connections.count(letter) == 0) return false;
  DeviceRecord record = MakeClearedRecord(letter);
  if (!ReadParts(m_storage, record, kIdentityRead, m_pause)) {
    StoppedAnswering(letter);
    return true;
  }
  // An identity that cannot be read cannot be told from another one.
  if ((record.partsRead & PART_IDENTITY) && !IdentityChanged(letter, record)) return false;
  Reconnect(letter);
  return true;
}

bool dvr_interface::SameRecorderBeforeWrite(uint8_t letter, const DeviceRecord& request) {
  // A drive with no connection has no recorder whose data may go to it.
  if (ConnectionOf(letter) == 0) return false;
  const auto checked = m_checkedSync.find(letter);
  if (checked != m_checkedSync.end() && checked->second == request.syncTag) return true;
  // A connection that never read an identity cannot tell its recorder from
  // another one.
  if (m_identities.count(letter) == 0) {
    Reconnect(letter);
    return false;
  }
  if (ReconnectIfReplaced(letter)) return false;
  m_checkedSync[letter] = request.syncTag;
  return true;
}

void dvr_interface::Reconnect(uint8_t letter) {
  RemoveDrive(letter);
  Arrive(letter);
}

uint16_t dvr_interface::ConnectionOf(uint8_t letter) const {
  const auto connection = m_connections.find(letter);
  return connection != m_connections.end() ? connection->second : 0;
}

void dvr_interface::ForgetRecorder(uint8_t letter) {
  m_connections.erase(letter);
  m_identities.erase(letter);
  m_checkedSync.erase(letter);
  std::erase_if(m_clockWrites, [letter](const ClockWrite& w) { return w.letter == letter; });
}

void dvr_interface::RemoveDrive(uint8_t letter) {
  const int32_t kind = driveTable->Find(letter).kind;
  driveTable->Remove(letter);
  ForgetRecorder(letter);
  m_lost.insert(letter);  // what is still queued for it finds nobody to tell
  if (kind == DRIVE_WITHOUT_DATA_FILES) Notify(MSG_DISCONNECTED, MessagePayload::Letter(letter));
}

void dvr_interface::StoppedAnswering(uint8_t letter) {
  if (letter == 0) return;  // without a drive no volume opens: no command went out
  m_unanswering.insert(letter);
  RemoveDrive(letter);
}

void dvr_interface::MediumMissing(uint8_t letter) {
  if (m_lost.count(letter) != 0) return;
  if (driveTable->Contains(letter) && !IsRecorderDrive(m_storage, letter)) {
    RemoveDrive(letter);
    return;
  }
  if (letter != 0) m_lost.insert(letter);
  Notify(MSG_NO_SD_CARD, MessagePayload::Letter(letter));
}

void dvr_interface::Arrive(uint8_t letter) {
  driveTable->Add(letter);
  m_lost.erase(letter);
  m_unanswering.erase(letter);
  if (driveTable->Find(letter).kind == DRIVE_WITHOUT_DATA_FILES &&
      driveTable->CountOfKind(DRIVE_WITHOUT_DATA_FILES) == 1) {
    Notify(MSG_CONNECT, MessagePayload::Letter(letter));
  }
}

void dvr_interface::Handle(ModuleMessage& message) {
  const uint8_t letter = message.payload.DriveLetter();
  DeviceRecord* record = message.payload.GetRecord();
  // What was queued for a recorder that stopped answering goes unsent: only
  // its arrival asks it again.
  if (m_unanswering.count(letter) != 0 && message.id != MSG_DRIVE_ARRIVED) return;

  switch (message.id) {
    case MSG_DRIVE_ARRIVED:
      if (!IsRecorderDrive(m_storage, letter) || driveTable->Contains(letter)) return;
      Arrive(letter);
      return;

    case MSG_DRIVE_REMOVED:
      if (!driveTable->Contains(letter)) return;
      // A drive that still answers as a recorder was not removed, unless
      // another recorder now answers in its place.
      if (IsRecorderDrive(m_storage, letter)) {
        ReconnectIfReplaced(letter);
        return;
      }
      RemoveDrive(letter);
      return;

    case MSG_CONNECT:
      if (IsMediaPresent(m_storage, letter)) {
        m_lost.erase(letter);
        ForgetRecorder(letter);  // the first full read gives its identity
        m_connections[letter] = m_lastConnection = static_cast<uint16_t>(
            m_lastConnection == UINT16_MAX ? 1 : m_lastConnection + 1);
        Notify(MSG_CONNECTED, MessagePayload::Letter(letter));
        Notify(MSG_READ_ALL, MessagePayload::Letter(letter));
      } else {
        MediumMissing(letter);
      }
      return;

    case MSG_READ_ALL:
    case MSG_READ_SCHEDULE_PACKET:
    case MSG_WRITE_CLOCK:
    case MSG_WRITE_SETTINGS:
    case MSG_WRITE_SCHEDULE:
    case MSG_WRITE_SCHEDULE_PACKET:
      break;

    default:
      return;  // our own results, MSG_DISCONNECTED and the rest
  }

  const bool needsRecord = message.id != MSG_READ_ALL;
  if (needsRecord && record == nullptr) return;
  if (!IsMediaPresent(m_storage, letter)) {
    MediumMissing(letter);
    return;
  }
  m_lost.erase(letter);
  if (record != nullptr) {
    // Sent for a connection that has ended: the recorder there now is not
    // the one whose data the request carries or asks for.
    if (record->connection != ConnectionOf(letter)) return;
  }
  const bool write = message.id == MSG_WRITE_CLOCK || message.id == MSG_WRITE_SETTINGS ||
                     message.id == MSG_WRITE_SCHEDULE || message.id == MSG_WRITE_SCHEDULE_PACKET;
  // A recorder put in the place of the connected one with no event seen, or
  // with its removal still queued behind this sync: it must not get the
  // first one's data.
  if (write && !SameRecorderBeforeWrite(letter, *record)) return;
  switch (message.id) {
    case MSG_READ_ALL:
      // After a write, the request carries the sync's tag.
      ReadAll(letter, record != nullptr ? record->syncTag : 0);
      break;
    case MSG_READ_SCHEDULE_PACKET:
      ReadNextPacket(*record);
      break;
    case MSG_WRITE_CLOCK:
      // Only the device module receives the bridge's messages, so changing
      // the payload in place is safe.
      record->utcOffset = LocalUtcOffset();
      record->dstFlag = 0;
      {
        const CommandResult written = WriteClock(m_storage, *record);
        if (written) RememberClock(*record);
        ReportWrite(written, *record, PART_CLOCK, true);
      }
      break;
    case MSG_WRITE_SETTINGS:
      ReportWrite(WriteSettings(m_storage, *record), *record, PART_SETTINGS, true);
      break;
    case MSG_WRITE_SCHEDULE:
      ReportWrite(WriteSchedulePacket(m_storage, *record), *record, PART_SCHEDULE_PACKET, true);
      break;
    case MSG_WRITE_SCHEDULE_PACKET:
      ReportWrite(WriteSchedulePacket(m_storage, *record), *record, PART_SCHEDULE_PACKET, false);
      break;
    default:
      break;
  }
  // The sync's last write: the next sync asks who answers again.
  if (write && !record->moreWrites) m_checkedSync.erase(letter);
}
