// The option store's file on disk: links to it, other kinds of file in its
// place, and files far larger than any the tool writes.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <sys/acl.h>

#include "platform/desktop/option_file.h"
#include "platform/desktop/option_store.h"
#include "tests/platform/desktop/option_store_fixture.h"

namespace fs = std::filesystem;

namespace {

// A link under the test's folder and its text; a text that starts with '/'
// is taken from the test's folder.
struct Link {
  std::string at, text;
};

// A row of the shared-link tests: the options file is the user's link to
// shared/Kemrith.conf, in a folder of the given mode, which is a link to
// another file of the user's (or the options file itself).
struct SharedLink {
  const char* what;
  fs::perms sharedMode;    // of the folder holding shared/Kemrith.conf
  bool othersLink;         // shared/Kemrith.conf is a link of another user's
  bool othersGroup;        // the shared folder's group is another user's
  bool isLink;             // shared/Kemrith.conf is a link to private/secret.conf
  bool saved;
  const char* acl = nullptr;  // the shared folder's access ACL, in acl(5)'s short text form
};

class OptionStoreFileTest : public OptionStoreTest {
 protected:
  void MakeLinks(const std::vector<Link>& links) const {
    for (const Link& link : links) {
      fs::create_directories((m_root / link.at).parent_path());
      fs::create_symlink(LinkText(link), m_root / link.at);
    }
  }
  fs::path LinkText(const Link& link) const {
    return link.text[0] == '/' ? m_root.string() + link.text : link.text;
  }
  // Everything under the test's folder as it is: a link's text, a file's mode
  // and bytes, the kind of anything else (which is never opened).
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_root)) {
      const std::string name = entry.path().lexically_relative(m_root).string();
      const fs::file_status status = entry.symlink_status();
      if (fs::is_symlink(status)) {
        entries[name] = "link to " + fs::read_symlink(entry.path()).string();
      } else if (fs::is_regular_file(status)) {
        entries[name] = "file " + std::to_string(static_cast<int>(status.permissions())) + ": " +
                        ReadFile(entry.path());
      } else {
        entries[name] = "kind " + std::to_string(static_cast<int>(status.type()));
      }
    }
    return entries;
  }
  // Sets both options through each row's links: a save writes the file the
  // links name and keeps every link, or fails with every file and link as it
  // was.
  void ExpectSharedLinks(const std::vector<SharedLink>& cases);
  // The regular files under the test's folder (links are not followed).
  std::vector<std::string> RegularFiles() const {
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_root))
      if (fs::is_regular_file(entry.symlink_status()))
        files.push_back(entry.path().lexically_relative(m_root).string());
    return files;
  }
};

const std::string kBefore = "CurrentLanguage=sz:fr_FR\nCurrentSettingsMode=dword:0\n";

// A dotfiles folder of links: a save writes the file the links name, in its
// own folder, with its mode, and every link stays as it was.
TEST_F(OptionStoreFileTest, ASaveThroughLinksWritesTheFileTheyNameAndKeepsThem) {
  const struct {
    const char* what;
    std::vector<Link> links;
    std::string target;
  } cases[] = {
      {"an absolute link",
       {{"config/Tolvi/Kemrith.conf", "/dotfiles/Kemrith.conf"}},
       "dotfiles/Kemrith.conf"},
      {"a relative link",
       {{"config/Tolvi/Kemrith.conf", "../../dotfiles/Kemrith.conf"}},
       "dotfiles/Kemrith.conf"},
      // Each relative text counts from its own link's folder.
      {"a chain of relative links",
       {{"config/Tolvi/Kemrith.conf", "../../dotfiles/Kemrith.conf"},
        {"dotfiles/Kemrith.conf", "real/options.conf"}},
       "dotfiles/real/options.conf"},
      {"an absolute link to a relative one",
       {{"config/Tolvi/Kemrith.conf", "/links/Kemrith.conf"},
        {"links/Kemrith.conf", "../dotfiles/kemrith/Kemrith.conf"}},
       "dotfiles/kemrith/Kemrith.conf"},
      {"a linked folder", {{"config/Tolvi", "../dotfiles/Tolvi"}}, "dotfiles/Tolvi/Kemrith.conf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(m_root / c.target, kBefore);
    fs::permissions(m_root / c.target, fs::perms(0600));
    MakeLinks(c.links);

    OptionKey key;
    ASSERT_TRUE(key.Open());
    EXPECT_TRUE(key.SetString("CurrentLanguage", "de_DE"));
    EXPECT_TRUE(key.SetDword("CurrentSettingsMode", 1));

    for (const Link& link : c.links) {
      EXPECT_TRUE(fs::is_symlink(m_root / link.at)) << link.at;
      EXPECT_EQ(fs::read_symlink(m_root / link.at), LinkText(link)) << link.at;
    }
    // The target is the one file there is: no temporary file is left, and
    // nothing was written beside a link.
    EXPECT_EQ(RegularFiles(), std::vector<std::string>{c.target});
    EXPECT_EQ(fs::status(m_root / c.target).permissions(), fs::perms(0600));
    const std::string saved = ReadFile(m_root / c.target);
    EXPECT_NE(saved.find("CurrentLanguage=sz:de_DE\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("CurrentSettingsMode=dword:1\n"), std::string::npos) << saved;

    OptionKey reader;
    ASSERT_TRUE(reader.Open());
    wxString language;
    EXPECT_TRUE(reader.QueryString("CurrentLanguage", language));
    EXPECT_EQ(language, "de_DE");

    fs::remove_all(m_root);
    fs::create_directories(m_root);
  }

  // A linked folder without the file: it is made there.
  fs::create_directories(m_root / "dotfiles/Tolvi");
  MakeLinks({{"config/Tolvi", "../dotfiles/Tolvi"}});
  OptionKey key;
  ASSERT_TRUE(key.Open());
  EXPECT_TRUE(key.SetString("CurrentLanguage", "de_DE"));
  EXPECT_TRUE(fs::is_symlink(m_root / "config/Tolvi"));
  EXPECT_EQ(RegularFiles(), std::vector<std::string>{"dotfiles/Tolvi/Kemrith.conf"});
}

// A link that names nothing, or a file that may not be written: the save
// fails and every file and link stays as it was.
TEST_F(OptionStoreFileTest, ALinkToNothingOrToAReadOnlyFileIsLeftAsItWas) {
  const struct {
    const char* what;
    std::vector<Link> links;
    const char* target;  // written with kBefore when set
    fs::perms mode;
    bool opens;
  } cases[] = {
      {"a dangling link",
       {{"config/Tolvi/Kemrith.conf", "/dotfiles/Kemrith.conf"}},
       nullptr, fs::perms::none, false},
      {"a dangling chain",
       {{"config/Tolvi/Kemrith.conf", "../../links/Kemrith.conf"},
        {"links/Kemrith.conf", "../dotfiles/Kemrith.conf"}},
       nullptr, fs::perms::none, false},
      {"a loop of links",
       {{"config/Tolvi/Kemrith.conf", "other.conf"}, {"config/Tolvi/other.conf", "Kemrith.conf"}},
       nullptr, fs::perms::none, false},
      {"a read-only target",
       {{"config/Tolvi/Kemrith.conf", "../../dotfiles/Kemrith.conf"}},
       "dotfiles/Kemrith.conf", fs::perms(0444), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.target != nullptr) {
      WriteFile(m_root / c.target, kBefore);
      fs::permissions(m_root / c.target, c.mode);
    }
    MakeLinks(c.links);
    const auto before = Snapshot();

    OptionKey key;
    EXPECT_EQ(key.Open(), c.opens);
    EXPECT_FALSE(key.SetString("CurrentLanguage", "de_DE"));
    EXPECT_FALSE(key.SetDword("CurrentSettingsMode", 1));
    EXPECT_EQ(Snapshot(), before);

    fs::remove_all(m_root);
    fs::create_directories(m_root);
  }

  // The file a link names goes away after the key was opened.
  WriteFile(m_root / "dotfiles/Kemrith.conf", kBefore);
  MakeLinks({{"config/Tolvi/Kemrith.conf", "../../dotfiles/Kemrith.conf"}});
  OptionKey key;
  ASSERT_TRUE(key.Open());
  fs::remove(m_root / "dotfiles/Kemrith.conf");
  const auto before = Snapshot();
  EXPECT_FALSE(key.SetString("CurrentLanguage", "de_DE"));
  EXPECT_EQ(Snapshot(), before);
}

struct AclFree {
  void operator()(void* acl) const { acl_free(acl); }
};

// Another user, for links and folders that are theirs (root gives them).
constexpr uid_t kOtherUser = 54321;
constexpr gid_t kOtherGroup = 54321;

void OptionStoreFileTest::ExpectSharedLinks(const std::vector<SharedLink>& cases) {
  const std::string secret = "Secret=sz:kept\nnot a value line\n";
  for (const SharedLink& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(m_root / "shared");
    WriteFile(m_root / "private/secret.conf", secret);
    fs::permissions(m_root / "private/secret.conf", fs::perms(0600));
    if (c.isLink)
      MakeLinks({{"shared/Kemrith.conf", "/private/secret.conf"}});
    else
      WriteFile(m_root / "shared/Kemrith.conf", kBefore);
    if (c.othersLink) {
      ASSERT_EQ(::lchown((m_root / "shared/Kemrith.conf").c_str(), kOtherUser, kOtherGroup), 0);
    }
    if (c.othersGroup) {
      ASSERT_EQ(::chown((m_root / "shared").c_str(), ::geteuid(), kOtherGroup), 0);
    }
    fs::permissions(m_root / "shared", c.sharedMode);
    if (c.acl != nullptr) {
      const std::unique_ptr<std::remove_pointer_t<acl_t>, AclFree> acl(acl_from_text(c.acl));
      ASSERT_TRUE(acl) << c.acl;
      ASSERT_EQ(acl_set_file((m_root / "shared").c_str(), ACL_TYPE_ACCESS, acl.get()), 0) << c.acl;
    }
    MakeLinks({{"config/Tolvi/Kemrith.conf", "/shared/Kemrith.conf"}});
    const auto before = Snapshot();

    OptionKey key;
    ASSERT_TRUE(key.Open());
    EXPECT_EQ(key.SetString("CurrentLanguage", "de_DE"), c.saved);
    EXPECT_EQ(key.SetDword("CurrentSettingsMode", 1), c.saved);
    if (!c.saved) {
      EXPECT_EQ(Snapshot(), before);
    } else {
      // The file the links name holds the values, and the links stay.
      const fs::path named = m_root / (c.isLink ? "private/secret.conf" : "shared/Kemrith.conf");
      EXPECT_NE(ReadFile(named).find("CurrentLanguage=sz:de_DE\n"), std::string::npos);
      EXPECT_TRUE(fs::is_symlink(m_root / "config/Tolvi/Kemrith.conf"));
      EXPECT_EQ(fs::is_symlink(m_root / "shared/Kemrith.conf"), c.isLink);
    }
    fs::permissions(m_root / "shared", fs::perms::owner_all);
    fs::remove_all(m_root);
    fs::create_directories(m_root);
  }
}

TEST_F(OptionStoreFileTest, ASaveFollowsNoLinkThatSomeoneElseCouldReplace) {
  ExpectSharedLinks({
      // Anyone may replace the link there with one of their own.
      {"the user's link in a folder anyone may write", fs::perms(0777), false, false, true, false},
      {"the user's link in a sticky folder", fs::perms(01777), false, false, true, true},
      {"the user's link in a folder of the user's alone", fs::perms(0755), false, false, true, true},
      {"the user's link in a folder of the user's own group", fs::perms(0775), false, false, true, true},
      // No link there: the file is replaced in the folder the links led to.
      {"a file in a folder anyone may write", fs::perms(0777), false, false, false, true},
  });
}

// Another user replaced the file in a shared folder by a link to another
// file of the user's: the save writes neither.
TEST_F(OptionStoreFileTest, ASaveFollowsNoLinkOfAnotherUsers) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root, to make links and folders owned by another user (uid " << kOtherUser << ")";
  ExpectSharedLinks({
      {"another user's link in a folder anyone may write", fs::perms(0777), true, false, true, false},
      {"another user's link in a sticky folder", fs::perms(01777), true, false, true, false},
      {"another user's link in a folder only the user may write", fs::perms(0755), true, false, true, false},
      {"the user's link in a folder another group may write", fs::perms(0775), false, true, true, false},
  });
}

// Whether the filesystem of `folder` holds access ACLs.
bool HoldsAcls(const fs::path& folder) {
  const std::unique_ptr<std::remove_pointer_t<acl_t>, AclFree> acl(
      acl_from_text("u::rwx,g::r-x,o::r-x,u:54321:r-x,m::r-x"));
  return acl && acl_set_file(folder.c_str(), ACL_TYPE_ACCESS, acl.get()) == 0;
}

// A group-writable folder is the user's alone only through the user's own
// private group: the user's primary group, of the user's name, listing no
// member but the user. That needs no list of every account, which a
// directory service may not give: each row runs once with the accounts
// listed in full and once with only the user's own, as such a service
// answers. Where the list is given, an account that has the private group as
// its primary group still shares the folder. No entry of the folder's ACL
// may let another account write it either. The account databases are the
// test's own (in /etc's formats), so that this runs alike as root and as a
// user.
TEST_F(OptionStoreFileTest, ASaveFollowsNoLinkInAFolderThatAnotherAccountMayWrite) {
  const std::string uid = std::to_string(::geteuid()), gid = std::to_string(::getegid());
  const std::string me = "me:x:" + uid + ":" + gid + "::/home/me:/bin/sh\n";
  const std::string privateGroup = "me:x:" + gid + ":";
  // Two system accounts whose primary group is the user's, as a package may make them.
  const std::string systemAccounts = "backup-a:x:54321:" + gid + "::/:/usr/sbin/nologin\n" +
                                     "backup-b:x:54322:" + gid + "::/:/usr/sbin/nologin\n";
  const std::string other = "other:x:54323:54400::/home/other:/bin/sh\n";
  const std::string sharesMine = "other:x:54323:" + gid + "::/home/other:/bin/sh\n";
  const std::string othersGroup = "others:x:" + std::to_string(kOtherGroup) + ":";
  const std::string inOthersGroup =
      "other:x:54323:" + std::to_string(kOtherGroup) + "::/home/other:/bin/sh\n";
  const std::string aclOtherUser = "u::rwx,g::r-x,o::r-x,u:54321:rwx,m::rwx";
  const std::string aclMasked = "u::rwx,g::r-x,o::r-x,u:54321:rwx,m::r-x";
  const std::string aclOtherGroup = "u::rwx,g::r-x,o::r-x,g:54400:rwx,m::rwx";
  const std::string aclPrivateGroup = "u::rwx,g::r-x,o::r-x,g:" + gid + ":rwx,m::rwx";
  const struct {
    SharedLink link;         // its `saved`: with every account listed
    std::string passwd, group;
    bool savedUnlisted;      // with only the user's own account to be had
  } cases[] = {
      {{"a folder of the user's private group, its one account", fs::perms(0775), false, false, true, true},
       me, privateGroup + "\n", true},
      {{"a folder of the user's private group, which lists only the user", fs::perms(0775), false, false,
        true, true},
       me, privateGroup + "me\n", true},
      {{"a folder of the user's private group, the primary group of two system accounts", fs::perms(02775),
        false, false, true, false},
       me + systemAccounts, privateGroup + "\n", true},
      {{"a folder of the user's private group, which lists another member", fs::perms(0775), false, false,
        true, false},
       me + other, privateGroup + "me,other\n", false},
      {{"a folder of the user's private group, which lists an account there is not", fs::perms(0775), false,
        false, true, false},
       me, privateGroup + "gone\n", false},
      // The user's primary group, but shared: named for no user.
      {{"a folder of the user's primary group, which another account has as its primary group",
        fs::perms(0775), false, false, true, false},
       me + sharesMine, "staff:x:" + gid + ":\n", false},
      {{"a folder of the user's primary group, named for another", fs::perms(0775), false, false, true,
        false},
       me, "other:x:" + gid + ":\n", false},
      // The ACL's mask shows in the group's bits (0775), not the group's own.
      {{"a folder whose ACL lets another account write it", fs::perms(0755), false, false, true, false,
        aclOtherUser.c_str()},
       me, privateGroup + "\n", false},
      {{"a folder whose ACL names another account, its mask leaving it no writing", fs::perms(0755), false,
        false, true, true, aclMasked.c_str()},
       me, privateGroup + "\n", true},
      {{"a folder whose ACL lets a group of another account write it", fs::perms(0755), false, false, true,
        false, aclOtherGroup.c_str()},
       me + other, privateGroup + "\nothers:x:54400:\n", false},
      {{"a folder whose ACL lets the user's private group write it", fs::perms(0755), false, false, true,
        true, aclPrivateGroup.c_str()},
       me, privateGroup + "\n", true},
      // Another group, which takes root to give the folder.
      {{"a folder of another group, which an account has as its primary group", fs::perms(0775), false,
        true, true, false},
       me + inOthersGroup, privateGroup + "\n" + othersGroup + "\n", false},
      {{"a folder of another group, of the user's name", fs::perms(0775), false, true, true, false},
       me, "me:x:" + std::to_string(kOtherGroup) + ":\n", false},
  };
  const fs::path accounts = m_root.string() + "-accounts";
  fs::create_directories(accounts);
  struct Reset {
    ~Reset() { UseAccountFilesForTesting(nullptr, nullptr); }
  } reset;
  const bool acls = HoldsAcls(accounts);
  const bool root = ::geteuid() == 0;
  for (const auto& c : cases) {
    if ((c.link.acl != nullptr && !acls) || (c.link.othersGroup && !root)) continue;
    for (const bool listed : {true, false}) {
      SCOPED_TRACE(listed ? "every account listed" : "only the user's own account to be had");
      WriteFile(accounts / "passwd", listed ? c.passwd : me);
      WriteFile(accounts / "group", c.group);
      UseAccountFilesForTesting((accounts / "passwd").c_str(), (accounts / "group").c_str());
      SharedLink link = c.link;
      link.saved = listed ? c.link.saved : c.savedUnlisted;
      ExpectSharedLinks({link});
    }
  }
  fs::remove_all(accounts);
  if (!acls) GTEST_SKIP() << "the ACL rows: the filesystem of " << accounts << " holds no ACLs";
  if (!root) GTEST_SKIP() << "the rows of another group: needs root, to give the folder that group";
}

// Runs `save` on a thread of its own while the FIFO's writing end is opened
// over and over: a save that waits in an open for a writer (which would
// never come) is let go, so the test fails instead of hanging.
bool SaveBesideFifo(const fs::path& fifo, const std::function<bool()>& save) {
  auto saved = std::async(std::launch::async, save);
  while (saved.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
  }
  return saved.get();
}

// Only a regular file is read, and no read waits: a FIFO or a device in the
// file's place, there at the start or put there after the key was opened, is
// refused and left as it is.
TEST_F(OptionStoreFileTest, OnlyARegularFileIsReadAndNoReadWaits) {
  const fs::path folder = StoreFile().parent_path();
  const fs::path fifo = folder / "fifo";
  const struct {
    const char* what;
    std::function<void()> put;  // puts something in the file's place
  } cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(StoreFile().c_str(), 0644), 0); }},
      {"a link to a FIFO",
       [&] {
         ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
         fs::create_symlink("fifo", StoreFile());
       }},
      {"a link to a device", [&] { fs::create_symlink("/dev/null", StoreFile()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // There before the key is opened.
    fs::create_directories(folder);
    c.put();
    auto before = Snapshot();
    EXPECT_FALSE(OptionKey().Open());
    EXPECT_EQ(Snapshot(), before);
    fs::remove_all(folder);

    // Put there between the key's opening and a save.
    OptionKey key;
    ASSERT_TRUE(key.Open());
    ASSERT_TRUE(key.SetString("CurrentLanguage", "fr_FR"));
    fs::remove(StoreFile());
    c.put();
    before = Snapshot();
    const fs::path waitsOn = fs::is_fifo(StoreFile()) ? StoreFile() : fifo;
    EXPECT_FALSE(
        SaveBesideFifo(waitsOn, [&] { return key.SetString("CurrentLanguage", "de_DE"); }));
    EXPECT_EQ(Snapshot(), before);
    wxString language;
    EXPECT_TRUE(key.QueryString("CurrentLanguage", language));
    EXPECT_EQ(language, "fr_FR");
    fs::remove_all(folder);
  }
}

// Comment lines that take `text` up to `size` bytes.
void PadTo(std::string& text, std::size_t size) {
  while (text.size() < size) {
    const std::size_t line = std::min<std::size_t>(size - text.size(), 1000);
    text += line == 1 ? std::string("\n") : "#" + std::string(line - 2, '-') + "\n";
  }
}

// A read keeps every value within the file's first kOptionFileMaxBytes and
// skips a line longer than kOptionLineMaxBytes, as written back too; a set
// of a value whose own line the next read would skip fails and leaves the
// file as it was.
TEST_F(OptionStoreFileTest, AReadKeepsTheValuesWithinItsBoundsAndASetStaysWithinThem) {
  const std::size_t big = 1 << 20;
  // A line of `length` bytes before its break.
  const auto line = [](const std::string& start, std::size_t length) {
    return start + std::string(length - start.size(), 'x') + "\n";
  };
  std::string text = "First=dword:1\n" + line("Long=sz:", kOptionLineMaxBytes + 1) +
                     line("Fits=sz:", kOptionLineMaxBytes) + "AfterLong=dword:2\n";
  PadTo(text, kOptionFileMaxBytes - 16);
  text += "AtBound=dword:3\n";  // its line ends with the bound
  text += "Beyond=dword:4\n";
  WriteFile(StoreFile(), text);
  {
    OptionKey key;
    ASSERT_TRUE(key.Open());
    std::uint32_t number = 0;
    wxString value;
    EXPECT_TRUE(key.QueryDword("First", number) && number == 1);
    EXPECT_TRUE(key.QueryDword("AfterLong", number) && number == 2);
    EXPECT_TRUE(key.QueryDword("AtBound", number) && number == 3);
    EXPECT_FALSE(key.QueryDword("Beyond", number));
    EXPECT_FALSE(key.QueryString("Long", value, big));
    EXPECT_TRUE(key.QueryString("Fits", value, big));
    EXPECT_EQ(value.length(), kOptionLineMaxBytes - 8);
  }

  // A line cut by the bound is not read, nor anything after it.
  text = "First=dword:1\n";
  PadTo(text, kOptionFileMaxBytes - 8);
  text += "Across=dword:5\nBeyond=dword:4\n";
  WriteFile(StoreFile(), text);
  {
    OptionKey key;
    ASSERT_TRUE(key.Open());
    std::uint32_t number = 0;
    EXPECT_TRUE(key.QueryDword("First", number) && number == 1);
    EXPECT_FALSE(key.QueryDword("Across", number));
    EXPECT_FALSE(key.QueryDword("Beyond", number));
  }

  // A text too long for a line would not be read back.
  WriteFile(StoreFile(), kBefore);
  OptionKey key;
  ASSERT_TRUE(key.Open());
  EXPECT_FALSE(key.SetString("Long", wxString('x', kOptionLineMaxBytes)));
  EXPECT_EQ(ReadFile(StoreFile()), kBefore);
  const wxString longest('x', kOptionLineMaxBytes - 8);  // "Fits=sz:" and this: one full line
  ASSERT_TRUE(key.SetString("Fits", longest));
  OptionKey reader;
  ASSERT_TRUE(reader.Open());
  wxString value;
  EXPECT_TRUE(reader.QueryString("Fits", value, big));
  EXPECT_EQ(value, longest);

  // Raw zero bytes that the writer escapes take a line past the bound: the
  // value is not read, as it could not be written back.
  text = "Raw=sz:" + std::string(3000, 'a') + std::string(1000, '\0') + "\nAfter=dword:6\n";
  WriteFile(StoreFile(), text);
  ASSERT_TRUE(key.Open());
  EXPECT_FALSE(key.QueryString("Raw", value, big));
  std::uint32_t number = 0;
  EXPECT_TRUE(key.QueryDword("After", number) && number == 6);
}

// Files whose values the writer could not all write back within the bounds
// (their lines grow with its escapes, or its first line takes the file past
// its bound): the user's values are stored all the same, and so is every
// other value the bound leaves room for, in its order; what lies past the
// bound is dropped.
TEST_F(OptionStoreFileTest, ASaveTakesTheUsersValuesWhateverWasRead) {
  // Value lines "V<n>=dword:1" of `size` bytes in all, the last one made to fit.
  const auto values = [](std::size_t size) {
    std::string text;
    for (int i = 0; size - text.size() > 40; ++i) text += "V" + std::to_string(1000000 + i) + "=dword:1\n";
    return text + "Last=sz:" + std::string(size - text.size() - 9, 'x') + "\n";
  };
  std::string lines;
  for (int i = 0; i < 200000; ++i) lines += "V" + std::to_string(1000000 + i) + "=sz:abcdefghi\n";
  const std::string header = "# Kemrith options: Name=type:value, type sz (text) or dword (number)\n";
  const std::size_t language = std::string("CurrentLanguage=sz:de_DE\n").size();
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      // Lines within the bound that the writer's escapes double.
      {"a 4,096-byte line of raw CR bytes",
       "Raw=sz:" + std::string(kOptionLineMaxBytes - 7, '\r') + "\nOther=dword:5\n"},
      {"a 4,096-byte line of raw zero bytes",
       "Raw=sz:" + std::string(kOptionLineMaxBytes - 7, '\0') + "\nOther=dword:5\n"},
      // As many values as the read takes: the writer's first line is more.
      {"1 MiB of small values", values(kOptionFileMaxBytes)},
      {"200,000 lines, 4.4 MB", lines},
      // Room for the language's line, and not for the mode's after it.
      {"a file the language fills up to its bound",
       header + values(kOptionFileMaxBytes - header.size() - language)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(StoreFile(), c.text);
    OptionKey key;
    ASSERT_TRUE(key.Open());
    EXPECT_TRUE(key.SetString("CurrentLanguage", "de_DE"));
    EXPECT_TRUE(key.SetDword("CurrentSettingsMode", 1));

    const std::string saved = ReadFile(StoreFile());
    EXPECT_LE(saved.size(), kOptionFileMaxBytes);
    OptionKey reader;
    ASSERT_TRUE(reader.Open());
    wxString read;
    std::uint32_t mode = 0;
    EXPECT_TRUE(reader.QueryString("CurrentLanguage", read));
    EXPECT_EQ(read, "de_DE");
    EXPECT_TRUE(reader.QueryDword("CurrentSettingsMode", mode));
    EXPECT_EQ(mode, 1u);
    // The other values that are kept are the file's first ones.
    std::vector<std::string> before, after;
    for (const auto& [text, lines] : {std::pair{&c.text, &before}, std::pair{&saved, &after}}) {
      for (std::size_t start = 0, end; (end = text->find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text->substr(start, end - start);
        if (line[0] != '#' && line.rfind("Raw=", 0) != 0 && line.rfind("Current", 0) != 0) lines->push_back(line);
      }
    }
    ASSERT_FALSE(after.empty());
    EXPECT_TRUE(std::equal(after.begin(), after.end(), before.begin(), before.begin() + after.size()));
    EXPECT_FALSE(reader.QueryString("Raw", read, 2 * kOptionLineMaxBytes));
    // Stored again, the file stays as it is.
    EXPECT_TRUE(reader.SetString("CurrentLanguage", "de_DE"));
    EXPECT_TRUE(ReadFile(StoreFile()) == saved);  // not EXPECT_EQ: no diff of 60,000 lines
  }
}

// The bytes this thread has read through the kernel so far (read and the
// like), as /proc counts them.
std::uint64_t BytesReadByThisThread() {
  std::ifstream io("/proc/thread-self/io");
  std::string name;
  std::uint64_t count = 0;
  while (io >> name >> count)
    if (name == "rchar:") return count;
  ADD_FAILURE() << "no read count in /proc/thread-self/io";
  return 0;
}

struct StartupRead {
  bool opened = false;
  wxString language, version;
  std::uint32_t mode = 0;
  std::uint64_t bytesRead = 0;
  long grewKiB = 0;  // the process's peak memory, as it grew
};

// Reads the three values as start-up does, counting what that read.
StartupRead ReadAsStartup() {
  StartupRead read;
  rusage before{}, after{};
  ::getrusage(RUSAGE_SELF, &before);
  const std::uint64_t readBefore = BytesReadByThisThread();
  OptionKey key;
  read.opened = key.Open();
  key.QueryString("CurrentLanguage", read.language);
  key.QueryString("CurrentVersion", read.version);
  key.QueryDword("CurrentSettingsMode", read.mode);
  key.Close();
  read.bytesRead = BytesReadByThisThread() - readBefore;
  ::getrusage(RUSAGE_SELF, &after);
  read.grewKiB = after.ru_maxrss - before.ru_maxrss;
  return read;
}

// Files no writer of the tool makes, as large as a hostile one could be: the
// start reads no more of them than the store's bound, with little memory.
TEST_F(OptionStoreFileTest, AHostileFileIsReadOnlyToTheStoresBound) {
  WriteFile(StoreFile(), "CurrentLanguage=sz:de_DE\nCurrentSettingsMode=dword:1\n");
  const StartupRead normal = ReadAsStartup();
  ASSERT_TRUE(normal.opened);
  ASSERT_EQ(normal.language, "de_DE");

  const struct {
    const char* what;
    std::function<void(int fd)> write;  // after the line with the settings mode
  } cases[] = {
      // One line of 200 MiB, made sparse (the test writes next to nothing),
      // and a value after it.
      {"one line of 200 MiB",
       [](int fd) {
         const std::string start = "CurrentLanguage=sz:";
         const std::string end = "\nCurrentVersion=sz:1.0.16\n";
         const off_t size = off_t{200} << 20;
         ASSERT_EQ(::write(fd, start.data(), start.size()), ssize_t(start.size()));
         ASSERT_EQ(::pwrite(fd, end.data(), end.size(), size - off_t(end.size())),
                   ssize_t(end.size()));
       }},
      // Three million valid lines (39 MB), the language after them.
      {"three million lines",
       [](int fd) {
         std::string chunk;
         for (int i = 0; i < 3000000; i += 100000) {
           chunk.clear();
           for (int j = i; j < i + 100000; ++j) {
             char name[16] = "V";
             std::to_chars(name + 1, name + sizeof name, 1000000 + j);
             chunk.append(name).append("=sz:\n");
           }
           ASSERT_EQ(::write(fd, chunk.data(), chunk.size()), ssize_t(chunk.size()));
         }
         const std::string end = "CurrentLanguage=sz:de_DE\n";
         ASSERT_EQ(::write(fd, end.data(), end.size()), ssize_t(end.size()));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(StoreFile(), "CurrentSettingsMode=dword:1\n");
    const int fd = ::open(StoreFile().c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_GT(::lseek(fd, 0, SEEK_END), 0);
    c.write(fd);
    ASSERT_EQ(::close(fd), 0);

    const StartupRead hostile = ReadAsStartup();
    fs::remove(StoreFile());
    EXPECT_TRUE(hostile.opened);
    EXPECT_EQ(hostile.mode, 1u);  // the value before the bound is kept
    EXPECT_EQ(hostile.language, "");
    EXPECT_EQ(hostile.version, "");
    // Beside what a normal start reads: the bound, and one byte past it
    // that tells the file goes on.
    EXPECT_LE(hostile.bytesRead, normal.bytesRead + kOptionFileMaxBytes + 1);
    EXPECT_GT(hostile.bytesRead, normal.bytesRead);
    EXPECT_LT(hostile.grewKiB, 64 * 1024);
  }
}

}  // namespace
