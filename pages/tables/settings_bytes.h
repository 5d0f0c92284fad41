#pragma once
// What each byte of the 48-byte settings record holds. Bytes 0 to 21 carry one
// option's code or a fixed value; 22 to 47 carry nothing and are always 0xFF.
// The codes of each option are the choices of the page tables.

#include <cstddef>
#include <cstdint>

#include "shared/settings_record.h"

inline constexpr size_t SETTINGS_BYTE_VIDEO_QUALITY = 0;
inline constexpr size_t SETTINGS_BYTE_RESOLUTION = 1;
inline constexpr size_t SETTINGS_BYTE_MOTION_SENSITIVITY = 2;
inline constexpr size_t SETTINGS_BYTE_TIMESTAMP = 3;
inline constexpr size_t SETTINGS_BYTE_CIRCULAR_RECORDING = 4;
inline constexpr size_t SETTINGS_BYTE_FRAME_RATE = 5;
inline constexpr size_t SETTINGS_BYTE_SPLIT_TIME = 6;
inline constexpr size_t SETTINGS_BYTE_DAY_NIGHT = 7;
inline constexpr size_t SETTINGS_BYTE_ORIENTATION = 8;
static_assert(SETTINGS_BYTE_START_MODE == 9);
inline constexpr size_t SETTINGS_BYTE_VOICE_SENSITIVITY = 10;
inline constexpr size_t SETTINGS_BYTE_MIC = 11;
inline constexpr size_t SETTINGS_BYTE_VIBRATION_SENSITIVITY = 12;
inline constexpr size_t SETTINGS_BYTE_VIBRATION_STANDBY = 13;
inline constexpr size_t SETTINGS_BYTE_FIXED_14 = 14;  // no option; 1 on every settings page
inline constexpr size_t SETTINGS_BYTE_LED = 15;
inline constexpr size_t SETTINGS_BYTE_LIGHTING = 16;
inline constexpr size_t SETTINGS_BYTE_EXT_IN_CONTACT = 17;
inline constexpr size_t SETTINGS_BYTE_EXT_OUT_CONTACT = 18;
inline constexpr size_t SETTINGS_BYTE_ALARM_DURATION = 19;
inline constexpr size_t SETTINGS_BYTE_FIXED_20 = 20;  // no option
inline constexpr size_t SETTINGS_BYTE_PIR = 21;

// Bytes 0 to 21 are the only ones a page ever sets.
inline constexpr size_t kSettingsOptionBytes = 22;

// The codes of byte 9, how recording starts.
inline constexpr uint8_t START_MODE_DISABLED = 1;
inline constexpr uint8_t START_MODE_CAR_STOP = 2;
inline constexpr uint8_t START_MODE_CAR_ACTIVATE = 3;
inline constexpr uint8_t START_MODE_CAR_ACTIVATE_AND_STOP = 4;
static_assert(START_MODE_SCHEDULED == 5);

// The bytes of the sixteen rows of the eight standard settings pages, in
// screen order.
inline constexpr uint8_t kStandardGroupBytes[16] = {0, 1, 5, 16, 7, 8, 3, 4,
                                                    6, 11, 15, 10, 12, 13, 2, 9};
