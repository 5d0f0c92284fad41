// Renaming the recorder's files dated after 2025 before its clock is set.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recorder/rename_files.h"
#include "shared/message_boxes.h"
#include "tests/recorder/recorder_test_support.h"
#include "tests/support/emulated_recorder.h"

namespace {

using test_support::EmulatedDrive;
using test_support::EmulatedEntryType;
using test_support::EmulatedStorage;
using Names = std::vector<std::string>;

// Names made by putting from to to underscores before name, the way a rename picks its new name;
// Taken("A", 1, 3) gives "_A", "__A" and "___A".
std::vector<std::string> Taken(const std::string& name, int from, int to) {
  std::vector<std::string> names;
  for (int k = from; k <= to; ++k) names.push_back(std::string(k, '_') + name);
  return names;
}

// Each case builds a fresh TOLVI folder on E, runs one pass, and checks the listing afterwards,
// the boxes shown, and that no directory is left open.
TEST(RenameFutureFiles, GivesEachFutureEntryTheFirstFreeName) {
  struct Case {
    const char* what;
    Names files;
    Names folders;
    // How many renames the drive refuses before it lets them through; with 1, the first file's
    // rename fails and only the second file gets its underscore.
    int failRenames;
    Names expected;  // the folder afterwards, in listing order
    // How many times MSGBOX_RENAME_FAILED must be shown for the case.
    size_t boxes;
  } cases[] = {
      {"a file of 2026", {"TOLVI_2026_0101.avi"}, {}, 0, {"_TOLVI_2026_0101.avi"}, 0},
      {"years up to 2025 and no year stay",
       {"TOLVI_2025_1231.avi", "TOLVI_abcd.avi", "TOLVI_203", "TOLVI_", "TOLVI_ 2030", "TOLVI_-2030"},
       {}, 0,
       // the year is characters 6-9 only: " 203" and "-203"
       {"TOLVI_2025_1231.avi", "TOLVI_abcd.avi", "TOLVI_203", "TOLVI_", "TOLVI_ 2030",
        "TOLVI_-2030"},
       0},
      {"other names stay", {"TOLVIX2030.avi", "TOLVI-2030.avi", "DCIM_2030", "_TOLVI_2030"}, {}, 0,
       {"TOLVIX2030.avi", "TOLVI-2030.avi", "DCIM_2030", "_TOLVI_2030"}, 0},
      {"the card's names match without regard to case", {"tolvi_2027.avi"}, {}, 0,
       {"_tolvi_2027.avi"}, 0},
      {"one underscore taken", {"TOLVI_2030.avi", "_TOLVI_2030.avi"}, {}, 0,
       {"__TOLVI_2030.avi", "_TOLVI_2030.avi"}, 0},
      {"a folder is renamed like a file", {}, {"TOLVI_2027"}, 0, {"_TOLVI_2027"}, 0},
      {"a name taken by a folder counts as taken", {"TOLVI_2031.avi"}, {"_TOLVI_2031.avi"}, 0,
       {"__TOLVI_2031.avi", "_TOLVI_2031.avi"}, 0},
      {"a failed rename shows the box and the walk goes on",
       {"TOLVI_2028.avi", "TOLVI_2029.avi"}, {}, 1, {"TOLVI_2028.avi", "_TOLVI_2029.avi"}, 1},
  };
  for (const Case& c : cases) {
    EmulatedStorage storage;
    EmulatedDrive& drive = storage.AddRecorder('E');
    for (const auto& name : c.files) drive.AddFolderEntry("TOLVI", name);
    for (const auto& name : c.folders) drive.AddFolderEntry("TOLVI", name, EmulatedEntryType::kFolder);
    drive.FailRenames(c.failRenames);
    recorder_test::CountingNotice notice;
    RenameFutureFiles(storage, 'E', "TOLVI", notice);
    EXPECT_EQ(drive.FolderEntries("TOLVI"), c.expected) << c.what;
    EXPECT_EQ(notice.Shown(), std::vector<int>(c.boxes, MSGBOX_RENAME_FAILED)) << c.what;
    // Checked in every case, including the failed rename, so a walk must close its directory
    // whether or not a rename fails.
    EXPECT_EQ(drive.OpenDirectories(), 0) << c.what;
  }
}

// The first file has every prefixed name taken, from one to nine underscores, so it fails once;
// the second has only one to eight taken, which shows the limit is nine and that a failure does
// not end the walk.
TEST(RenameFutureFiles, NoFreeNameWithinNineUnderscoresShowsTheBoxOnce) {
  EmulatedStorage storage;
  EmulatedDrive& drive = storage.AddRecorder('E');
  drive.AddFolderEntry("TOLVI", "TOLVI_2030.avi");
  for (const auto& name : Taken("TOLVI_2030.avi", 1, 9)) drive.AddFolderEntry("TOLVI", name);
  drive.AddFolderEntry("TOLVI", "TOLVI_2040.avi");
  for (const auto& name : Taken("TOLVI_2040.avi", 1, 8)) drive.AddFolderEntry("TOLVI", name);
  recorder_test::CountingNotice notice;
  // One of the two files is left unrenamed here, and the call returns 1.
  EXPECT_EQ(RenameFutureFiles(storage, 'E', "TOLVI", notice), 1);
  EXPECT_EQ(notice.Shown(), std::vector<int>{MSGBOX_RENAME_FAILED});
  // Nine underscores were still free for the second file.
  EXPECT_EQ(drive.Renames(), (std::vector<std::pair<std::string, std::string>>{
                                 {"TOLVI_2040.avi", "_________TOLVI_2040.avi"}}));
}

// In every case the pass must rename nothing on either drive and show no box: the letter names no
// recorder (0 or F), E is not mounted, or E's TOLVI root entry is a file or a link instead of a
// folder.
TEST(RenameFutureFiles, NothingIsRenamedWithoutTheRecordersOwnFolder) {
  struct Case {
    const char* what;
    char letter;
    bool mounted;
    std::optional<EmulatedEntryType> folderType;
  } cases[] = {
      {"no current drive", 0, true, EmulatedEntryType::kFolder},
      {"no drive on the letter", 'F', true, EmulatedEntryType::kFolder},
      {"not mounted", 'E', false, EmulatedEntryType::kFolder},
      {"TOLVI is a file", 'E', true, EmulatedEntryType::kFile},
      {"TOLVI is a link", 'E', true, EmulatedEntryType::kLink},
  };
  for (const Case& c : cases) {
    EmulatedStorage storage;
    // The future file sits in a TOLVI folder on D, where a wrong root would find it.
    storage.AddRecorder('D').AddFolderEntry("TOLVI", "TOLVI_2030.avi");
    EmulatedDrive& drive = storage.AddRecorder('E');
    // The drive's own TOLVI is replaced by an entry of the case's type, so the E cases differ only
    // in that type and in mounting.
    drive.RemoveRootEntry("TOLVI");
    drive.AddRootEntry("TOLVI", *c.folderType);
    drive.SetMounted(c.mounted);
    recorder_test::CountingNotice notice;
    RenameFutureFiles(storage, static_cast<uint8_t>(c.letter), "TOLVI", notice);
    EXPECT_TRUE(storage.Drive('D')->Renames().empty()) << c.what;
    EXPECT_TRUE(drive.Renames().empty()) << c.what;
    EXPECT_TRUE(notice.Shown().empty()) << c.what;
  }
}

// FileNameYear takes up to four characters after the six-character prefix, and ParseFileNameYear
// reads them as atoi does: leading spaces skipped, a sign taken, digits read to the first
// non-digit, 0 if none. So " 12x" gives 12 and "+202" gives 202, both no later than 2025.
TEST(RenameFutureFiles, YearIsReadLikeTheRuntimesAtoi) {
  struct Case {
    const char* name;
    std::string year;
    int value;
  } cases[] = {
      {"TOLVI_2026_0101.avi", "2026", 2026}, {"TOLVI_203", "203", 203}, {"TOLVI_abcd", "abcd", 0},
      {"TOLVI_", "", 0},                      {"TOLVI_+2027", "+202", 202}, {"TOLVI_ 12x", " 12x", 12},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileNameYear(c.name), c.year) << c.name;
    EXPECT_EQ(ParseFileNameYear(FileNameYear(c.name)), c.value) << c.name;
  }
}

}  // namespace
