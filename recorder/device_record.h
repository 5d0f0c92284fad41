#pragma once
// The 152-byte record that carries a recorder's data between the two modules,
// and the vendor mode pages it is read from and written to.

#include <array>
#include <cstddef>
#include <cstdint>

#include "shared/settings_record.h"

inline constexpr size_t kSchedulePacketSize = 48;
using SchedulePacket = std::array<uint8_t, kSchedulePacketSize>;

inline constexpr uint8_t MODE_PAGE_CLOCK = 0x24;
inline constexpr uint8_t MODE_PAGE_SETTINGS = 0x25;
inline constexpr uint8_t MODE_PAGE_IDENTITY = 0x27;
inline constexpr uint8_t MODE_PAGE_SCHEDULE = 0x28;

inline constexpr size_t kIdentitySize = 32;
inline constexpr size_t kClockPageSize = 12;
// Model name: identity bytes 1..15; firmware length at 16, its text at 17..31.
inline constexpr size_t kModelNameOffset = 1;
inline constexpr size_t kModelNameMax = 15;
inline constexpr size_t kFirmwareLengthOffset = 16;
inline constexpr size_t kFirmwareTextOffset = 17;
inline constexpr size_t kFirmwareTextMax = 15;

// Which parts of a record were really read from the recorder (`partsRead`).
// A part whose read failed keeps what the record held before and must not be
// taken for the recorder's state.
enum DevicePart : uint8_t {
  PART_IDENTITY = 0x01,
  PART_CLOCK = 0x02,
  PART_SETTINGS = 0x04,
  PART_SCHEDULE_PACKET = 0x08,
};

struct DeviceRecord {
  uint8_t driveLetter;               // 0
  uint8_t identity[kIdentitySize];   // 1..32, MODE_PAGE_IDENTITY as read
  uint8_t partsRead;                 // 33: DevicePart bits; 0 in a cleared record
  // 34: the bridge's sync whose writes this record carries or whose re-read
  // it answers; 0 for reads no sync asked for (the connect's).
  uint8_t syncTag;
  // 35: a write after which the same sync has more to write, so its re-read
  // waits for the last one (set by the bridge; 0: re-read after it).
  uint8_t moreWrites;
  // 36..37: the device module's number of the connection whose recorder a
  // read came from, and which a write is meant for; 0 for none.
  uint16_t connection;
  // 38: in a MSG_WRITE_FAILED, the part whose write the recorder did not
  // take (a DevicePart; a packet's index is in byte 105).
  uint8_t writePart;
  // 39: in the re-read of a sync, the parts the device module found not
  // holding what that sync wrote (DevicePart; the clock: only it knows when
  // the time was written).
  uint8_t notKept;
  int64_t clock;                     // 40..47; only the low 32 bits travel
  int32_t utcOffset;                 // 48..51, seconds east of UTC
  int32_t dstFlag;                   // 52..55
  SettingsRecord settings;           // 56..103
  SchedulePacket schedulePacket;     // 104..151; byte 105 is the packet index

  uint8_t PacketIndex() const { return schedulePacket[1]; }
  void SetPacketIndex(uint8_t index) { schedulePacket[1] = index; }
};

static_assert(sizeof(DeviceRecord) == 152, "DeviceRecord is the 152-byte message payload");
static_assert(offsetof(DeviceRecord, identity) == 1);
static_assert(offsetof(DeviceRecord, partsRead) == 33);
static_assert(offsetof(DeviceRecord, syncTag) == 34);
static_assert(offsetof(DeviceRecord, moreWrites) == 35);
static_assert(offsetof(DeviceRecord, connection) == 36);
static_assert(offsetof(DeviceRecord, writePart) == 38);
static_assert(offsetof(DeviceRecord, notKept) == 39);
static_assert(offsetof(DeviceRecord, clock) == 40);
static_assert(offsetof(DeviceRecord, utcOffset) == 48);
static_assert(offsetof(DeviceRecord, dstFlag) == 52);
static_assert(offsetof(DeviceRecord, settings) == 56);
static_assert(offsetof(DeviceRecord, schedulePacket) == 104);

// All 152 bytes zero, the drive letter set.
inline DeviceRecord MakeClearedRecord(uint8_t letter) {
  DeviceRecord record{};
  record.driveLetter = letter;
  return record;
}
