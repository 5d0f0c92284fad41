// The drive map over /sys/block and the drives' roots from mountinfo.

#include "platform/storage/linux_storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

namespace platform {
namespace {

// Letters D through Z, 23 of them, are the drives' pool; while all are taken, a further disk stays
// unmapped.
constexpr char kFirstLetter = 'D';
constexpr char kLastLetter = 'Z';
// The recorder's SCSI vendor as sysfs shows it (the zero padding dropped);
// the udev rule matches the same word.
constexpr std::string_view kRecorderVendor = "TOLVI";

// The kernel's SCSI disks: "sd" and letters only (partitions are not listed
// in /sys/block, other disks have other prefixes).
bool IsScsiDiskName(const std::string& name) {
  // For example "sdb" and "sdaa" qualify; "sd", "sda1" and "sr0" do not.
  return name.size() > 2 && name.starts_with("sd") &&
         std::all_of(name.begin() + 2, name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// A missing or unreadable file gives an empty string, which the callers treat as absent.
std::string ReadFirstLine(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// Parses "8:16" into major 8 and minor 16; text without a colon after the major is refused.
bool ParseDev(const std::string& text, unsigned& major, unsigned& minor) {
  const char* end = text.data() + text.size();
  auto [colon, ec] = std::from_chars(text.data(), end, major);
  if (ec != std::errc() || colon == end || *colon != ':') return false;
  return std::from_chars(colon + 1, end, minor).ec == std::errc();
}

int OctalDigit(char c) { return c >= '0' && c <= '7' ? c - '0' : -1; }

}  // namespace

// A backslash followed by three octal digits whose first is 0 to 3, so that the value fits a byte,
// becomes that byte; anything else is copied as it is, so "a\040b" gives "a b".
std::string DecodeMountField(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const int a = OctalDigit(field[i + 1]);
      const int b = OctalDigit(field[i + 2]);
      const int c = OctalDigit(field[i + 3]);
      if (a >= 0 && a <= 3 && b >= 0 && c >= 0) {
        out.push_back(char(a * 64 + b * 8 + c));
        i += 3;
        continue;
      }
    }
    out.push_back(field[i]);
  }
  return out;
}

// Only the first five blank-separated fields of a line are read: id, parent id, major:minor, root
// and mount point. Lines with fewer fields or a bad device pair are skipped.
std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  std::vector<MountEntry> mounts;
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string id, parent, dev, root, mountPoint;
    if (!(fields >> id >> parent >> dev >> root >> mountPoint)) continue;
    MountEntry entry;
    if (!ParseDev(dev, entry.major, entry.minor)) continue;
    entry.root = DecodeMountField(root);
    entry.mountPoint = DecodeMountField(mountPoint);
    mounts.push_back(std::move(entry));
  }
  return mounts;
}

// The map is filled at construction, so letters are there before any explicit refresh.
LinuxStorage::LinuxStorage(LinuxStorageOptions options) : m_options(std::move(options)) {
  Refresh();
}

// Lists /sys/block outside the lock; an unreadable folder yields no disks, so every letter is
// dropped. Under the lock it then drops letters whose disk is gone and maps each new disk to a
// free letter.
void LinuxStorage::Refresh() {
  std::set<std::string> present;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(m_options.sysBlockDir, ec)) {
    const std::string name = entry.path().filename().string();
    if (IsScsiDiskName(name)) present.insert(name);
  }

  std::lock_guard lock(m_lock);
  std::erase_if(m_disks, [&](const auto& item) {
    if (present.contains(item.second)) return false;
    // A freed letter loses its settled mark, so a disk later given it gets its access retries
    // again.
    m_accessSettled.erase(item.first);
    return true;
  });
  for (const std::string& disk : present) {
    // A disk already mapped keeps its letter across refreshes.
    if (std::any_of(m_disks.begin(), m_disks.end(),
                    [&](const auto& item) { return item.second == disk; })) {
      continue;
    }
    // Round-robin from the letter after the last one given, so that a disk
    // plugged again does not come back under the letter it just left and
    // counts as a new drive.
    for (int step = 0; step <= kLastLetter - kFirstLetter; ++step) {
      // With m_nextLetter 'F', step 0 tries 'F' and, if it is taken, step 1 tries 'G'; with
      // m_nextLetter 'Z', step 1 gives (22 + 1) % 23 = 0, which is 'D'.
      const char letter = char(kFirstLetter + (m_nextLetter - kFirstLetter + step) %
                                                  (kLastLetter - kFirstLetter + 1));
      if (m_disks.contains(letter)) continue;
      m_disks[letter] = disk;
      m_nextLetter = letter == kLastLetter ? kFirstLetter : char(letter + 1);
      break;
    }
  }
}

std::string LinuxStorage::DiskName(char letter) const {
  std::lock_guard lock(m_lock);
  auto it = m_disks.find(letter);
  return it == m_disks.end() ? std::string() : it->second;
}

char LinuxStorage::LetterOf(const std::string& disk) const {
  std::lock_guard lock(m_lock);
  for (const auto& [letter, name] : m_disks) {
    if (name == disk) return letter;
  }
  // No mapped letter is 0, so 0 marks a disk without one.
  return 0;
}

std::string LinuxStorage::ReadSysFile(const std::string& relative) const {
  return ReadFirstLine(std::filesystem::path(m_options.sysBlockDir) / relative);
}

// sysfs shows "1" for removable media; an unmapped letter or a missing file gives false.
bool LinuxStorage::IsRemovable(char letter) {
  const std::string disk = DiskName(letter);
  return !disk.empty() && ReadSysFile(disk + "/removable") == "1";
}

// The lock is held only for the settled check, so the sysfs read happens outside it.
bool LinuxStorage::MayAwaitAccess(char letter, const std::string& disk) const {
  {
    std::lock_guard lock(m_lock);
    if (m_accessSettled.contains(letter)) return false;
  }
  std::string vendor = ReadSysFile(disk + "/device/vendor");
  while (!vendor.empty() && (vendor.back() == ' ' || vendor.back() == '\0')) vendor.pop_back();
  return vendor == kRecorderVendor;
}

std::unique_ptr<Volume> LinuxStorage::OpenVolume(char letter, VolumeAccess access) {
  const std::string disk = DiskName(letter);
  if (disk.empty()) return nullptr;
  const std::string path = m_options.devDir + "/" + disk;
  // Without O_NONBLOCK a recorder with no card in it cannot be opened at all.
  const int flags =
      (access == VolumeAccess::kWrite ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC;
  // Every scan opens each removable disk that is not yet known: waiting for
  // access on a USB stick, or on every later scan, would hold up the link.
  const int retries = MayAwaitAccess(letter, disk) ? m_options.accessRetries : 0;
  // Only EACCES is retried; success or any other error ends the loop at once. With 3 retries there
  // are at most four opens and three sleeps.
  int fd = -1;
  for (int attempt = 0;; ++attempt) {
    fd = m_options.openDevice ? m_options.openDevice(path.c_str(), flags)
                              : open(path.c_str(), flags);
    // An openDevice hook must set errno, or the retry rule cannot see EACCES.
    if (fd >= 0 || errno != EACCES || attempt >= retries) break;
    std::this_thread::sleep_for(m_options.accessRetryDelay);
  }
  {
    // The first open settles the letter even when it fails, so later opens never wait; checking
    // that the letter still names the same disk keeps a Refresh that remapped it meanwhile from
    // settling the new disk.
    std::lock_guard lock(m_lock);
    auto it = m_disks.find(letter);
    if (it != m_disks.end() && it->second == disk) m_accessSettled.insert(letter);
  }
  return fd >= 0 ? std::make_unique<LinuxVolume>(fd) : nullptr;
}

// Collects the device numbers of the whole disk (number 0) and of each partition in its sysfs
// folder. Sorting puts the whole disk first and the partitions in number order, so the first mount
// of one of them at its file system's root wins: the disk's own mount over sdb1, sdb1 over sdb2.
std::string LinuxStorage::RootPath(char letter) const {
  const std::string disk = DiskName(letter);
  if (disk.empty()) return {};
  struct Node {
    int number;  // 0 for the whole disk
    unsigned major, minor;
  };
  std::vector<Node> nodes;
  unsigned major = 0, minor = 0;
  if (ParseDev(ReadSysFile(disk + "/dev"), major, minor)) nodes.push_back({0, major, minor});
  std::error_code ec;
  const auto diskDir = std::filesystem::path(m_options.sysBlockDir) / disk;
  for (const auto& entry : std::filesystem::directory_iterator(diskDir, ec)) {
    const std::string name = entry.path().filename().string();
    // Partition folders carry the disk's name as a prefix, such as sdb1 under sdb; other entries
    // are skipped.
    if (!name.starts_with(disk)) continue;
    int number = 0;
    const std::string text = ReadFirstLine(entry.path() / "partition");
    // An entry without a positive partition number is not a partition.
    if (std::from_chars(text.data(), text.data() + text.size(), number).ec != std::errc() ||
        number <= 0) {
      continue;
    }
    if (ParseDev(ReadFirstLine(entry.path() / "dev"), major, minor)) {
      nodes.push_back({number, major, minor});
    }
  }
  std::sort(nodes.begin(), nodes.end(),
            [](const Node& a, const Node& b) { return a.number < b.number; });

  // mountinfo is read anew on each call, so a mount made since the last call is seen; an
  // unreadable file gives no mounts and an empty root.
  std::ifstream in(m_options.mountInfoPath);
  std::stringstream text;
  text << in.rdbuf();
  const auto mounts = ParseMountInfo(text.str());
  for (const Node& node : nodes) {
    for (const MountEntry& mount : mounts) {
      // A bind mount of a sub-folder is not the drive's root.
      if (mount.major == node.major && mount.minor == node.minor && mount.root == "/") {
        return mount.mountPoint;
      }
    }
  }
  return {};
}

// The entry is checked under a descriptor of the root, and a link is not followed.
bool LinuxStorage::RootEntryExists(char letter, const std::string& name) {
  if (!IsPlainName(name)) return false;
  const std::string root = RootPath(letter);
  if (root.empty()) return false;
  const int rootFd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (rootFd < 0) return false;
  struct stat st;
  const bool exists = fstatat(rootFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  close(rootFd);
  return exists;
}

// An unmounted disk gives an empty root, which OpenFolderUnder refuses.
std::unique_ptr<Directory> LinuxStorage::OpenRootFolder(char letter, const std::string& name) {
  return OpenFolderUnder(RootPath(letter), name);
}

// Refreshes first, so a disk plugged in since the last scan can get its letter here.
bool LinuxStorage::IsDiskReady(const std::string& disk) {
  Refresh();
  const char letter = LetterOf(disk);
  return letter != 0 && !RootPath(letter).empty();
}

namespace {

// Allocated and never freed, so the options outlive every static destructor.
std::optional<LinuxStorageOptions>& SystemStorageOptions() {
  static auto* options = new std::optional<LinuxStorageOptions>;
  return *options;
}

}  // namespace

// The options are read only when SystemStorage() builds its instance; a call after that changes
// nothing it uses.
void SetSystemStorageOptionsForTesting(LinuxStorageOptions options) {
  SystemStorageOptions() = std::move(options);
}

Storage& SystemStorage() {
  // Made once and never destroyed (see the declaration).
  static LinuxStorage* const storage =
      new LinuxStorage(SystemStorageOptions().value_or(LinuxStorageOptions{}));
  return *storage;
}

}  // namespace platform
