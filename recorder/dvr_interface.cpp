#include "recorder/dvr_interface.h"

#include <iterator>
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
    : m_storage(storage), driveTable(std::make_unique<DriveTable>(storage)) {}

dvr_interface::~dvr_interface() {
  EndThreadBeforeDestruction();  // before the table its handler uses
  driveTable->Clear();
}

void dvr_interface::ScanDrives() {
  m_storage.Refresh();
  for (uint8_t letter = 'D'; letter <= 'Z'; ++letter) {
    if (!driveTable->Contains(letter)) Notify(MSG_DRIVE_ARRIVED, MessagePayload::Letter(letter));
  }
}

void dvr_interface::RecheckDrives() {
  m_storage.Refresh();
  const uint8_t n = driveTable->Count();
  std::vector<uint8_t> letters;
  for (uint8_t i = 0; i < n; ++i) letters.push_back(driveTable->At(i).letter);
  for (uint8_t letter : letters) Notify(MSG_DRIVE_REMOVED, MessagePayload::Letter(letter));
}

void dvr_interface::ReadAll(uint8_t letter) {
  DeviceRecord record = MakeClearedRecord(letter);
  ReadIdentity(m_storage, record);
  ReadClock(m_storage, record);
  ReadSettings(m_storage, record);
  ReadSchedulePacket(m_storage, record);
  Notify(MSG_DATA_READY, MessagePayload::Record(record));
}

void dvr_interface::ReadNextPacket(const DeviceRecord& request) {
  DeviceRecord copy = request;
  ReadClock(m_storage, copy);
  ReadSchedulePacket(m_storage, copy);
  copy.SetPacketIndex(request.PacketIndex());
  Notify(MSG_DATA_READY, MessagePayload::Record(copy));
}

void dvr_interface::ReportWrite(bool written, uint8_t letter) {
  if (!written) Notify(MSG_WRITE_FAILED, MessagePayload::Letter(letter));
}

void dvr_interface::Handle(ModuleMessage& message) {
  const uint8_t letter = message.payload.DriveLetter();
  DeviceRecord* record = message.payload.GetRecord();

  switch (message.id) {
    case MSG_DRIVE_ARRIVED:
      if (!IsRecorderDrive(m_storage, letter) || driveTable->Contains(letter)) return;
      driveTable->Add(letter);
      if (driveTable->Find(letter).kind == DRIVE_WITHOUT_DATA_FILES &&
          driveTable->CountOfKind(DRIVE_WITHOUT_DATA_FILES) == 1) {
        Notify(MSG_CONNECT, MessagePayload::Letter(letter));
      }
      return;

    case MSG_DRIVE_REMOVED: {
      if (IsRecorderDrive(m_storage, letter) || !driveTable->Contains(letter)) return;
      const int32_t kind = driveTable->Find(letter).kind;
      driveTable->Remove(letter);
      if (kind == DRIVE_WITHOUT_DATA_FILES) Notify(MSG_DISCONNECTED, MessagePayload::Letter(letter));
      return;
    }

    case MSG_CONNECT:
      if (IsMediaPresent(m_storage, letter)) {
        Notify(MSG_CONNECTED, MessagePayload::Letter(letter));
        Notify(MSG_READ_ALL, MessagePayload::Letter(letter));
      } else {
        Notify(MSG_NO_SD_CARD, MessagePayload::Letter(letter));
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
    Notify(MSG_NO_SD_CARD, MessagePayload::Letter(letter));
    return;
  }
  switch (message.id) {
    case MSG_READ_ALL:
      ReadAll(letter);
      break;
    case MSG_READ_SCHEDULE_PACKET:
      ReadNextPacket(*record);
      break;
    case MSG_WRITE_CLOCK:
      // Only the device module receives the bridge's messages, so changing
      // the payload in place is safe.
      record->utcOffset = LocalUtcOffset();
      record->dstFlag = 0;
      ReportWrite(WriteClock(m_storage, *record), letter);
      Notify(MSG_READ_ALL, MessagePayload::Letter(letter));
      break;
    case MSG_WRITE_SETTINGS:
      ReportWrite(WriteSettings(m_storage, *record), letter);
      Notify(MSG_READ_ALL, MessagePayload::Letter(letter));
      break;
    case MSG_WRITE_SCHEDULE:
      ReportWrite(WriteSchedulePacket(m_storage, *record), letter);
      Notify(MSG_READ_ALL, MessagePayload::Letter(letter));
      break;
    case MSG_WRITE_SCHEDULE_PACKET:
      ReportWrite(WriteSchedulePacket(m_storage, *record), letter);
      break;
    default:
      break;
  }
}
