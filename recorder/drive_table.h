#pragma once
// The table of recorder drives the device module has seen, shared with the
// GUI thread, which scans and re-checks the drives from it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

#include "platform/storage/storage.h"

enum DriveKind : int32_t {
  DRIVE_WITHOUT_DATA_FILES = 1,
  DRIVE_WITH_DATA_FILES = 2,
};

struct DriveEntry {
  uint8_t letter = 0;
  int32_t kind = 0;
};

// The four names looked for in a drive's root, in this order. A recorder
// that holds all four is recorded but never connected.
inline constexpr const char* kDataFileNames[4] = {"info.dat", "schedule.dat", "settings.dat",
                                                  "time.dat"};
bool HasDataFiles(platform::Storage& storage, uint8_t letter);

class DriveTable {
 public:
  explicit DriveTable(platform::Storage& storage) : m_storage(storage) {}
  ~DriveTable() { Clear(); }
  DriveTable(const DriveTable&) = delete;
  DriveTable& operator=(const DriveTable&) = delete;

  uint8_t Count() const;
  bool Contains(uint8_t letter) const;
  // Tests the data files before it takes the lock; does not look for a twin.
  void Add(uint8_t letter);
  void Remove(uint8_t letter);
  // Letter and kind of the i-th entry, or {0, 0}.
  DriveEntry At(size_t i) const;
  DriveEntry Find(uint8_t letter) const;
  // Entries of one kind over the whole table.
  size_t CountOfKind(int32_t kind) const;
  void Clear();

 private:
  platform::Storage& m_storage;
  std::set<std::unique_ptr<DriveEntry>> entries;  // ordered by address
  mutable std::recursive_mutex tableLock;          // held inside one operation only
};
