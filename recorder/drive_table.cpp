/*
 * Keeps the drive letters where a recorder answers, each tagged by whether its root holds every
 * data file; lookups run under the recursive tableLock and return copies of entries.
 */
#include "recorder/drive_table.h"

#include <iterator>

// True only if each name in kDataFileNames exists at the drive's root.
bool HasDataFiles(platform::Storage& storage, uint8_t letter) {
  for (const char* name : kDataFileNames) {
    if (!storage.RootEntryExists(static_cast<char>(letter), name)) return false;
  }
  return true;
}

uint8_t DriveTable::Count() const {
  std::lock_guard<std::recursive_mutex> guard(tableLock);
  return static_cast<uint8_t>(entries.size());
}

bool DriveTable::Contains(uint8_t letter) const {
  // Relies on the empty entry Find returns for a missing letter carrying letter 0.
  return Find(letter).letter != 0;
}

void DriveTable::Add(uint8_t letter) {
  auto entry = std::make_unique<DriveEntry>();
  entry->letter = letter;
  // No duplicate check here: DriveStates::Apply calls Contains first; the storage look runs before
  // the lock is taken.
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
  // An index past the end gives an empty entry.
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
