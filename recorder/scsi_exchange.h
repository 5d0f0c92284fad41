#pragma once
// The SCSI exchange with the recorder: the 128-byte request block (the 32-bit
// pass-through header with its sense and data buffers), INQUIRY, MODE
// SENSE(6) and MODE SELECT(6) of the vendor pages, and the medium test.
// Every operation opens the volume, issues one command and closes it again.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/storage/storage.h"
#include "recorder/device_record.h"

using Cdb = std::array<uint8_t, 6>;

// Request block layout.
inline constexpr uint16_t kPassThroughLength = 44;
inline constexpr size_t kCdbOffset = 28;
inline constexpr uint8_t kCdbLength = 6;
inline constexpr size_t kSenseOffset = 44;
inline constexpr uint8_t kSenseLength = 18;
inline constexpr size_t kDataOffset = 62;
inline constexpr size_t kDataLength = 63;
inline constexpr uint32_t kCommandTimeoutSeconds = 30;
// A MODE SENSE reply: 4-byte parameter header, no block descriptor, 2-byte
// page header, then the page's payload.
inline constexpr size_t kModeSensePayloadOffset = 6;
inline constexpr size_t kMaxPagePayload = kDataLength - kModeSensePayloadOffset;  // 57

inline constexpr uint8_t kScsiStatusGood = 0x00;
inline constexpr uint8_t kScsiStatusCheckCondition = 0x02;
inline constexpr uint8_t kSenseKeyNotReady = 0x02;
inline constexpr uint8_t kSenseKeyUnitAttention = 0x06;
// NOT READY's "logical unit is in process of becoming ready" (ASC 04, ASCQ 01).
inline constexpr int kSenseBecomingReady = 0x0401;

// How one command ended.
enum class CommandOutcome : uint8_t {
  kGood,
  kFailed,         // not done: refused, a transport error, a short reply, no open
  kBecomingReady,  // refused with NOT READY, becoming ready: a little later it may work
  kTimedOut,       // no answer within the command's time-out: the recorder stopped answering
};

// The result of a command or page operation. It reads as true exactly when
// the command was good, so a caller that needs no more than success keeps
// using it as the bool these operations return.
class CommandResult {
 public:
  constexpr CommandResult(CommandOutcome outcome) : m_outcome(outcome) {}
  constexpr CommandOutcome outcome() const { return m_outcome; }
  constexpr operator bool() const { return m_outcome == CommandOutcome::kGood; }

 private:
  CommandOutcome m_outcome;
};

// Compared with INQUIRY data bytes 8..35 as text: vendor, product, revision.
inline constexpr std::array<uint8_t, 28> kRecorderInquiryId = {
    'T', 'O', 'L', 'V', 'I', 0,   0,   0,   'D', 'V', 'R', ' ', ' ', ' ',
    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', '0', '1', '0', '0'};

Cdb InquiryCdb();
Cdb ModeSenseCdb(uint8_t page, uint8_t subpage);
Cdb ModeSelectCdb();

// Clears the block and fills the header and CDB for one command.
void BuildRequestBlock(platform::RequestBlock& block, const Cdb& cdb, bool dataIn);
// The MODE SELECT parameter list for n payload bytes (n at most 57).
void BuildModeSelectParameters(platform::RequestBlock& block, uint8_t page, const uint8_t* payload,
                               size_t n);

// The sense key of fixed or descriptor sense data, or -1 without valid sense.
int SenseKey(const uint8_t* sense, size_t length);
// ASC << 8 | ASCQ of fixed or descriptor sense data, or -1 when the data do
// not reach them.
int AdditionalSense(const uint8_t* sense, size_t length);

// One command: good only when the call went through and host, driver and
// SCSI status are all good. A CHECK CONDITION with UNIT ATTENTION (common
// just after a device attaches) is sent once more. `minimumTransferred` is
// how many data bytes must really have moved to count: what a reply must
// carry, or the whole parameter list of a data-out command.
CommandResult SendCommand(platform::Volume& volume, platform::RequestBlock& block,
                          size_t minimumTransferred);

// Whether INQUIRY data (its first `length` bytes valid) name the recorder:
// bytes 8.. compared with kRecorderInquiryId as text, stopping at the first
// zero byte, so the vendor word TOLVI followed by a zero byte decides.
bool InquiryNamesRecorder(const uint8_t* data, size_t length);

CommandResult ScsiInquiry(platform::Volume& volume, platform::RequestBlock& block,
                          std::array<uint8_t, kDataLength>& out);
// On success copies n payload bytes (n at most 57); on failure `out` is untouched.
CommandResult ScsiModeSense(platform::Volume& volume, platform::RequestBlock& block, uint8_t* out,
                            size_t n, uint8_t page, uint8_t subpage);
CommandResult ScsiModeSelect(platform::Volume& volume, platform::RequestBlock& block,
                             const uint8_t* payload, size_t n, uint8_t page);

bool IsRecorderDrive(platform::Storage& storage, uint8_t letter);
// IsRecorderDrive, telling an INQUIRY that got no answer in its time-out
// (kTimedOut: a recorder there stopped answering) from a drive that is no
// recorder or none at all (kFailed).
CommandResult InquireRecorder(platform::Storage& storage, uint8_t letter);
bool IsMediaPresent(platform::Storage& storage, uint8_t letter);

// The page operations. Each opens the volume of record.driveLetter; a failed
// open (kFailed) or command leaves its part of the record as it was (a clock
// of 0 given to WriteClock is replaced by the PC's time first). A successful
// read sets the part's bit in record.partsRead; a failed one clears it.
CommandResult ReadIdentity(platform::Storage& storage, DeviceRecord& record);
CommandResult ReadClock(platform::Storage& storage, DeviceRecord& record);
CommandResult WriteClock(platform::Storage& storage, DeviceRecord& record);
CommandResult ReadSettings(platform::Storage& storage, DeviceRecord& record);
CommandResult WriteSettings(platform::Storage& storage, const DeviceRecord& record);
CommandResult ReadSchedulePacket(platform::Storage& storage, DeviceRecord& record);
CommandResult WriteSchedulePacket(platform::Storage& storage, const DeviceRecord& record);
