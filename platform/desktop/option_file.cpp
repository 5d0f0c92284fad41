#include "platform/desktop/option_file.h"

#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <acl/libacl.h>
#include <sys/acl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// A descriptor, closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : m_fd(fd) {}
  ~Descriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(m_fd, other.m_fd);
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int Get() const { return m_fd; }
  bool IsOpen() const { return m_fd >= 0; }
  // Closes it now, and whether that went well: a write may fail only then.
  bool Close() { return ::close(std::exchange(m_fd, -1)) == 0; }

 private:
  int m_fd;
};

bool WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// As many links as the kernel follows in one path.
constexpr int kLinkLimit = 40;

// Nobody but this user or root.
bool Ours(uid_t owner) { return owner == ::geteuid() || owner == 0; }

// The account databases: the system's through its name service, so that
// accounts kept elsewhere than /etc count too, or a test's own files.
struct AccountFiles {
  std::string passwd, group;
};
const AccountFiles* g_accountFiles = nullptr;

// Calls visit(account) for every account while it returns true; false when
// the database cannot be read to its end.
template <typename Visit>
bool ForEachAccount(Visit visit) {
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* got = nullptr;
  FILE* file = nullptr;
  if (g_accountFiles != nullptr) {
    file = std::fopen(g_accountFiles->passwd.c_str(), "re");
    if (file == nullptr) return false;
  } else {
    ::setpwent();
  }
  int error = 0;
  for (;;) {
    error = file != nullptr ? ::fgetpwent_r(file, &entry, buffer.data(), buffer.size(), &got)
                            : ::getpwent_r(&entry, buffer.data(), buffer.size(), &got);
    if (error == ERANGE) {
      buffer.resize(2 * buffer.size());
      continue;
    }
    if (error != 0 || got == nullptr || !visit(*got)) break;
  }
  if (file != nullptr)
    std::fclose(file);
  else
    ::endpwent();
  return error == 0 || error == ENOENT;
}

// One entry of an account database, found by a lookup (which every
// directory service answers, where a list of all its accounts may be empty),
// or in a test's file by `matches`; nullptr when it cannot be read or does
// not know it. The entry's texts live in `buffer`.
template <typename Entry, typename Next, typename Lookup, typename Matches>
Entry* FindAccountEntry(const std::string* fileName, Entry& entry, std::vector<char>& buffer, Next next,
                        Lookup lookup, Matches matches) {
  Entry* found = nullptr;
  int error = 0;
  if (fileName != nullptr) {
    FILE* file = std::fopen(fileName->c_str(), "re");
    if (file == nullptr) return nullptr;
    while ((error = next(file, &entry, buffer.data(), buffer.size(), &found)) == 0 || error == ERANGE) {
      if (error == ERANGE)
        buffer.resize(2 * buffer.size());
      else if (matches(*found))
        break;
    }
    std::fclose(file);
    if (error == ENOENT) found = nullptr;
  } else {
    while ((error = lookup(&entry, buffer.data(), buffer.size(), &found)) == ERANGE)
      buffer.resize(2 * buffer.size());
  }
  return error == 0 ? found : nullptr;
}

// This user's account name and primary group.
bool ThisAccount(std::string& name, gid_t& primary) {
  const uid_t me = ::geteuid();
  std::vector<char> buffer(16384);
  struct passwd entry {};
  const struct passwd* found = FindAccountEntry(
      g_accountFiles != nullptr ? &g_accountFiles->passwd : nullptr, entry, buffer, ::fgetpwent_r,
      [me](struct passwd* into, char* text, std::size_t size, struct passwd** result) {
        return ::getpwuid_r(me, into, text, size, result);
      },
      [me](const struct passwd& account) { return account.pw_uid == me; });
  if (found == nullptr) return false;
  name = found->pw_name;
  primary = found->pw_gid;
  return true;
}

// The group's name and the names it lists as its members.
bool LookUpGroup(gid_t group, std::string& name, std::set<std::string>& members) {
  std::vector<char> buffer(16384);
  struct group entry {};
  const struct group* found = FindAccountEntry(
      g_accountFiles != nullptr ? &g_accountFiles->group : nullptr, entry, buffer, ::fgetgrent_r,
      [group](struct group* into, char* text, std::size_t size, struct group** result) {
        return ::getgrgid_r(group, into, text, size, result);
      },
      [group](const struct group& entry) { return entry.gr_gid == group; });
  if (found == nullptr) return false;
  name = found->gr_name;
  for (char** member = found->gr_mem; *member != nullptr; ++member)
    members.insert(*member);
  return true;
}

// Whether the group is this user's private group, in which no other account
// can be: the user's primary group, of the user's name, listing no member
// but the user. Any other group may hold accounts that only a list of every
// account would show, and directory services need not give one. Where the
// list is given, an account that has the group as its primary group is in
// it too.
bool UsersPrivateGroup(gid_t group) {
  std::string user, name;
  gid_t primary = 0;
  std::set<std::string> members;
  if (!ThisAccount(user, primary) || primary != group || !LookUpGroup(group, name, members) ||
      name != user)
    return false;
  members.erase(user);
  if (!members.empty()) return false;
  bool other = false;
  const bool read = ForEachAccount([&](const struct passwd& account) {
    other = account.pw_gid == group && !Ours(account.pw_uid);
    return !other;
  });
  return read && !other;
}

// An ACL, freed when it goes.
struct AclFree {
  void operator()(void* acl) const { ::acl_free(acl); }
};

bool MayWrite(acl_entry_t entry) {
  acl_permset_t permissions = nullptr;
  return ::acl_get_permset(entry, &permissions) == 0 && ::acl_get_perm(permissions, ACL_WRITE) == 1;
}

// Whether an entry of the folder's access ACL lets another account write
// it; `hasAcl` tells whether it was read. On a filesystem without ACLs the
// mode bits are all there is, which the caller reads.
bool AclLetsOthersWrite(int fd, const struct stat& folder, bool& hasAcl) {
  hasAcl = false;
  // The folder was opened as a path only: the ACL is read through a handle
  // that may read its attributes.
  const Descriptor readable(::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!readable.IsOpen()) return true;  // cannot tell
  const std::unique_ptr<std::remove_pointer_t<acl_t>, AclFree> acl(::acl_get_fd(readable.Get()));
  if (!acl) return errno != ENOTSUP && errno != ENOSYS;
  hasAcl = true;
  // The mask bounds what named entries and the owning group may do.
  bool maskWrites = true;
  acl_entry_t entry = nullptr;
  for (int which = ACL_FIRST_ENTRY; ::acl_get_entry(acl.get(), which, &entry) == 1; which = ACL_NEXT_ENTRY) {
    acl_tag_t tag = ACL_UNDEFINED_TAG;
    if (::acl_get_tag_type(entry, &tag) == 0 && tag == ACL_MASK) maskWrites = MayWrite(entry);
  }
  for (int which = ACL_FIRST_ENTRY; ::acl_get_entry(acl.get(), which, &entry) == 1; which = ACL_NEXT_ENTRY) {
    acl_tag_t tag = ACL_UNDEFINED_TAG;
    if (::acl_get_tag_type(entry, &tag) != 0) return true;
    if (tag == ACL_USER_OBJ || tag == ACL_MASK || !MayWrite(entry)) continue;
    if (tag == ACL_OTHER) return true;
    if (!maskWrites) continue;
    if (tag == ACL_GROUP_OBJ) {
      if (!UsersPrivateGroup(folder.st_gid)) return true;
      continue;
    }
    const std::unique_ptr<void, AclFree> qualifier(::acl_get_qualifier(entry));
    if (!qualifier) return true;
    if (tag == ACL_USER && !Ours(*static_cast<uid_t*>(qualifier.get()))) return true;
    if (tag == ACL_GROUP && !UsersPrivateGroup(*static_cast<gid_t*>(qualifier.get())))
      return true;
  }
  return false;
}

// Whether nobody but this user or root can have made or changed a link: it
// is theirs, and so is its folder, which nobody else may write or which is
// sticky (where nobody else may replace a link of theirs).
bool TrustedLink(const struct stat& link, int folderFd, const struct stat& folder) {
  return Ours(link.st_uid) && Ours(folder.st_uid) &&
         ((folder.st_mode & S_ISVTX) != 0 || FolderIsOwnersAlone(folderFd, folder));
}

// The names of a path, from its start.
std::deque<std::string> Names(const std::string& path) {
  std::deque<std::string> names;
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (end > start) names.emplace_back(path, start, end - start);
    start = end + 1;
  }
  return names;
}

// The file a save replaces: its folder, open, and its name there.
struct Target {
  Descriptor folder;
  std::string name;
};

// Walks the path as the kernel would, a name at a time from the folder
// reached so far, following only trusted links. The file itself may be
// missing, where no link named it.
bool Resolve(const std::string& path, Target& target) {
  const int openFolder = O_PATH | O_DIRECTORY | O_CLOEXEC;
  Descriptor folder(::open(!path.empty() && path[0] == '/' ? "/" : ".", openFolder));
  std::deque<std::string> names = Names(path);
  int links = 0;
  bool fileNamedByLink = false;  // a link gave the last name: one that names nothing is no file
  while (folder.IsOpen() && !names.empty()) {
    const std::string name = std::move(names.front());
    names.pop_front();
    if (name == ".") continue;
    const bool last = names.empty();
    struct stat entry {};
    if (::fstatat(folder.Get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT || !last || fileNamedByLink || name == "..") return false;
      target = {std::move(folder), name};
      return true;
    }
    if (S_ISLNK(entry.st_mode)) {
      struct stat here {};
      if (++links > kLinkLimit || ::fstat(folder.Get(), &here) != 0 || !TrustedLink(entry, folder.Get(), here))
        return false;
      char text[PATH_MAX];
      const ssize_t length = ::readlinkat(folder.Get(), name.c_str(), text, sizeof text);
      if (length <= 0 || static_cast<std::size_t>(length) == sizeof text) return false;
      const std::string linked(text, static_cast<std::size_t>(length));
      fileNamedByLink = fileNamedByLink || last;
      std::deque<std::string> more = Names(linked);
      names.insert(names.begin(), more.begin(), more.end());
      if (linked[0] == '/') folder = Descriptor(::open("/", openFolder));
      continue;
    }
    if (last) {
      if (name == "..") return false;
      target = {std::move(folder), name};
      return true;
    }
    folder = Descriptor(::openat(folder.Get(), name.c_str(), openFolder | O_NOFOLLOW));
  }
  return false;  // a folder that cannot be opened, or a path that names a folder
}

// A new file of its own beside `name` in the folder, named after it.
Descriptor CreateTemporary(int folder, const std::string& name, std::string& temporary) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = name + ".";
    for (int i = 0; i < 6; ++i) temporary += kLetters[letter(random)];
    Descriptor fd(::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.IsOpen() || errno != EEXIST) return fd;
  }
  return Descriptor();
}

}  // namespace

void UseAccountFilesForTesting(const char* passwdFile, const char* groupFile) {
  static AccountFiles files;
  if (passwdFile != nullptr && groupFile != nullptr) {
    files = {passwdFile, groupFile};
    g_accountFiles = &files;
  } else {
    g_accountFiles = nullptr;
  }
}

bool FolderIsOwnersAlone(int fd, const struct stat& folder) {
  if ((folder.st_mode & S_IWOTH) != 0) return false;
  bool hasAcl = false;
  if (AclLetsOthersWrite(fd, folder, hasAcl)) return false;
  // With an ACL its entries told it all (the group's bits may be its mask).
  return hasAcl || (folder.st_mode & S_IWGRP) == 0 || UsersPrivateGroup(folder.st_gid);
}

bool ReadOptionFile(const std::string& path, std::size_t limit, std::string& text) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.IsOpen()) return false;
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // Read straight into one buffer of the file's size, which grows only for a
  // file that grows meanwhile.
  const auto size = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0));
  std::string bytes(std::min(size, limit) + 1, '\0');
  std::size_t done = 0;
  while (done < limit + 1) {
    if (done == bytes.size()) bytes.resize(std::min(limit + 1, 2 * bytes.size()));
    const ssize_t n = ::read(fd.Get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  if (bytes.size() > limit) {
    const std::size_t lastBreak = bytes.rfind('\n');
    bytes.resize(lastBreak == std::string::npos ? 0 : lastBreak + 1);
  }
  text = std::move(bytes);
  return true;
}

bool ReplaceOptionFile(const std::string& path, const std::string& text) {
  Target target;
  if (!Resolve(path, target)) return false;
  const int folder = target.folder.Get();
  const char* name = target.name.c_str();

  // The new file takes the old one's mode. A file that may not be written
  // (read-only, as its mode says even to root) stays as it is, though the
  // rename could replace it; so does anything but a regular file.
  mode_t mode = 0644;
  struct stat old {};
  if (::fstatat(folder, name, &old, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISREG(old.st_mode) || (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
        ::faccessat(folder, name, W_OK, 0) != 0)
      return false;
    mode = old.st_mode & 0777;
  } else if (errno != ENOENT) {
    return false;
  }

  std::string temporary;
  Descriptor fd = CreateTemporary(folder, target.name, temporary);
  if (!fd.IsOpen()) return false;
  bool ok = ::fchmod(fd.Get(), mode) == 0 && WriteAll(fd.Get(), text) && ::fsync(fd.Get()) == 0;
  ok = fd.Close() && ok;
  if (ok) ok = ::renameat(folder, temporary.c_str(), folder, name) == 0;
  if (!ok) {
    ::unlinkat(folder, temporary.c_str(), 0);
    return false;
  }
  // The rename itself must reach the disk too.
  const Descriptor written(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (written.IsOpen()) ::fsync(written.Get());
  return true;
}
