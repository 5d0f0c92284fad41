// Folder listing, existence and renaming relative to a directory descriptor,
// so that a link planted on the card cannot lead anywhere else.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/storage/linux_storage.h"

namespace platform {

bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

LinuxDirectory::LinuxDirectory(int fd, bool noReplaceRename)
    : m_fd(fd), m_noReplaceRename(noReplaceRename) {}

LinuxDirectory::~LinuxDirectory() {
  if (m_fd >= 0) close(m_fd);
}

bool LinuxDirectory::List(std::vector<std::string>& names) {
  // readdir takes over its descriptor: work on a duplicate, and rewind it,
  // since the duplicate shares the position of an earlier listing.
  const int fd = fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return false;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return false;
  }
  rewinddir(dir);
  std::vector<std::string> found;
  bool ok = true;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir);
    if (!entry) {
      ok = errno == 0;
      break;
    }
    const std::string name = entry->d_name;
    if (name != "." && name != "..") found.push_back(name);
  }
  closedir(dir);
  if (ok) names = std::move(found);
  return ok;
}

bool LinuxDirectory::Exists(const std::string& name) {
  struct stat st;
  return IsPlainName(name) && fstatat(m_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

RenameStatus LinuxDirectory::Rename(const std::string& from, const std::string& to) {
  if (!IsPlainName(from) || !IsPlainName(to)) return RenameStatus::kFailed;
  if (m_noReplaceRename) {
    if (renameat2(m_fd, from.c_str(), m_fd, to.c_str(), RENAME_NOREPLACE) == 0) {
      return RenameStatus::kRenamed;
    }
    if (errno == EEXIST) return RenameStatus::kTargetExists;
    if (errno != EINVAL && errno != ENOSYS) return RenameStatus::kFailed;
  }
  // No RENAME_NOREPLACE here: test first. Nothing else touches the card's
  // folder while the clock sync renames, so the gap is harmless.
  struct stat st;
  if (fstatat(m_fd, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return RenameStatus::kTargetExists;
  if (errno != ENOENT) return RenameStatus::kFailed;
  return renameat(m_fd, from.c_str(), m_fd, to.c_str()) == 0 ? RenameStatus::kRenamed
                                                              : RenameStatus::kFailed;
}

std::unique_ptr<Directory> OpenFolderUnder(const std::string& root, const std::string& name) {
  if (root.empty() || !IsPlainName(name)) return nullptr;
  const int rootFd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (rootFd < 0) return nullptr;
  const int fd = openat(rootFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  close(rootFd);
  if (fd < 0) return nullptr;
  return std::make_unique<LinuxDirectory>(fd);
}

}  // namespace platform
