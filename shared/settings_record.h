#pragma once
// The recorder's 48-byte settings block (vendor mode page 0x25): one option's
// value code per byte. A plain array, copied by value; the recorder link
// carries it unread but for the all-unset test and the start mode.

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>

inline constexpr size_t kSettingsRecordSize = 48;
using SettingsRecord = std::array<uint8_t, kSettingsRecordSize>;
static_assert(sizeof(SettingsRecord) == 48, "the settings block is 48 bytes on the wire");

// Every byte a page does not set; 48 of them stand for "no settings".
inline constexpr uint8_t SETTINGS_RECORD_UNSET = 0xFF;

// Byte 9 holds how recording starts; 5 means by the weekly schedule.
inline constexpr size_t SETTINGS_BYTE_START_MODE = 9;
inline constexpr uint8_t START_MODE_SCHEDULED = 5;

inline SettingsRecord MakeUnsetSettingsRecord() {
  SettingsRecord record;
  record.fill(SETTINGS_RECORD_UNSET);
  return record;
}

inline bool IsSettingsRecordUnset(const SettingsRecord& record) {
  return std::all_of(record.begin(), record.end(),
                     [](uint8_t b) { return b == SETTINGS_RECORD_UNSET; });
}

// Some bytes of a record: bit i stands for byte i.
using SettingsMask = std::bitset<kSettingsRecordSize>;

// The bytes a record sets: every one that is not 0xFF.
inline SettingsMask SetBytesOf(const SettingsRecord& record) {
  SettingsMask set;
  for (size_t i = 0; i < record.size(); ++i) set[i] = record[i] != SETTINGS_RECORD_UNSET;
  return set;
}

// Whether two records hold the same values in `bytes`; the others do not count.
inline bool SameBytesWithin(const SettingsRecord& a, const SettingsRecord& b,
                            const SettingsMask& bytes) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (bytes[i] && a[i] != b[i]) return false;
  }
  return true;
}
