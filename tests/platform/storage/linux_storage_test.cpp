// The Linux storage layer: on fixture trees of /sys/block and mountinfo, on a
// real temporary folder, and on the real kernel where this machine allows it
// (no SCSI disks here: devices that are not SCSI must fail cleanly).

#include "platform/storage/linux_storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;
using platform::LinuxDirectory;
using platform::LinuxStorage;
using platform::LinuxStorageOptions;
using platform::LinuxVolume;
using platform::RenameStatus;
using platform::RequestBlock;
using platform::VolumeAccess;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// Creates any missing parent folders first, so a single call can lay down a file deep in a fixture
// tree such as sys/sdb/sdb1/dev; an existing file is truncated and overwritten.
void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file is complete before Write returns.
  std::ofstream(path) << text;
}

// Owns a fresh folder under /tmp for one test and deletes the whole tree when it goes out of
// scope, so fixtures never leak into later tests.
class TempDir {
 public:
  TempDir() {
    // mkdtemp rewrites the trailing XXXXXX in place, so the template must be a writable array
    // rather than a string literal.
    char name[] = "/tmp/kemrith-storage-XXXXXX";
    m_path = mkdtemp(name);
  }
  ~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ec;
    fs::remove_all(m_path, ec);
  }
  const fs::path& path() const { return m_path; }

 private:
  fs::path m_path;
};

// A SCSI disk in the fixture's /sys/block, with optional partitions.
void AddDisk(const fs::path& sys, const std::string& name, bool removable, const std::string& dev,
             const std::vector<std::pair<int, std::string>>& partitions = {}) {
  // Each value ends with a newline, as kernel attribute files do, so the reader under test must
  // cope with the trailing newline.
  Write(sys / name / "removable", removable ? "1\n" : "0\n");
  Write(sys / name / "dev", dev + "\n");
  // A partition is a child folder named disk plus number with its own partition and dev files; for
  // example, sdb with {1, "8:17"} yields sdb/sdb1/partition holding "1" and sdb/sdb1/dev holding
  // "8:17".
  for (const auto& [number, partDev] : partitions) {
    const std::string part = name + std::to_string(number);
    Write(sys / name / part / "partition", std::to_string(number) + "\n");
    Write(sys / name / part / "dev", partDev + "\n");
  }
}

// A request block as the recorder link sends an INQUIRY.
RequestBlock InquiryBlock() {
  // The braces zero every byte, so only the bytes set below differ from zero; the non-SCSI test
  // compares the whole block before and after the call.
  RequestBlock b{};
  b[0] = 44;
  b[6] = 6;
  b[7] = 18;
  b[8] = 1;
  b[12] = 63;
  b[16] = 30;
  b[20] = 62;
  b[24] = 44;
  b[28] = 0x12;
  b[32] = 63;
  return b;
}

// Of the five input lines only three survive: the line without fields and the line whose device
// field is x:y are dropped, so mounts[1] is the SD card line.
TEST(MountInfo, ParsesAndDecodesEscapes) {
  const auto mounts = platform::ParseMountInfo(
      "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
      "36 25 8:17 / /media/u/SD\\040CARD rw,nosuid shared:1 - vfat /dev/sdb1 rw\n"
      "37 25 8:18 /sub\\134dir /mnt/tab\\011and\\012line rw - ext4 /dev/sdb2 rw\n"
      "garbage line\n"
      "38 25 x:y / /bad rw - ext4 /dev/x rw\n");
  ASSERT_EQ(mounts.size(), 3u);
  EXPECT_EQ(mounts[1].major, 8u);
  EXPECT_EQ(mounts[1].minor, 17u);
  EXPECT_EQ(mounts[1].mountPoint, "/media/u/SD CARD");
  EXPECT_EQ(mounts[2].root, "/sub\\dir");
  EXPECT_EQ(mounts[2].mountPoint, "/mnt/tab\tand\nline");

  struct Case {
    const char* in;
    const char* out;
  };
  // An escape decodes only as a backslash followed by exactly three octal digits: a cut-off "\04",
  // a lone backslash and the non-octal "\999" stay literal, and "\0401" decodes its first three
  // digits and keeps the trailing 1.
  for (const Case& c : {Case{"a\\040b", "a b"}, Case{"end\\04", "end\\04"}, Case{"\\", "\\"},
                        Case{"\\999", "\\999"}, Case{"\\0401", " 1"}}) {
    EXPECT_EQ(platform::DecodeMountField(c.in), c.out) << c.in;
  }
}

// Parses the live table of the running process and expects at least one entry mounted at /.
TEST(MountInfo, ThisMachinesTableParses) {
  std::ifstream in("/proc/self/mountinfo");
  std::stringstream text;
  text << in.rdbuf();
  const auto mounts = platform::ParseMountInfo(text.str());
  ASSERT_FALSE(mounts.empty());
  EXPECT_TRUE(std::any_of(mounts.begin(), mounts.end(),
                          [](const auto& m) { return m.mountPoint == "/"; }));
}

// Points the storage at a fake sysfs tree, mountinfo and dev folder inside a temporary folder; the
// zero retry delay keeps the access-retry tests from sleeping.
class FixtureStorage : public ::testing::Test {
 protected:
  FixtureStorage() {
    m_sys = m_temp.path() / "sys" / "block";
    fs::create_directories(m_sys);
    Write(m_sys / "vda" / "removable", "0\n");  // not SCSI: never mapped
    Write(m_sys / "loop0" / "removable", "0\n");
    m_options.sysBlockDir = m_sys.string();
    m_options.mountInfoPath = (m_temp.path() / "mountinfo").string();
    m_options.devDir = (m_temp.path() / "dev").string();
    m_options.accessRetryDelay = std::chrono::milliseconds(0);
  }
  TempDir m_temp;
  fs::path m_sys;
  LinuxStorageOptions m_options;
};

// Disks are added in the order sdc then sdb, yet sdb gets D, so the first mapping follows disk
// names rather than creation order.
TEST_F(FixtureStorage, MapsScsiDisksToLettersRoundRobin) {
  AddDisk(m_sys, "sdc", false, "8:32");
  AddDisk(m_sys, "sdb", true, "8:16", {{1, "8:17"}});
  LinuxStorage storage(m_options);
  EXPECT_EQ(storage.DiskName('D'), "sdb");
  EXPECT_EQ(storage.DiskName('E'), "sdc");
  // Letters start at D and only mapped letters answer; C is never a disk, and F is empty here
  // because only two SCSI disks exist.
  EXPECT_EQ(storage.DiskName('F'), "");
  EXPECT_EQ(storage.LetterOf("vda"), 0);
  EXPECT_TRUE(storage.IsRemovable('D'));
  EXPECT_FALSE(storage.IsRemovable('E'));
  EXPECT_FALSE(storage.IsRemovable('F'));
  EXPECT_FALSE(storage.IsRemovable('C'));

  // Refresh drops a vanished disk, freeing its letter and its removable flag.
  fs::remove_all(m_sys / "sdb");
  storage.Refresh();
  EXPECT_EQ(storage.DiskName('D'), "");
  EXPECT_FALSE(storage.IsRemovable('D'));
  // A returning disk does not reclaim its old letter D: letters are handed out onward from the
  // last one given, so it gets F, and sdc keeps E.
  AddDisk(m_sys, "sdb", true, "8:16");  // plugged again: a new letter
  storage.Refresh();
  EXPECT_EQ(storage.LetterOf("sdb"), 'F');
  EXPECT_EQ(storage.LetterOf("sdc"), 'E');

  // One disk at a time through all 23 letters: after Z the letters wrap to D.
  fs::remove_all(m_sys / "sdb");
  fs::remove_all(m_sys / "sdc");
  storage.Refresh();
  std::string letters;
  // Names run sdaa, sdab, … sdax because i / 26 stays 0 for i below 26; every disk uses the same
  // dev 8:0, so two disks with the same device number can both be mapped.
  for (int i = 0; i < 24; ++i) {
    const std::string disk = std::string("sd") + char('a' + i / 26) + char('a' + i % 26);
    AddDisk(m_sys, disk, true, "8:0");
    storage.Refresh();
    letters += storage.LetterOf(disk);
    fs::remove_all(m_sys / disk);
    storage.Refresh();
  }
  // Continuing after F, the 20 letters G to Z come first; then the counter wraps past A to C to D,
  // and D, E and F are all free again, so the 24th disk gets G.
  EXPECT_EQ(letters, "GHIJKLMNOPQRSTUVWXYZDEFG");
}

// Twenty-five disks against 23 letters, D to Z: in name order sdaa takes D and sdaw (index 22)
// takes Z, which leaves sdax and sday without a letter.
TEST_F(FixtureStorage, MoreDisksThanLettersLeavesTheRestUnmapped) {
  for (int i = 0; i < 25; ++i) AddDisk(m_sys, std::string("sda") + char('a' + i), true, "8:0");
  LinuxStorage storage(m_options);
  EXPECT_EQ(storage.DiskName('Z'), "sdaw");
  EXPECT_EQ(storage.LetterOf("sdax"), 0);
  // Removing sdab frees E; the next assignment wraps past Z, finds D still held by sdaa, and gives
  // the first free letter, E, to sdax.
  fs::remove_all(m_sys / "sdab");  // frees E
  storage.Refresh();
  EXPECT_EQ(storage.LetterOf("sdax"), 'E');
}

TEST_F(FixtureStorage, RootIsTheDiskOrItsLowestMountedPartition) {
  const fs::path card = m_temp.path() / "media" / "SD CARD";
  const fs::path other = m_temp.path() / "media" / "second";
  fs::create_directories(card / "TOLVI");
  fs::create_directories(other);
  Write(card / "info.dat", "");
  fs::create_symlink("/etc", card / "link");
  AddDisk(m_sys, "sdb", true, "8:16", {{1, "8:17"}, {2, "8:18"}, {10, "8:26"}});
  AddDisk(m_sys, "sdc", true, "8:32", {{1, "8:33"}});
  AddDisk(m_sys, "sdd", true, "8:48");
  // The card path contains a space, so the mountinfo field must carry it as \040 to exercise
  // decoding on the way to RootPath.
  const std::string cardField = (m_temp.path() / "media").string() + "/SD\\040CARD";
  // sdb has partitions 10 and 2 mounted elsewhere, and an earlier bind of partition 1 whose root
  // is /sub; RootPath for D must still pick partition 1's mount with root /, so 1 beats 2 and 10
  // numerically, and the /sub entry is passed over.
  Write(m_options.mountInfoPath,
        "40 25 8:26 / " + other.string() + " rw - vfat /dev/sdb10 rw\n"
        "41 25 8:18 / " + other.string() + " rw - vfat /dev/sdb2 rw\n"
        "42 25 8:17 /sub /mnt/bind rw - vfat /dev/sdb1 rw\n"
        "43 25 8:17 / " + cardField + " rw,nosuid - vfat /dev/sdb1 rw\n"
        "44 25 8:48 / " + cardField + " rw - vfat /dev/sdd rw\n");
  LinuxStorage storage(m_options);
  ASSERT_EQ(storage.DiskName('D'), "sdb");
  EXPECT_EQ(storage.RootPath('D'), card.string());
  EXPECT_EQ(storage.RootPath('E'), "") << "sdc is not mounted";
  // sdd has no partitions, and its mount is found by the disk's own device number 8:48.
  EXPECT_EQ(storage.RootPath('F'), card.string()) << "a whole-disk file system";
  EXPECT_EQ(storage.RootPath('G'), "");

  EXPECT_TRUE(storage.RootEntryExists('D', "info.dat"));
  EXPECT_TRUE(storage.RootEntryExists('D', "TOLVI"));
  // A symbolic link counts as a root entry even though its target lies outside the card.
  EXPECT_TRUE(storage.RootEntryExists('D', "link"));
  EXPECT_FALSE(storage.RootEntryExists('D', "time.dat"));
  // A name that steps through a folder is refused, even though TOLVI/.. would resolve back inside
  // the root.
  EXPECT_FALSE(storage.RootEntryExists('D', "TOLVI/.."));
  EXPECT_FALSE(storage.RootEntryExists('E', "info.dat"));
  EXPECT_FALSE(storage.RootEntryExists('G', "info.dat"));

  EXPECT_NE(storage.OpenRootFolder('D', "TOLVI"), nullptr);
  EXPECT_EQ(storage.OpenRootFolder('D', "info.dat"), nullptr) << "not a folder";
  // The link points at a real folder, yet the open fails, so only a folder that is itself an entry
  // of the root can be opened.
  EXPECT_EQ(storage.OpenRootFolder('D', "link"), nullptr) << "links are not followed";
  EXPECT_EQ(storage.OpenRootFolder('D', ".."), nullptr);
  EXPECT_EQ(storage.OpenRootFolder('E', "TOLVI"), nullptr) << "not mounted";
}

// An arrival is looked at once the disk has a letter and the desktop has
// mounted it; the storage re-reads the drives itself when asked.
TEST_F(FixtureStorage, ADiskIsReadyOnceMappedAndMounted) {
  // The steps share one storage object and build on each other, so their order matters; no Refresh
  // is called between steps, so IsDiskReady has to re-read the drives itself.
  const fs::path card = m_temp.path() / "media" / "CARD";
  fs::create_directories(card);
  LinuxStorage storage(m_options);
  const struct {
    const char* what;
    std::function<void()> change;
    const char* disk;
    bool ready;
  } steps[] = {
      {"not there yet", [] {}, "sdb", false},
      {"there, not mounted", [&] { AddDisk(m_sys, "sdb", true, "8:16", {{1, "8:17"}}); }, "sdb",
       false},
      {"a partition mounted",
       [&] { Write(m_options.mountInfoPath, "43 25 8:17 / " + card.string() + " rw - vfat x rw\n"); },
       "sdb", true},
      {"never mapped", [] {}, "vda", false},
      {"gone again", [&] { fs::remove_all(m_sys / "sdb"); }, "sdb", false},
  };
  for (const auto& step : steps) {
    step.change();
    // In the last step mountinfo still lists 8:17, but the disk has left sysfs, so a stale mount
    // alone does not make it ready.
    EXPECT_EQ(storage.IsDiskReady(step.disk), step.ready) << step.what;
  }
}

// Queries open the disk for reading: udev re-reads the partition table of a
// disk whose write-opened handle is closed, and that re-read comes back as
// device events.
TEST_F(FixtureStorage, OnlyAWriteOpensTheDiskForWriting) {
  AddDisk(m_sys, "sdb", true, "8:16");
  std::vector<int> flags;
  // The hook stands in for opening the device node and hands back a /dev/null descriptor, so a
  // volume can be built without real hardware while each open's flags are recorded in order.
  m_options.openDevice = [&](const char*, int f) {
    flags.push_back(f);
    return open("/dev/null", O_RDONLY | O_CLOEXEC);
  };
  LinuxStorage storage(m_options);
  EXPECT_NE(storage.OpenVolume('D', VolumeAccess::kRead), nullptr);
  EXPECT_NE(storage.OpenVolume('D', VolumeAccess::kWrite), nullptr);
  EXPECT_THAT(flags,
              ElementsAre(O_RDONLY | O_NONBLOCK | O_CLOEXEC, O_RDWR | O_NONBLOCK | O_CLOEXEC));
}

// A refused access is waited for only where the access list may still be on
// its way: a disk with the recorder's vendor word, on its first opening.
TEST_F(FixtureStorage, OnlyARecorderOnItsFirstArrivalWaitsForAccess) {
  // sdb stays in the tree so that sdc always lands on E; each case rebuilds sdc with its own
  // vendor file.
  AddDisk(m_sys, "sdb", true, "8:16");
  struct Case {
    const char* name;
    const char* vendor;  // the sysfs vendor file; null: none
    int refusals;        // first opens failing before one succeeds; -1: all fail
    int error;
    int expectedTries;
    bool opens;
    bool mayBeRecorder;
  };
  // Only an all-fail recorder that gets EACCES is retried to the limit: 4 tries, the same count as
  // the fresh-arrival check below, which is 1 + accessRetries. ENOENT stops at once, trailing
  // blanks in the vendor are ignored, TOLVIX is no match, and other vendors get one try even when
  // a later attempt would have succeeded.
  for (const Case& c : {Case{"recorder, at once", "TOLVI\n", 0, EACCES, 1, true, true},
                        Case{"recorder, access list late", "TOLVI\n", 2, EACCES, 3, true, true},
                        Case{"recorder, never allowed", "TOLVI\n", -1, EACCES, 4, false, true},
                        Case{"recorder, no node", "TOLVI\n", -1, ENOENT, 1, false, true},
                        Case{"blank-padded vendor", "TOLVI   \n", 1, EACCES, 2, true, true},
                        Case{"USB stick", "SanDisk \n", -1, EACCES, 1, false, false},
                        Case{"card reader, access late", "Generic-\n", 2, EACCES, 1, false, false},
                        Case{"longer vendor word", "TOLVIX\n", -1, EACCES, 1, false, false},
                        Case{"no vendor", nullptr, -1, EACCES, 1, false, false}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(m_sys / "sdc");
    AddDisk(m_sys, "sdc", true, "8:32");
    if (c.vendor) Write(m_sys / "sdc" / "device" / "vendor", c.vendor);
    int tries = 0;
    int refusals = c.refusals;
    int error = c.error;
    std::string path;
    // The hook reads tries, refusals and error through references, so resetting those locals
    // between phases changes how later opens behave.
    m_options.openDevice = [&](const char* p, int flags) {
      path = p;
      EXPECT_EQ(flags, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      ++tries;
      // With refusals at -1 every open fails; with 2, the first two fail and the third succeeds,
      // which gives the 3 tries expected for the late access list.
      if (refusals < 0 || tries <= refusals) {
        errno = error;
        return -1;
      }
      return open("/dev/null", O_RDONLY | O_CLOEXEC);
    };
    LinuxStorage storage(m_options);
    ASSERT_EQ(storage.DiskName('E'), "sdc");
    auto volume = storage.OpenVolume('E', VolumeAccess::kRead);
    EXPECT_EQ(tries, c.expectedTries);
    EXPECT_EQ(volume != nullptr, c.opens);
    // The node path is the dev folder joined with the disk name.
    EXPECT_EQ(path, m_options.devDir + "/sdc");

    // Every later opening of the same arrival fails at once.
    tries = 0;
    refusals = -1;
    error = EACCES;
    EXPECT_EQ(storage.OpenVolume('E', VolumeAccess::kRead), nullptr);
    EXPECT_EQ(tries, 1);
    // Refresh while sdc stays present keeps the same arrival, so the single-try rule still holds
    // afterwards.
    storage.Refresh();
    tries = 0;
    EXPECT_EQ(storage.OpenVolume('E', VolumeAccess::kRead), nullptr);
    EXPECT_EQ(tries, 1) << "still the same arrival";

    // Plugged again, it is a new arrival under a new letter.
    fs::rename(m_sys / "sdc", m_temp.path() / "unplugged");
    // Refreshing while the disk is moved away records its departure; moving it back and refreshing
    // again makes a new arrival, which takes F because E was the last letter handed out.
    storage.Refresh();
    fs::rename(m_temp.path() / "unplugged", m_sys / "sdc");
    storage.Refresh();
    ASSERT_EQ(storage.DiskName('F'), "sdc");
    tries = 0;
    refusals = -1;
    EXPECT_EQ(storage.OpenVolume('F', VolumeAccess::kRead), nullptr);
    // A fresh arrival gets the full retry allowance again, but only if its vendor word marks it as
    // a possible recorder.
    EXPECT_EQ(tries, c.mayBeRecorder ? 1 + m_options.accessRetries : 1);
  }
  // With the hook cleared, D still maps to sdb, but the fixture's dev folder holds no node for it,
  // so the open fails.
  LinuxStorageOptions plain = m_options;
  plain.openDevice = nullptr;
  LinuxStorage storage(plain);
  EXPECT_EQ(storage.OpenVolume('Q', VolumeAccess::kRead), nullptr) << "unmapped letter";
  EXPECT_EQ(storage.OpenVolume('D', VolumeAccess::kRead), nullptr) << "no device node";
}

// Not SCSI: a regular file, /dev/null, a loop device. Each must answer the
// pass-through and the geometry query with a clean failure.
TEST(LinuxVolume, DevicesThatAreNotScsiFailCleanly) {
  // Covers a 4096-byte regular file, /dev/null and a loop device. Each is opened read-write, and
  // the pass-through must report no call, no bytes transferred and an untouched block, and the
  // geometry query must fail.
  TempDir temp;
  Write(temp.path() / "disk.img", std::string(4096, 'x'));
  for (const std::string& path : {(temp.path() / "disk.img").string(), std::string("/dev/null"),
                                 std::string("/dev/loop0")}) {
    SCOPED_TRACE(path);
    const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    // Only the loop device may be skipped, because opening it can fail where no loop devices exist
    // or access is denied; the other two must open.
    if (fd < 0 && path == "/dev/loop0") {
      std::printf("no loop device to try here (%s)\n", std::strerror(errno));
      continue;
    }
    ASSERT_GE(fd, 0);
    LinuxVolume volume(fd);
    RequestBlock block = InquiryBlock();
    const RequestBlock before = block;
    const auto result = volume.PassThrough(block);
    EXPECT_FALSE(result.called);
    EXPECT_EQ(result.transferred, 0u);
    EXPECT_EQ(block, before) << "nothing written into the block";
    EXPECT_FALSE(volume.QueryGeometry());
  }
}

// A command that got no answer reads as timed out whichever way the kernel
// says it: DID_TIME_OUT in host_status (kernels since 5.13), DRIVER_TIMEOUT
// in driver_status's low nibble, with or without a suggestion above it.
TEST(LinuxVolume, SgStatusesMapToTransportAndTimeOut) {
  // With host 0, driver 0x08 still counts as ok, but 0x18 does not. 0x26 times out because its low
  // nibble is 6, like 0x06, while 0x04 has a different low nibble and is neither ok nor a timeout.
  const struct Case {
    const char* what;
    unsigned host, driver;
    bool ok, timedOut;
  } cases[] = {
      {"all good", 0x00, 0x00, true, false},
      {"sense came back", 0x00, 0x08, true, false},
      {"DID_TIME_OUT", 0x03, 0x00, false, true},
      {"DID_TIME_OUT with sense", 0x03, 0x08, false, true},
      {"DRIVER_TIMEOUT", 0x00, 0x06, false, true},
      {"DRIVER_TIMEOUT, SUGGEST_ABORT", 0x00, 0x26, false, true},
      {"DID_NO_CONNECT", 0x01, 0x00, false, false},
      {"DID_ABORT", 0x05, 0x00, false, false},
      {"DRIVER_ERROR", 0x00, 0x04, false, false},
      {"DRIVER_SENSE, SUGGEST_RETRY", 0x00, 0x18, false, false},
  };
  for (const Case& c : cases) {
    const platform::SgTransport transport = platform::ClassifySgTransport(c.host, c.driver);
    EXPECT_EQ(transport.ok, c.ok) << c.what;
    EXPECT_EQ(transport.timedOut, c.timedOut) << c.what;
  }
}

// Uses the default options, so it reads the real sysfs and mountinfo. Any letter that is mapped
// must be D or later and name an sd disk.
TEST(LinuxStorageOnThisMachine, MapsOnlyScsiDisks) {
  LinuxStorage storage;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string disk = storage.DiskName(letter);
    if (disk.empty()) continue;
    EXPECT_GE(letter, 'D');
    EXPECT_TRUE(disk.starts_with("sd")) << disk;
  }
  EXPECT_EQ(storage.LetterOf("vda"), 0);
  EXPECT_EQ(storage.LetterOf("loop0"), 0);
  // When nothing sits on D, the object SystemStorage returns must also report nothing there: not
  // removable, no volume and no root folder.
  if (storage.DiskName('D').empty()) {
    EXPECT_FALSE(platform::SystemStorage().IsRemovable('D'));
    EXPECT_EQ(platform::SystemStorage().OpenVolume('D', VolumeAccess::kRead), nullptr);
    EXPECT_EQ(platform::SystemStorage().OpenRootFolder('D', "TOLVI"), nullptr);
  }
}

// Renames on a real folder, with RENAME_NOREPLACE and with the fallback.
class FolderRenames : public ::testing::TestWithParam<bool> {
 protected:
  // The fixture puts every kind of target beside the sources: a file, an empty folder, a folder
  // next to a file of the same name without the underscore, a link leading outside the folder, and
  // a dangling link.
  FolderRenames() {
    m_folder = m_temp.path() / "TOLVI";
    fs::create_directories(m_folder / "_TOLVI_2027");
    fs::create_directories(m_folder / "TOLVI_2028");
    Write(m_folder / "TOLVI_2026.avi", "video");
    Write(m_folder / "_TOLVI_2026.avi", "older");
    Write(m_folder / "TOLVI_2027", "file");
    Write(m_folder / "TOLVI_2030.avi", "v");
    Write(m_temp.path() / "outside.avi", "outside");
    fs::create_symlink(m_temp.path() / "outside.avi", m_folder / "_TOLVI_2030.avi");
    fs::create_symlink(m_temp.path() / "nowhere", m_folder / "__TOLVI_2030.avi");
  }
  // The test parameter selects the rename path given to LinuxDirectory, which works on a
  // descriptor opened with O_DIRECTORY.
  std::unique_ptr<platform::Directory> Open() {
    const int fd = open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return std::make_unique<LinuxDirectory>(fd, GetParam());
  }
  // Reads only the first line, which is enough for the one-word contents written by the fixture.
  std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    return text;
  }
  TempDir m_temp;
  fs::path m_folder;
};

TEST_P(FolderRenames, NeverReplaceAndNeverLeaveTheFolder) {
  auto folder = Open();
  struct Case {
    const char* from;
    const char* to;
    RenameStatus expected;
  };
  // The cases run in order, so sources reused by failing renames, TOLVI_2030.avi and TOLVI_2028,
  // must still be in place when their successful renames come last.
  const Case cases[] = {
      {"TOLVI_2026.avi", "_TOLVI_2026.avi", RenameStatus::kTargetExists},   // a file
      {"TOLVI_2028", "_TOLVI_2027", RenameStatus::kTargetExists},           // an empty folder
      {"TOLVI_2027", "_TOLVI_2027", RenameStatus::kTargetExists},
      {"TOLVI_2030.avi", "_TOLVI_2030.avi", RenameStatus::kTargetExists},   // a link
      {"TOLVI_2030.avi", "__TOLVI_2030.avi", RenameStatus::kTargetExists},  // a dangling link
      {"TOLVI_2026.avi", "../TOLVI_2026.avi", RenameStatus::kFailed},
      {"TOLVI_2026.avi", "..", RenameStatus::kFailed},
      {"TOLVI_2026.avi", "", RenameStatus::kFailed},
      {"../outside.avi", "_outside.avi", RenameStatus::kFailed},
      {"missing", "_missing", RenameStatus::kFailed},
      {"TOLVI_2030.avi", "___TOLVI_2030.avi", RenameStatus::kRenamed},
      {"TOLVI_2028", "_TOLVI_2028", RenameStatus::kRenamed},  // a folder moves like a file
  };
  for (const Case& c : cases) {
    EXPECT_EQ(folder->Rename(c.from, c.to), c.expected) << c.from << " -> " << c.to;
  }
  // A refused rename must leave the target's contents untouched: "older" stays in _TOLVI_2026.avi,
  // and the file outside the folder is unchanged.
  EXPECT_EQ(Read(m_folder / "_TOLVI_2026.avi"), "older");
  EXPECT_EQ(Read(m_temp.path() / "outside.avi"), "outside");
  EXPECT_EQ(Read(m_folder / "___TOLVI_2030.avi"), "v");
  EXPECT_TRUE(fs::is_directory(m_folder / "_TOLVI_2027"));
  EXPECT_TRUE(fs::is_directory(m_folder / "_TOLVI_2028"));
  // No escape through ".." may have placed a file in the parent folder.
  EXPECT_FALSE(fs::exists(m_temp.path() / "TOLVI_2026.avi"));

  // The listing has exactly eight names, so the "." and ".." entries are left out.
  std::vector<std::string> names;
  ASSERT_TRUE(folder->List(names));
  EXPECT_THAT(names, UnorderedElementsAre("_TOLVI_2027", "_TOLVI_2028", "TOLVI_2026.avi",
                                          "_TOLVI_2026.avi", "TOLVI_2027", "___TOLVI_2030.avi",
                                          "_TOLVI_2030.avi", "__TOLVI_2030.avi"));
  std::vector<std::string> again;
  ASSERT_TRUE(folder->List(again)) << "a second listing starts from the top";
  EXPECT_EQ(again.size(), names.size());
  // Exists checks the entry itself, so a dangling link is found. It also refuses a name that
  // reaches outside the folder, even though outside.avi exists there.
  EXPECT_TRUE(folder->Exists("__TOLVI_2030.avi")) << "a dangling link is an entry";
  EXPECT_TRUE(folder->Exists("_TOLVI_2027"));
  EXPECT_FALSE(folder->Exists("TOLVI_2028"));
  EXPECT_FALSE(folder->Exists("../outside.avi"));
}

// true runs the suite as NoReplace and false as Fallback.
INSTANTIATE_TEST_SUITE_P(Linux, FolderRenames, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "NoReplace" : "Fallback"; });

// Only a real folder directly under the root opens: a link to a folder, a file, a missing name, a
// name with a trailing slash, an empty root, and a root that is a file all return null.
TEST(FolderUnderRoot, OpensOnlyARealFolder) {
  TempDir temp;
  fs::create_directories(temp.path() / "TOLVI");
  fs::create_directories(temp.path() / "elsewhere");
  fs::create_directory_symlink(temp.path() / "elsewhere", temp.path() / "LINKED");
  Write(temp.path() / "FILE", "");
  const std::string root = temp.path().string();
  EXPECT_NE(platform::OpenFolderUnder(root, "TOLVI"), nullptr);
  EXPECT_EQ(platform::OpenFolderUnder(root, "LINKED"), nullptr);
  EXPECT_EQ(platform::OpenFolderUnder(root, "FILE"), nullptr);
  EXPECT_EQ(platform::OpenFolderUnder(root, "missing"), nullptr);
  EXPECT_EQ(platform::OpenFolderUnder(root, "TOLVI/"), nullptr);
  EXPECT_EQ(platform::OpenFolderUnder("", "TOLVI"), nullptr);
  EXPECT_EQ(platform::OpenFolderUnder(root + "/FILE", "TOLVI"), nullptr);
}

}  // namespace
