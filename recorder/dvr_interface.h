#pragma once
// The module that faces the recorder: keeps the table of recorder drives
// seen so far, decides which one to connect, and runs every SCSI exchange on
// its own worker thread.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "platform/storage/storage.h"
#include "recorder/module.h"
#include "recorder/scsi_exchange.h"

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

// How the device worker waits before it asks a recorder that said it is
// becoming ready once more.
using PauseFunction = std::function<void(std::chrono::milliseconds)>;

class dvr_interface final : public module {
 public:
  explicit dvr_interface(platform::Storage& storage);
  ~dvr_interface();

  // Tests count the pauses instead of sleeping them. Only before Start.
  void SetPauseForTesting(PauseFunction pause) { m_pause = std::move(pause); }

  // GUI thread: MSG_DRIVE_ARRIVED for each letter D..Z not yet in the
  // table, after a re-check of the letters in it (as RecheckDrives): an
  // arrival may be another recorder in the place of one whose removal was
  // never seen.
  void ScanDrives();
  // GUI thread: MSG_DRIVE_REMOVED for each letter in the table, which
  // re-checks it: gone, or still the recorder its connection read.
  void RecheckDrives();

  DriveTable& Drives() { return *driveTable; }

 protected:
  void Handle(ModuleMessage& message) override;

 private:
  // MSG_DRIVE_REMOVED for each letter in the table (GUI thread).
  void RecheckKnownDrives();
  // Tests and enters a drive that arrived; the only recorder drive without
  // data files is connected.
  void Arrive(uint8_t letter);
  void ReadAll(uint8_t letter, uint8_t syncTag);
  void ReadNextPacket(const DeviceRecord& request);
  // Tells the bridge when the recorder did not take the write `request` of a
  // sync (`part`: what it wrote), then asks for the re-read on that sync's
  // behalf unless more of its writes follow. A write that timed out asks for
  // nothing more: the recorder stopped answering.
  void ReportWrite(CommandResult written, const DeviceRecord& request, uint8_t part, bool reread);
  // Whether the identity just read off `letter` is another recorder's than
  // the one its connection read first; remembers the first.
  bool IdentityChanged(uint8_t letter, const DeviceRecord& read);
  // The recorder behind a connected drive that still answers is read again:
  // another one put in its place is a new connection, never written to with
  // the first one's data. True when it was replaced.
  bool ReconnectIfReplaced(uint8_t letter);
  // Before the first write of each sync: whether the recorder behind the
  // drive is still the one its connection read. One whose identity changed
  // or cannot be read is a new connection, and nothing is written.
  bool SameRecorderBeforeWrite(uint8_t letter, const DeviceRecord& request);
  // A clock the recorder took, for the re-read of the sync that wrote it.
  void RememberClock(const DeviceRecord& written);
  // Whether the clock read in `read` (between `from` and `to`) is the one
  // that sync wrote moved on by the time since; forgets that write.
  bool ClockKept(const DeviceRecord& read, std::chrono::steady_clock::time_point from,
                 std::chrono::steady_clock::time_point to);
  // Forgets what was known of the drive's recorder and its writes.
  void ForgetRecorder(uint8_t letter);
  // The drive is taken out and entered again, as by its removal and its
  // arrival: its connection ends, and a new one starts.
  void Reconnect(uint8_t letter);
  // The drive's connection number; 0 for a drive not connected.
  uint16_t ConnectionOf(uint8_t letter) const;
  // A request found no medium: the first time since the drive last had one,
  // either its removal (it no longer answers as a recorder) or its missing
  // card is told; the requests queued behind it stay silent.
  void MediumMissing(uint8_t letter);
  // Takes the drive out of the table; MSG_DISCONNECTED for a connectable one.
  void RemoveDrive(uint8_t letter);
  // A command to the drive timed out: the recorder stopped answering, and
  // each further command would wait out a time-out of its own. It is
  // removed, and what is queued for it is dropped unsent until it arrives
  // again.
  void StoppedAnswering(uint8_t letter);

  platform::Storage& m_storage;
  std::unique_ptr<DriveTable> driveTable;
  // Letters whose removal or missing card was told and that have not had a
  // medium since; the worker's own, never shared. Letter 0 (a sync while no
  // drive is current) is never kept: without a current drive there is no
  // schedule, so such a sync is one request, and each is answered.
  std::set<uint8_t> m_lost;
  // Each connected drive's connection number and the identity its recorder
  // gave; a request of another connection is not for the recorder there now.
  std::map<uint8_t, uint16_t> m_connections;
  std::map<uint8_t, std::array<uint8_t, kIdentitySize>> m_identities;
  uint16_t m_lastConnection = 0;
  // Per connected drive, the sync whose first write found its recorder there.
  std::map<uint8_t, uint8_t> m_checkedSync;
  // Clocks written and not yet read back: the drive, the sync, the time
  // written and when.
  struct ClockWrite {
    uint8_t letter;
    uint8_t syncTag;
    uint32_t written;
    std::chrono::steady_clock::time_point at;
  };
  std::vector<ClockWrite> m_clockWrites;  // oldest first
  // Letters whose recorder stopped answering; the worker's own. Only an
  // arrival that finds the recorder answering again takes one out.
  std::set<uint8_t> m_unanswering;
  PauseFunction m_pause;
};
