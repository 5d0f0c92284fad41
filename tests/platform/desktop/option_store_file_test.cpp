// The option store's file on disk: other kinds of file in its place.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/desktop/option_store.h"
#include "tests/platform/desktop/option_store_fixture.h"

namespace fs = std::filesystem;

namespace {

class OptionStoreFileTest : public OptionStoreTest {
 protected:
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
};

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
