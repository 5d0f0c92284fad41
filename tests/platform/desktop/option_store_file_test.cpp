// The option store's file on disk: links to it and other kinds of file in
// its place.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/desktop/option_store.h"
#include "tests/platform/desktop/option_store_fixture.h"

namespace fs = std::filesystem;

namespace {

// A link under the test's folder and its text; a text that starts with '/'
// is taken from the test's folder.
struct Link {
  std::string at, text;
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

}  // namespace
