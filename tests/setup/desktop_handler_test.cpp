// The desktop's opener as Setup finds it: the registered handler found as the
// desktop finds it, and what is missing of one that is not installed.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glib.h>
#include <gtest/gtest.h>

#include "setup/desktop_handler.h"
#include "tests/setup/scratch_desktop.h"
#include "tests/support/wait_limit.h"

namespace fs = std::filesystem;

namespace {

TEST(DesktopHandler, FindsTheRegisteredOpenerAsWritten) {
  const setup_test::ScratchDesktop& desktop = setup_test::Desktop();
  const std::optional<DesktopHandler> msi = FindDesktopHandler("application/x-msi");
  ASSERT_TRUE(msi);
  // Every capital kept: wx 3.2's open command lower-cases the whole line.
  EXPECT_EQ(msi->exec.utf8_string(), desktop.msiExec);
  EXPECT_EQ(msi->name, "Fake Wine Installer");
  EXPECT_EQ(msi->icon, "kemrith-fake-wine");
  EXPECT_EQ(msi->location.utf8_string(),
            (desktop.dataHome / "applications" / "kemrith-fake-wine.desktop").string());
  EXPECT_EQ(msi->workingDirectory.utf8_string(), desktop.handlerFolder.string());

  // mimeapps.list's default wins over the order of the applications cache.
  const std::optional<DesktopHandler> chosen = FindDesktopHandler("application/x-kemrith-chosen");
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->name, "Chosen");
  EXPECT_TRUE(chosen->workingDirectory.empty());

  for (const char* type : {"application/x-kemrith-nohandler", "application/x-kemrith-unheard-of"}) {
    EXPECT_FALSE(FindDesktopHandler(type)) << type;
  }
}

// An entry marked Hidden is one the user deleted, even where GIO still gives
// it as the default: the type's next handler counts, or none.
TEST(DesktopHandler, AHiddenDefaultIsNotTheHandler) {
  EXPECT_FALSE(FindDesktopHandler("application/x-kemrith-hidden"));
  const std::optional<DesktopHandler> next = FindDesktopHandler("application/x-kemrith-hiddennext");
  ASSERT_TRUE(next);
  EXPECT_EQ(next->name, "Chosen");
}

// A type whose registered opener the desktop leaves out because it is not
// installed: what is missing is named.
TEST(DesktopHandler, NamesWhatIsMissingOfAnOpenerThatIsNotInstalled) {
  const setup_test::ScratchDesktop& desktop = setup_test::Desktop();
  struct Case {
    const char* type;
    UninstalledHandler::Fault fault;
    const char* id;
    const char* name;
    std::string program;
    std::string location;
  };
  using Fault = UninstalledHandler::Fault;
  const auto entry = [&](const char* id) {
    return (desktop.dataHome / "applications" / id).string();
  };
  const Case cases[] = {
      {"application/x-kemrith-tryexec", Fault::kProgramMissing, "kemrith-try-exec.desktop", "Try Exec",
       desktop.goneProgram.string(), entry("kemrith-try-exec.desktop")},
      {"application/x-kemrith-noprogram", Fault::kProgramMissing, "kemrith-no-program.desktop",
       "No Program", desktop.goneProgram.string(), entry("kemrith-no-program.desktop")},
      {"application/x-kemrith-noentry", Fault::kEntryGone, "kemrith-not-there.desktop", "", "", ""},
      // Its Exec cannot be split, so the desktop leaves it out.
      {"application/x-kemrith-brokenquote", Fault::kUnusableCommandLine, "kemrith-broken-quote.desktop",
       "Broken Quoting", "", entry("kemrith-broken-quote.desktop")},
      // A plain id, of no entry: "..-" is no way out of the folder.
      {"application/x-kemrith-dashed", Fault::kEntryGone, "..-outside.desktop", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_FALSE(FindDesktopHandler(c.type));  // as the desktop sees it
    const std::optional<UninstalledHandler> missing = FindUninstalledHandler(c.type);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->fault, c.fault);
    EXPECT_EQ(missing->desktopId, c.id);
    EXPECT_EQ(missing->name, c.name);
    EXPECT_EQ(missing->program.utf8_string(), c.program);
    EXPECT_EQ(missing->location.utf8_string(), c.location);
  }
  // Nothing registered, or an opener that is installed: nothing is missing.
  for (const char* type : {"application/x-kemrith-nohandler", "application/x-kemrith-unheard-of",
                           "application/x-msi"}) {
    EXPECT_FALSE(FindUninstalledHandler(type)) << type;
  }
}

// Ids that are paths name no entry: as the desktop does, nothing outside the
// applications folders is read, and a FIFO there cannot hold the lookup up.
TEST(DesktopHandler, AnIdThatIsAPathIsNoOpener) {
  const setup_test::ScratchDesktop& desktop = setup_test::Desktop();
  for (const char* type : {"application/x-kemrith-outside", "application/x-kemrith-absolute"}) {
    SCOPED_TRACE(type);
    EXPECT_FALSE(FindDesktopHandler(type));
    EXPECT_FALSE(FindUninstalledHandler(type));
  }
  std::future<std::optional<UninstalledHandler>> lookup = std::async(
      std::launch::async, [] { return FindUninstalledHandler("application/x-kemrith-fifo"); });
  if (lookup.wait_for(test_support::kWaitLimit) != std::future_status::ready) {
    ADD_FAILURE() << "the lookup waits for a writer of " << desktop.outsideFifo;
    // A writer that comes and goes ends each read, until the lookup ends.
    do {
      const int writer = open(desktop.outsideFifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) close(writer);
    } while (lookup.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready);
  }
  EXPECT_FALSE(lookup.get());
}

// A mimeapps.list that repeats one long id with many dashes thousands of times
// (4 MB) is read in about the time the desktop takes for it.
TEST(DesktopHandler, AFloodOfIdsIsLookedUpOnce) {
  const auto start = std::chrono::steady_clock::now();
  const std::optional<UninstalledHandler> missing = FindUninstalledHandler("application/x-kemrith-flood");
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(missing);  // its entry is found, and is no application
  // GIO reads it in a tenth of a second; what Setup did took a minute.
  EXPECT_LT(took, std::chrono::seconds(3 * test_support::kTimeScale))
      << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

// Twenty ids in a list cost at most about twice what one id does: on the
// whole path that OK takes with twenty links to one huge hidden entry, and
// in the lookup of what is missing with twenty hidden entries of their own.
// Each entry is read up to a real entry's size at most, each file once,
// and the lookup of what is missing reads up to twice that in all. An entry
// past either bound is one that cannot be read.
TEST(DesktopHandler, TwentyIdsCostAtMostAboutTwiceOne) {
  const setup_test::TwentyIds ids;
  const struct {
    const char* what;
    const char* one;
    const char* twenty;
    bool wholePath;               // both lookups, as OK makes them; else what is missing
    const char* missingOfOne;     // the id named as gone; none: nothing is missing
    const char* missingOfTwenty;
  } cases[] = {
      // Larger than an entry ever is: never read, and named as one that
      // cannot be read.
      {"links to one huge entry", "application/x-kemrith-hugeone",
       "application/x-kemrith-hugetwenty", true, "kemrith-many-link-0.desktop",
       "kemrith-many-link-0.desktop"},
      // Passed over as hidden, until the third is past what the lookup reads
      // in all.
      {"entries of their own", "application/x-kemrith-ownone", "application/x-kemrith-owntwenty",
       false, nullptr, "kemrith-many-own-2.desktop"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<UninstalledHandler> one, twenty;
    const auto lookUp = [&](const char* type, std::optional<UninstalledHandler>& found) {
      return setup_test::FilesReadBy([&] {
        if (c.wholePath) {
          EXPECT_FALSE(FindDesktopHandler(type)) << type;
        }
        found = FindUninstalledHandler(type);
      });
    };
    const DesktopFilesRead workOfOne = lookUp(c.one, one), workOfTwenty = lookUp(c.twenty, twenty);
    EXPECT_LE(workOfTwenty.entryBytes, 2 * workOfOne.entryBytes)
        << workOfTwenty.entryBytes << " bytes of entries for twenty, " << workOfOne.entryBytes
        << " for one";
    EXPECT_LE(workOfTwenty.bytes, 2 * workOfOne.bytes)
        << workOfTwenty.bytes << " bytes for twenty, " << workOfOne.bytes << " for one";
    for (const auto& [found, id] : {std::pair{&one, c.missingOfOne}, std::pair{&twenty, c.missingOfTwenty}}) {
      EXPECT_EQ(found->has_value(), id != nullptr) << (id != nullptr ? id : "nothing missing");
      if (!found->has_value() || id == nullptr) continue;
      EXPECT_EQ((*found)->fault, UninstalledHandler::Fault::kEntryGone);
      EXPECT_EQ((*found)->desktopId, id);
    }
  }
}

// The entries that the desktop passes over before its default (here twenty
// hidden ones of 60 KiB, 1.2 MB) do not keep the lookup from the default:
// each is read once, and the default after them is found.
TEST(DesktopHandler, EntriesPassedOverBeforeTheDefaultLeaveItTheDefault) {
  const setup_test::TwentyIds ids;
  std::optional<DesktopHandler> found;
  const DesktopFilesRead work =
      setup_test::FilesReadBy([&] { found = FindDesktopHandler("application/x-kemrith-ownnext"); });
  ASSERT_TRUE(found);
  EXPECT_EQ(found->name, "Chosen");
  EXPECT_EQ(work.entries, 21u);
}

// Ids by the hundred, each of an entry of 60 KiB of its own (17 MB in all),
// cost the lookup at most as much of its entries as its lists may cost it
// (16 MiB), so that however many ids the lists name, the lookup costs at
// most about twice what one id's may.
TEST(DesktopHandler, ManyIdsCostTheLookupAtMostWhatItsListsMay) {
  const fs::path applications = setup_test::Desktop().root / "system-data" / "applications";
  const fs::path folder = applications / "kemrith-bound";
  constexpr int kIds = 280;
  constexpr size_t kSize = 60 << 10;
  fs::create_directories(folder);
  std::string list = "[Added Associations]\napplication/x-kemrith-manyids=";
  for (int i = 0; i < kIds; ++i) {
    const std::string head =
        "[Desktop Entry]\nType=Application\nName=Many\nExec=true %f\nHidden=true\nX-Padding=";
    std::ofstream(folder / (std::to_string(i) + ".desktop"), std::ios::binary)
        << head << std::string(kSize - head.size() - 1, 'x') << "\n";
    list += "kemrith-bound-" + std::to_string(i) + ".desktop;";
  }
  std::ofstream(applications / "mimeapps.list", std::ios::binary) << list << "\n";
  const DesktopFilesRead work = setup_test::FilesReadBy(
      [] { EXPECT_FALSE(FindDesktopHandler("application/x-kemrith-manyids")); });
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::remove(applications / "mimeapps.list", ec);
  EXPECT_LE(work.entryBytes, uint64_t{16} << 20);
  // Every one that fits is read.
  EXPECT_EQ(work.entries, (uint64_t{16} << 20) / kSize);
}

// A FIFO as the registered entry, as the user's mimeapps.list or as an
// applications folder's cache holds no lookup up: no read of the desktop's
// files waits. A list or cache that is no regular file counts as absent, an
// entry that is none as one that cannot be found.
TEST(DesktopHandler, AFifoAmongTheListsAndEntriesHoldsNothingUp) {
  const setup_test::ScratchDesktop& desktop = setup_test::Desktop();
  struct Found {
    std::optional<DesktopHandler> handler;
    std::optional<UninstalledHandler> missing;
  };
  const auto lookUp = [](const char* type) {
    return [type] { return Found{FindDesktopHandler(type), FindUninstalledHandler(type)}; };
  };
  const std::chrono::milliseconds limit = std::chrono::seconds(5 * test_support::kTimeScale);
  bool waited = false;
  {
    SCOPED_TRACE("the entry");
    const Found found = setup_test::WithoutWaitingOn(desktop.fifoEntry, limit, waited,
                                                     lookUp("application/x-kemrith-fifoentry"));
    EXPECT_FALSE(waited) << "the lookup waits for a writer of " << desktop.fifoEntry;
    EXPECT_FALSE(found.handler);
    ASSERT_TRUE(found.missing);
    EXPECT_EQ(found.missing->fault, UninstalledHandler::Fault::kEntryGone);
    EXPECT_EQ(found.missing->desktopId, "kemrith-fifo-entry.desktop");
  }
  const struct {
    fs::path file;
    const char* type;
    const char* handler;  // what is still found without the file
  } lists[] = {
      // The applications cache still registers the .msi opener.
      {desktop.configHome / "mimeapps.list", "application/x-msi", "Fake Wine Installer"},
      // mimeapps.list still makes "Chosen" the default.
      {desktop.dataHome / "applications" / "mimeinfo.cache", "application/x-kemrith-chosen", "Chosen"},
  };
  for (const auto& list : lists) {
    SCOPED_TRACE(list.file.string());
    const setup_test::FifoInPlaceOf fifo(list.file);
    const Found found = setup_test::WithoutWaitingOn(list.file, limit, waited, lookUp(list.type));
    EXPECT_FALSE(waited) << "the lookup waits for a writer of " << list.file;
    ASSERT_TRUE(found.handler);
    EXPECT_EQ(found.handler->name, list.handler);
  }
}

}  // namespace
