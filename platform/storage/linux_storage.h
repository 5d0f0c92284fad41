#pragma once
// The Linux side of platform::Storage: SCSI disks of /sys/block under drive
// letters, volumes as /dev/sdX with SG_IO, roots from /proc/self/mountinfo and
// folders handled relative to directory descriptors. Exposed for the tests,
// which run it on fixture trees and on devices that are not SCSI.

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/storage.h"

namespace platform {

struct LinuxStorageOptions {
  std::string sysBlockDir = "/sys/block";
  std::string mountInfoPath = "/proc/self/mountinfo";
  std::string devDir = "/dev";
  // The desktop's access list can reach a new device a moment after it
  // appears: an open refused with EACCES is tried again this often, but only
  // for a disk that can be the recorder (its sysfs vendor) and only on its
  // first arrival. Any other disk, or a later open, fails at once.
  int accessRetries = 3;
  std::chrono::milliseconds accessRetryDelay{1000};
  // Opens a device node; empty means ::open. Tests count the tries.
  std::function<int(const char* path, int flags)> openDevice;
};

// One line of /proc/self/mountinfo, fields decoded.
struct MountEntry {
  unsigned major = 0;
  unsigned minor = 0;
  std::string root;        // the mounted part of the file system ("/" for all of it)
  std::string mountPoint;
};
std::vector<MountEntry> ParseMountInfo(std::string_view text);
// Undoes mountinfo's octal escapes (\040 blank, \011 tab, \012, \134).
std::string DecodeMountField(std::string_view field);

// A single path component: not empty, no '/', no NUL, not "." or "..".
bool IsPlainName(const std::string& name);

// What SG_IO's host_status and driver_status say of a command's transport.
struct SgTransport {
  bool ok = false;        // neither reports an error (sense data may follow)
  bool timedOut = false;  // the command got no answer in its time
};
SgTransport ClassifySgTransport(unsigned hostStatus, unsigned driverStatus);

// A volume around an open descriptor, which it owns.
class LinuxVolume : public Volume {
 public:
  explicit LinuxVolume(int fd);
  ~LinuxVolume() override;
  LinuxVolume(const LinuxVolume&) = delete;
  LinuxVolume& operator=(const LinuxVolume&) = delete;
  PassThroughResult PassThrough(RequestBlock& block) override;
  bool QueryGeometry() override;

 private:
  int m_fd;
};

// A folder around an open directory descriptor, which it owns.
class LinuxDirectory : public Directory {
 public:
  // noReplaceRename false takes the fallback used where the file system has
  // no RENAME_NOREPLACE (tests use it to reach that path).
  explicit LinuxDirectory(int fd, bool noReplaceRename = true);
  ~LinuxDirectory() override;
  LinuxDirectory(const LinuxDirectory&) = delete;
  LinuxDirectory& operator=(const LinuxDirectory&) = delete;
  bool List(std::vector<std::string>& names) override;
  bool Exists(const std::string& name) override;
  RenameStatus Rename(const std::string& from, const std::string& to) override;

 private:
  int m_fd;
  bool m_noReplaceRename;
};

// `name` directly under the folder `root`, opened without following a link.
std::unique_ptr<Directory> OpenFolderUnder(const std::string& root, const std::string& name);

class LinuxStorage : public Storage {
 public:
  explicit LinuxStorage(LinuxStorageOptions options = {});

  void Refresh() override;
  bool IsRemovable(char letter) override;
  std::unique_ptr<Volume> OpenVolume(char letter, VolumeAccess access) override;
  bool RootEntryExists(char letter, const std::string& name) override;
  std::unique_ptr<Directory> OpenRootFolder(char letter, const std::string& name) override;
  // Once it has a letter and the desktop has mounted it.
  bool IsDiskReady(const std::string& disk) override;

  std::string DiskName(char letter) const;  // "sdb", or empty for an unmapped letter
  char LetterOf(const std::string& disk) const;  // 0 when not mapped
  // The mount point of the disk or of its lowest-numbered mounted partition.
  std::string RootPath(char letter) const;

 private:
  std::string ReadSysFile(const std::string& relative) const;
  // Whether an open refused for lack of access rights is worth trying again.
  bool MayAwaitAccess(char letter, const std::string& disk) const;

  LinuxStorageOptions m_options;
  mutable std::mutex m_lock;  // over the map; the device and GUI threads both read it
  std::map<char, std::string> m_disks;
  std::set<char> m_accessSettled;  // mapped letters whose first opening is over
  char m_nextLetter = 'D';
};

// Replaces the options of SystemStorage(); only before its first use. For
// tests that run the program's own drives on a fixture tree.
void SetSystemStorageOptionsForTesting(LinuxStorageOptions options);

}  // namespace platform
