#pragma once
// The recorder's drive as the recorder link sees it: drive letters, a volume
// opened around each command, SCSI pass-through with the 128-byte request
// block, the medium test, and the few file operations on the drive's root.
// One Linux implementation (SystemStorage) and an emulated recorder for tests.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

inline constexpr size_t kRequestBlockSize = 128;
using RequestBlock = std::array<uint8_t, kRequestBlockSize>;

struct PassThroughResult {
  bool called = false;        // the pass-through call itself went through
  bool transportOk = false;   // host and driver status good
  // The device did not answer within the block's time-out (then transportOk
  // is false): a device in that state usually answers nothing more.
  bool timedOut = false;
  uint8_t scsiStatus = 0xFF;  // also stored in block byte 2
  uint32_t transferred = 0;   // data bytes actually moved
};

// An open volume; closed when destroyed. No handle outlives one command.
class Volume {
 public:
  virtual ~Volume() = default;
  // The block is input and output: header, CDB at 28, sense and data at the
  // offsets the header gives. The sense buffer receives the device's sense.
  virtual PassThroughResult PassThrough(RequestBlock& block) = 0;
  // The disk geometry query: true when the drive has a medium of some size.
  virtual bool QueryGeometry() = 0;
};

// What a volume is opened for. INQUIRY, MODE SENSE and the size query only
// read (the kernel lets a user with read access send them); MODE SELECT
// writes. udev re-reads the partition table of a disk whose write-opened
// handle is closed, so only a write opens for writing.
enum class VolumeAccess { kRead, kWrite };

enum class RenameStatus { kRenamed, kTargetExists, kFailed };

// A folder on a recorder drive, opened without following links. Names are
// single path components; anything else is refused.
class Directory {
 public:
  virtual ~Directory() = default;
  virtual bool List(std::vector<std::string>& names) = 0;  // all entries but . and ..
  virtual bool Exists(const std::string& name) = 0;         // any kind of entry
  // Never replaces an existing entry.
  virtual RenameStatus Rename(const std::string& from, const std::string& to) = 0;
};

class Storage {
 public:
  virtual ~Storage() = default;
  // Re-reads which drives exist; called before a scan or re-check.
  virtual void Refresh() {}
  // Letters 'D'..'Z'. An unknown letter is not removable and does not open.
  virtual bool IsRemovable(char letter) = 0;
  // Null on failure.
  virtual std::unique_ptr<Volume> OpenVolume(char letter, VolumeAccess access) = 0;
  // A file or folder of that name in the drive's root.
  virtual bool RootEntryExists(char letter, const std::string& name) = 0;
  // A folder directly under the drive's root; null with no root, no such
  // folder, or an entry that is not a directory (links are not followed).
  virtual std::unique_ptr<Directory> OpenRootFolder(char letter, const std::string& name) = 0;
  // Whether a disk that has just arrived (its kernel name, such as "sdb") is
  // ready to be looked at; asked on the device watcher's thread, and may
  // re-read the drives to answer.
  virtual bool IsDiskReady(const std::string& disk) = 0;
};

// The machine's own drives. Never destroyed: a worker left behind at exit,
// stuck in a command, may still be using it while static destruction runs.
Storage& SystemStorage();

}  // namespace platform
