#pragma once
// An emulated recorder behind platform::Storage, answering at the SCSI
// pass-through boundary. No SCSI device can be made on the test machines, so
// the recorder link is exercised against this: every request block is checked
// strictly, pages are held per recorder, schedule packets are stored by index,
// and faults can be injected. Thread-safe: the device module's worker and the
// test thread use it at once.

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/storage.h"
#include "tests/support/test_clock.h"

namespace test_support {

enum class EmulatedCommandKind { kInquiry, kModeSense, kModeSelect, kGeometry, kMalformed };

// One command as the recorder received it.
struct EmulatedCommand {
  EmulatedCommandKind kind = EmulatedCommandKind::kMalformed;
  uint8_t opcode = 0;               // CDB byte 0; 0 for the geometry query
  uint8_t page = 0;                 // MODE SENSE CDB byte 2, MODE SELECT list byte 4
  uint8_t subpage = 0;              // MODE SENSE CDB byte 3
  std::vector<uint8_t> parameters;  // MODE SELECT payload (list bytes 6 .. 5 + n)
  bool operator==(const EmulatedCommand&) const = default;
};

// "INQUIRY", "SENSE 27/00", "SELECT 25", "GEOMETRY", "MALFORMED 15".
std::string Describe(const EmulatedCommand& command);

// A fault fired by the commands it matches (empty fields match anything).
struct EmulatedFault {
  enum class Action {
    kCallFails,               // the pass-through / geometry call itself fails
    kTransportError,          // the call goes through, host status bad
    kCheckCondition,          // status 0x02 with fixed-format sense, no data
    kCheckConditionWithData,  // status 0x02 and sense, but the reply data filled in
    kShortTransfer,           // only `transferred` data bytes move
    kPacketIndex,             // a schedule packet reply carries `value` in byte 1
    kPacketKind,              // a schedule packet reply carries `value` in byte 0
    kRemove,                  // the device goes away as the command arrives
    // No answer within the command's time-out: the call goes through and
    // says it timed out, at once (after the command hook), nothing applied.
    // Only SCSI commands time out; the geometry query, which the kernel
    // answers itself, never matches it.
    kTimedOut,
    // kTimedOut for this command and every SCSI command after it, whatever
    // it is, until ClearFaults (the recorder is re-plugged).
    kStopsAnswering,
    // A MODE SELECT answered GOOD that the recorder does not keep: the page
    // (or packet) stays as it was.
    kNotKept,
    // A MODE SELECT answered GOOD and kept with its payload byte `at` set to
    // `value`: a recorder that keeps a value of its own there.
    kKeptChanged,
    // A MODE SENSE answered GOOD with its payload byte `at` set to `value`:
    // a byte the recorder fills its own way from one read to the next.
    kReadChanged,
    // Done as the command arrives (a clock written is set then) and answered
    // GOOD `late` afterwards.
    kAnswerLate,
  };
  Action action = Action::kCallFails;
  std::optional<EmulatedCommandKind> kind{};
  std::optional<uint8_t> page{};
  std::optional<uint8_t> subpage{};
  int skip = 0;   // matching commands let through before it fires
  int times = 1;  // matching commands it fires on; -1: every one
  // Not zero: it fires on every matching command from the first it fires
  // on until this much time has passed on the recorder's clock (`times` is
  // not counted): a recorder busy for a while.
  std::chrono::milliseconds busyFor{0};
  // Answered this much later on the recorder's clock than it came (what it
  // does is done as it comes): kAnswerLate, or a write kept otherwise.
  std::chrono::milliseconds late{0};
  uint8_t senseKey = 0x06;  // UNIT ATTENTION
  uint8_t asc = 0x28;       // not ready to ready change, medium may have changed
  uint8_t ascq = 0x00;
  uint32_t transferred = 0;
  uint8_t value = 0;
  uint8_t at = 0;  // kKeptChanged: the payload byte it changes
};

// CHECK CONDITION, NOT READY (ASC 04, ASCQ 00: no reason to expect it soon)
// for the commands of `kind` on `page`, after `skip` of them, `times` times.
EmulatedFault NotReadyFault(EmulatedCommandKind kind, uint8_t page, int skip = 0, int times = 1);
// The same with "becoming ready" (ASC 04, ASCQ 01): it asks to be asked again.
EmulatedFault BecomingReadyFault(EmulatedCommandKind kind, uint8_t page, int skip = 0,
                                 int times = 1);
// No answer within the time-out for the commands of `kind` (on `page`, unless
// none is given), after `skip` of them, `times` times; then they are
// answered again, as a recorder the kernel reset answers.
EmulatedFault TimedOutFault(EmulatedCommandKind kind, std::optional<uint8_t> page = std::nullopt,
                            int skip = 0, int times = 1);

// The entries of a drive's root and of its folders, as names in file-system
// order (the order they were added; a rename keeps the place).
enum class EmulatedEntryType { kFile, kFolder, kLink };

class EmulatedStorage;

// One device behind a drive letter: a recorder or another drive.
class EmulatedDrive {
 public:
  static constexpr uint8_t kPageClock = 0x24;
  static constexpr uint8_t kPageSettings = 0x25;
  static constexpr uint8_t kPageIdentity = 0x27;
  static constexpr uint8_t kPageSchedule = 0x28;
  static constexpr size_t kPacketSize = 48;
  using Packet = std::array<uint8_t, kPacketSize>;

  // The payload size of a vendor page (0 for pages the recorder lacks).
  static size_t PageSize(uint8_t page);

  // Standard INQUIRY data (36 bytes): vendor, product and revision copied as
  // given into bytes 8-15, 16-31, 32-35, zero-padded (the recorder pads its
  // vendor word with zeros).
  static std::vector<uint8_t> MakeInquiryData(const std::string& vendor, const std::string& product,
                                              const std::string& revision);

  // --- configuration ---
  void SetRemovable(bool removable);
  void SetInquiryData(std::vector<uint8_t> data);  // at most 63 bytes are sent
  void SetCardPresent(bool present);
  // Identity page: model name at 1-15 (zero-ended), firmware length at 16,
  // firmware text at 17-31.
  void SetIdentity(const std::string& model, const std::string& firmware);
  // Pages 0x24 (12 bytes), 0x25 (48), 0x27 (32); other sizes fail the test.
  // The clock page's seconds run on from the moment they are set (here, or
  // by a MODE SELECT as it arrives) by the whole seconds of the storage's
  // clock; a read tells them as of its arrival.
  // A schedule packet asked for under an index the recorder does not hold
  // is answered with CHECK CONDITION, ILLEGAL REQUEST.
  void SetPage(uint8_t page, const std::vector<uint8_t>& payload);
  // Empty packets of that kind for each of its indexes (1, 3 or 8).
  void SetScheduleKind(uint8_t kind);
  void SetSchedulePacket(uint8_t index, const Packet& packet);
  void ClearSchedulePackets();

  // --- state the tool left behind ---
  // As set or written; the clock page's seconds as they were set.
  std::vector<uint8_t> Page(uint8_t page) const;
  std::optional<Packet> SchedulePacket(uint8_t index) const;
  std::map<uint8_t, Packet> SchedulePackets() const;

  // --- files: the root's entries; the folders' entries ---
  void SetMounted(bool mounted);  // unmounted: no root, nothing exists
  void AddRootEntry(const std::string& name, EmulatedEntryType type = EmulatedEntryType::kFile);
  void RemoveRootEntry(const std::string& name);
  // Adds to a folder of the root (made as a folder when missing).
  void AddFolderEntry(const std::string& folder, const std::string& name,
                      EmulatedEntryType type = EmulatedEntryType::kFile);
  std::vector<std::string> FolderEntries(const std::string& folder) const;
  // The next `count` renames fail (kFailed) without changing anything.
  void FailRenames(int count);
  std::vector<std::pair<std::string, std::string>> Renames() const;  // done, in order

  // --- observation ---
  std::vector<EmulatedCommand> Commands() const;
  // Describe() of each command; with opens, "OPEN", "OPEN FAILED" and
  // "CLOSE" in between.
  std::vector<std::string> Trace(bool withOpens = false) const;
  void ClearLog();
  int OpenHandles() const;     // volumes open right now
  int MaxOpenHandles() const;  // most volumes ever open at once
  int OpenCount() const;       // volumes opened in all
  // What each volume was opened for, in order (a MODE SELECT through a
  // volume opened for reading is refused as a protocol error, as the kernel
  // refuses it to a user with read access only).
  std::vector<platform::VolumeAccess> OpenAccesses() const;
  int OpenDirectories() const; // folder handles open right now
  // Malformed requests, each described by the field that was wrong.
  std::vector<std::string> ProtocolErrors() const;
  // Returns and forgets them (the storage's destructor fails the running test
  // for any left unclaimed).
  std::vector<std::string> TakeProtocolErrors();

  // --- faults ---
  void AddFault(const EmulatedFault& fault);
  void ClearFaults();
  void FailOpens(int count);  // the next `count` opens fail
  void SetLatency(std::chrono::microseconds latency);  // per command
  // Runs as each command arrives, outside the recorder's lock, before it is
  // answered: tests block the worker there or remove the device mid-command.
  void SetCommandHook(std::function<void(const EmulatedCommand&)> hook);

  char letter() const;  // 0 once removed

 private:
  friend class EmulatedStorage;
  friend class EmulatedVolume;
  friend class EmulatedDirectory;
  struct Entry {
    std::string name;
    EmulatedEntryType type;
    std::vector<std::pair<std::string, EmulatedEntryType>> children;  // folders only
  };

  platform::PassThroughResult Execute(uint64_t generation, platform::RequestBlock& block);
  void RefuseWriteOnReadVolume();  // unlocked
  bool QueryGeometry(uint64_t generation);
  bool Attached(uint64_t generation) const;  // under m_lock
  void Detach();
  const EmulatedFault* TakeFault(const EmulatedCommand& command,
                                 TestClock::TimePoint now);       // under m_lock
  void ProtocolError(const std::string& what);                     // under m_lock
  void Log(const std::string& entry);                              // under m_lock
  void BeforeAnswer(const EmulatedCommand& command);               // unlocked
  Entry* FindRoot(const std::string& name);                        // under m_lock
  void Answer(const EmulatedCommand& command, const EmulatedFault* fault,
              platform::RequestBlock& block, platform::PassThroughResult& result,
              TestClock::TimePoint arrived);
  TestClock::TimePoint Now() const;  // the storage's clock

  mutable std::mutex m_lock;
  char m_letter = 0;
  uint64_t m_generation = 0;  // bumped on every removal
  bool m_removable = true;
  bool m_cardPresent = true;
  bool m_mounted = true;
  std::vector<uint8_t> m_inquiry;
  std::map<uint8_t, std::vector<uint8_t>> m_pages;
  TestClock* m_clock = nullptr;              // the storage's, set as it makes the drive
  TestClock::TimePoint m_clockSet{};         // when the clock page's seconds were set
  std::map<uint8_t, Packet> m_packets;
  std::vector<Entry> m_root;
  int m_failRenames = 0;
  std::vector<std::pair<std::string, std::string>> m_renames;

  std::vector<EmulatedCommand> m_commands;
  std::vector<std::string> m_trace;
  std::vector<std::string> m_protocolErrors;
  int m_openHandles = 0;
  int m_maxOpenHandles = 0;
  int m_openCount = 0;
  std::vector<platform::VolumeAccess> m_openAccesses;
  int m_openDirectories = 0;

  struct ArmedFault {
    EmulatedFault fault;
    int seen = 0;
    int fired = 0;
    std::optional<TestClock::TimePoint> firstFired;  // busyFor
  };
  std::vector<ArmedFault> m_faults;
  bool m_stoppedAnswering = false;  // a kStopsAnswering fault fired
  int m_failOpens = 0;
  std::chrono::microseconds m_latency{0};
  std::function<void(const EmulatedCommand&)> m_hook;
};

// Drive letters mapped to emulated drives.
class EmulatedStorage : public platform::Storage {
 public:
  EmulatedStorage() = default;
  ~EmulatedStorage() override;
  EmulatedStorage(const EmulatedStorage&) = delete;
  EmulatedStorage& operator=(const EmulatedStorage&) = delete;

  // A removable recorder: TOLVI INQUIRY data, identity "TM-5073" / "1.00",
  // zeroed clock and settings, one empty kind-I schedule packet, a card in it,
  // mounted, with an empty TOLVI folder. Replaces a drive already on the letter.
  EmulatedDrive& AddRecorder(char letter);
  // A drive that is no recorder (another vendor), removable or fixed. It
  // opens like any drive (OpenCount() shows whether the tool tried) and
  // answers the vendor pages with CHECK CONDITION, ILLEGAL REQUEST.
  EmulatedDrive& AddDrive(char letter, bool removable);
  // Unplugs: the letter becomes unknown and handles already open fail.
  void Remove(char letter);
  // Plugs a drive (again) under a letter; its older handles stay dead.
  void Plug(char letter, EmulatedDrive& drive);
  EmulatedDrive* Drive(char letter);

  // Over all drives ever added.
  int OpenHandles() const;
  std::vector<std::string> ProtocolErrors() const;
  std::vector<std::string> TakeProtocolErrors();
  int RefreshCount() const;
  // The time of every drive's clock page and answers; it stands still until
  // moved. Tests give it to the device module too.
  TestClock& Clock() { return m_clock; }

  // platform::Storage
  void Refresh() override;
  bool IsRemovable(char letter) override;
  std::unique_ptr<platform::Volume> OpenVolume(char letter,
                                              platform::VolumeAccess access) override;
  bool RootEntryExists(char letter, const std::string& name) override;
  std::unique_ptr<platform::Directory> OpenRootFolder(char letter,
                                                      const std::string& name) override;
  // Drives are plugged under letters here, not as disks: every disk is ready.
  bool IsDiskReady(const std::string&) override { return true; }

 private:
  std::shared_ptr<EmulatedDrive> Attached(char letter) const;
  void AttachLocked(char letter, std::shared_ptr<EmulatedDrive> drive);

  TestClock m_clock;  // first: the drives keep a pointer to it
  mutable std::mutex m_lock;
  std::map<char, std::shared_ptr<EmulatedDrive>> m_letters;
  std::vector<std::shared_ptr<EmulatedDrive>> m_all;
  int m_refreshCount = 0;
};

// Holds the device worker at the first command of `drive` that `match` lets
// through, until Open(); every later command passes. For tests that act while
// a request runs: a gate, never a sleep.
class CommandGate {
 public:
  using Match = std::function<bool(const EmulatedCommand&)>;
  CommandGate(EmulatedDrive& drive, Match match);
  ~CommandGate();  // opens it and takes the hook off the drive
  CommandGate(const CommandGate&) = delete;
  CommandGate& operator=(const CommandGate&) = delete;

  bool Held() const;  // the worker waits at the gate now
  void Open();

 private:
  struct State {
    std::mutex lock;
    std::condition_variable opened;
    Match match;
    bool armed = true;
    bool held = false;
    bool open = false;
  };
  EmulatedDrive& m_drive;
  std::shared_ptr<State> m_state;  // shared with the hook, which may outlive a call
};

// A MODE SELECT of the page: the write of a sync.
CommandGate::Match SelectOf(uint8_t page);

}  // namespace test_support
