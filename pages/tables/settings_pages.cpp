// The option rows of the fourteen settings pages. Rows that several pages share
// are written once; a page lists its rows, its fixed bytes and its rule.

#include <array>

#include "pages/tables/model_page_tables.h"
#include "pages/tables/settings_bytes.h"

namespace {

// Shorthand for the choices below whose labels are plain numbers and so are written without N_.
constexpr LabelText kVerbatim = LabelText::kVerbatim;

// Choices, by the code sets they carry.
constexpr OptionChoice kVideoQuality[] = {{N_("High"), 4}, {N_("Medium"), 2}, {N_("Low"), 1}};
// Both resolution lists write the same byte, so their codes differ: 1 and 0 here, 3 and 2 for the
// 1280 list. A row's defaultIndex picks a position, not a code.
constexpr OptionChoice kResolution640[] = {{N_("640 x 480"), 1}, {N_("320 x 240"), 0}};
constexpr OptionChoice kResolution1280[] = {{N_("1280 x 720"), 3}, {N_("640 x 360"), 2}};
// Positions 0 and 1 are what the kHigh and kLow defaults below pick.
constexpr OptionChoice kFrameRate[] = {{N_("High"), 1}, {N_("Low"), 0}};
constexpr OptionChoice kLighting[] = {{N_("50Hz"), 1}, {N_("60Hz"), 2}};
// Adds an Outdoor choice with code 3; only rows paired with the 1280 resolution list use it.
constexpr OptionChoice kLightingOutdoor[] = {{N_("50Hz"), 1}, {N_("60Hz"), 2}, {N_("Outdoor"), 3}};
constexpr OptionChoice kDayNight[] = {
    {N_("Day mode"), 0}, {N_("Night mode"), 1}, {N_("Auto switching"), 2}};
constexpr OptionChoice kOrientation[] = {{N_("Normal"), 1}, {N_("Up-side-down"), 2}};
constexpr OptionChoice kOrientationFlip[] = {{N_("Normal"), 1}, {N_("Vertical Flip"), 2}};
// kOnOff10 and kOnOff21 show the same words but write different codes, so a row's byte depends on
// which list it takes: Timestamp writes 1 for Enable, Mic writes 2.
constexpr OptionChoice kOnOff10[] = {{N_("Enable"), 1}, {N_("Disable"), 0}};
constexpr OptionChoice kOnOff21[] = {{N_("Enable"), 2}, {N_("Disable"), 1}};
// The split lists share codes 1 and 2 for 10 and 15 minutes. They differ only in their longest
// choice: 30 with code 4, or 20 with code 3.
constexpr OptionChoice kSplit30[] = {{"10", 1, kVerbatim}, {"15", 2, kVerbatim}, {"30", 4, kVerbatim}};
constexpr OptionChoice kSplit20[] = {{"10", 1, kVerbatim}, {"15", 2, kVerbatim}, {"20", 3, kVerbatim}};
constexpr OptionChoice kLed[] = {{N_("On"), 2}, {N_("Off"), 1}};
// Voice and vibration; "High " and "Low " with their blanks are keys of their own.
constexpr OptionChoice kSensitivity[] = {
    {N_("High "), 4}, {N_("Medium"), 3}, {N_("Low "), 2}, {N_("Disable"), 1}};
// Same labels as kSensitivity but with codes one lower, down to 0 for Disable; Q4A's fixed motion
// byte of 0 is this Disable.
constexpr OptionChoice kMotion[] = {
    {N_("High "), 3}, {N_("Medium"), 2}, {N_("Low "), 1}, {N_("Disable"), 0}};
constexpr OptionChoice kStandby[] = {{N_("Fast Wake Up"), 2}, {N_("Power Saving"), 1}};
// Position 3, the scheduled choice, is the one Standard and QVT42 name to their rule. Position 4,
// Disable, is the default of kAutoOnOffRow.
constexpr OptionChoice kStartModes[] = {
    {N_("Car-Activate\nRecording"), START_MODE_CAR_ACTIVATE},
    {N_("Car-Stop\nRecording"), START_MODE_CAR_STOP},
    {N_("Car-Activate &&\nCar-Stop Recording"), START_MODE_CAR_ACTIVATE_AND_STOP},
    {N_("Scheduled\nRecording"), START_MODE_SCHEDULED},
    {N_("Disable"), START_MODE_DISABLED}};
constexpr OptionChoice kStartModesGen[] = {  // Q4CGEN words its schedule choice apart
    {N_("Car-Activate\nRecording"), START_MODE_CAR_ACTIVATE},
    {N_("Car-Stop\nRecording"), START_MODE_CAR_STOP},
    {N_("Car-Activate &&\nCar-Stop Recording"), START_MODE_CAR_ACTIVATE_AND_STOP},
    {N_("Schedule\nRecording"), START_MODE_SCHEDULED},
    {N_("Disable"), START_MODE_DISABLED}};
// Position 0 is the scheduled choice that the QVT40, GTR05 and DWL06 tables name to their rule.
constexpr OptionChoice kScheduledOnly[] = {
    {N_("Scheduled\nRecording"), START_MODE_SCHEDULED}, {N_("Disable"), START_MODE_DISABLED}};
constexpr OptionChoice kCarStartup[] = {
    {N_("Enable"), START_MODE_CAR_ACTIVATE}, {N_("Disable"), START_MODE_DISABLED}};
// Both contact rows default to position 2, Disable, which has code 1.
constexpr OptionChoice kContact[] = {
    {N_("Normal\nClose"), 3}, {N_("Normal\nOpen"), 2}, {N_("Disable"), 1}};
// QVT40's alarm row defaults to position 3, Disable. Pages without this row fix the alarm byte to
// 1, the same Disable code.
constexpr OptionChoice kAlarm[] = {
    {"1", 4, kVerbatim}, {"5", 3, kVerbatim}, {N_("During\nRecording"), 2}, {N_("Disable"), 1}};

// Packs a title, its choices, the position of the default choice and the settings byte the row
// writes, narrowing the byte position to the row's uint8_t.
constexpr OptionRow Row(const char* title, std::span<const OptionChoice> choices,
                        uint8_t defaultIndex, size_t byte) {
  return {title, choices, defaultIndex, static_cast<uint8_t>(byte)};
}

// Takes the row by value, so a page can change a shared row's default without touching the shared
// constant, as QVT42 does with Resolution.
constexpr OptionRow WithDefault(OptionRow row, uint8_t defaultIndex) {
  row.defaultIndex = defaultIndex;
  return row;
}

// Rows with the defaults of the 640 x 480 pages.
constexpr OptionRow kVideoQualityRow = Row(N_("Video Quality"), kVideoQuality, 0, SETTINGS_BYTE_VIDEO_QUALITY);
// Default position 1 is 320 x 240. In the 1280 list, position 1 is 640 x 360, which QVT42, GTR05
// and DWL06 move to 0, 1280 x 720.
constexpr OptionRow kResolution640Row = Row(N_("Resolution"), kResolution640, 1, SETTINGS_BYTE_RESOLUTION);
constexpr OptionRow kResolution1280Row = Row(N_("Resolution"), kResolution1280, 1, SETTINGS_BYTE_RESOLUTION);
constexpr OptionRow kFrameRateRow = Row(N_("Frame Rate"), kFrameRate, 0, SETTINGS_BYTE_FRAME_RATE);
constexpr OptionRow kLightingRow = Row(N_("Indoor Lighting\nCondition"), kLighting, 0, SETTINGS_BYTE_LIGHTING);
constexpr OptionRow kLightingOutdoorRow =
    Row(N_("Indoor Lighting\nCondition"), kLightingOutdoor, 0, SETTINGS_BYTE_LIGHTING);
constexpr OptionRow kDayNightRow = Row(N_("Day/Night Mode"), kDayNight, 0, SETTINGS_BYTE_DAY_NIGHT);
constexpr OptionRow kOrientationRow = Row(N_("Orientation"), kOrientation, 0, SETTINGS_BYTE_ORIENTATION);
constexpr OptionRow kOrientationFlipRow =
    Row(N_("Orientation"), kOrientationFlip, 0, SETTINGS_BYTE_ORIENTATION);
constexpr OptionRow kTimestampRow = Row(N_("Timestamp"), kOnOff10, 0, SETTINGS_BYTE_TIMESTAMP);
constexpr OptionRow kCircularRow = Row(N_("Circular\nRecording"), kOnOff10, 0, SETTINGS_BYTE_CIRCULAR_RECORDING);
// Both split rows default to position 1, 15 minutes.
constexpr OptionRow kSplit30Row = Row(N_("Split File Time\n(min)"), kSplit30, 1, SETTINGS_BYTE_SPLIT_TIME);
constexpr OptionRow kSplit20Row = Row(N_("Split File Time\n(min)"), kSplit20, 1, SETTINGS_BYTE_SPLIT_TIME);
constexpr OptionRow kMicRow = Row(N_("Mic"), kOnOff21, 0, SETTINGS_BYTE_MIC);
constexpr OptionRow kLedRow = Row(N_("LED On/Off"), kLed, 0, SETTINGS_BYTE_LED);
// Default position 1 writes code 1, Disable; DWL06 fixes its PIR byte to the same 1.
constexpr OptionRow kPirRow = Row(N_("PIR-Trigger"), kOnOff21, 1, SETTINGS_BYTE_PIR);
// Voice defaults to position 3, Disable; vibration defaults to position 2, Low, with code 2.
constexpr OptionRow kVoiceRow =
    Row(N_("Voice-Trigger\nSensitivity"), kSensitivity, 3, SETTINGS_BYTE_VOICE_SENSITIVITY);
constexpr OptionRow kVibrationRow =
    Row(N_("Vibration-Trigger\nSensitivity"), kSensitivity, 2, SETTINGS_BYTE_VIBRATION_SENSITIVITY);
constexpr OptionRow kStandbyRow =
    Row(N_("Vibration\nStandyby Mode"), kStandby, 1, SETTINGS_BYTE_VIBRATION_STANDBY);
// Default position 3 is Disable, code 0.
constexpr OptionRow kMotionRow =
    Row(N_("Motion-Trigger\nSensitivity"), kMotion, 3, SETTINGS_BYTE_MOTION_SENSITIVITY);
constexpr OptionRow kAutoOnOffRow = Row(N_("Auto On/Off"), kStartModes, 4, SETTINGS_BYTE_START_MODE);
constexpr OptionRow kAutoOnOffGenRow = Row(N_("Auto On/Off"), kStartModesGen, 4, SETTINGS_BYTE_START_MODE);

// These are positions within the choice lists, not codes: kMotionOff is position 3 of kMotion,
// whose code is 0, and kVibrationOff is position 3 of kSensitivity, code 1.
constexpr uint8_t kHigh = 0, kLow = 1;                  // frame rate
constexpr uint8_t kVibrationLow = 2, kVibrationOff = 3;  // voice and vibration
constexpr uint8_t kMotionMedium = 1, kMotionOff = 3;

// The sixteen rows of the eight standard pages; the vibration trigger at 12, the
// standby row at 13 and the start mode at 15 are what their rule reads.
constexpr std::array<OptionRow, 16> StandardRows(OptionRow resolution, uint8_t frameRate,
                                                 OptionRow lighting, OptionRow split,
                                                 uint8_t vibration, uint8_t motion,
                                                 OptionRow startMode) {
  // The order here fixes the row numbers Standard hands to its rule, so moving a row means
  // changing the 12, 13 and 15 there too.
  return {kVideoQualityRow, resolution, WithDefault(kFrameRateRow, frameRate), lighting,
          kDayNightRow, kOrientationRow, kTimestampRow, kCircularRow,
          split, kMicRow, kLedRow, kVoiceRow,
          WithDefault(kVibrationRow, vibration), kStandbyRow, WithDefault(kMotionRow, motion),
          startMode};
}

// The 640 x 480 pages keep the shared defaults: high frame rate, indoor lighting only, a 30-minute
// longest split, vibration Low and motion off.
constexpr auto kRows640 = StandardRows(kResolution640Row, kHigh, kLightingRow, kSplit30Row,
                                       kVibrationLow, kMotionOff, kAutoOnOffRow);
// Differs from kRows640 only in the wording of the start-mode row.
constexpr auto kRows640Gen = StandardRows(kResolution640Row, kHigh, kLightingRow, kSplit30Row,
                                          kVibrationLow, kMotionOff, kAutoOnOffGenRow);
// The 1280 x 720 pages default to the low frame rate, offer outdoor lighting and a 20-minute
// split, turn vibration off and set motion to Medium.
constexpr auto kRows1280 = StandardRows(kResolution1280Row, kLow, kLightingOutdoorRow, kSplit20Row,
                                        kVibrationOff, kMotionMedium, kAutoOnOffRow);

// Every table in this file fixes SETTINGS_BYTE_FIXED_14 to 1; the standard pages fix nothing else.
constexpr FixedByte kStandardFixed[] = {{SETTINGS_BYTE_FIXED_14, 1}};

// The rule is pointed at three places: row 15, position 3 (Scheduled in both start-mode lists),
// row 12, position 3 (vibration Disable), and row 13, the standby row. All eight standard pages
// share these numbers and the true final flag.
constexpr SettingsPageTable Standard(PageId id, const char* className, const char* model,
                                     std::span<const OptionRow> rows) {
  return {id, className, model, rows, kStandardFixed, {15, 3}, {}, nullptr,
          SettingsRule::kStandbyAndScheduleLink, {12, 3}, 13, true};
}

// Nineteen rows, 0 to 18. Vibration and standby stay at 12 and 13 as on the standard pages, and
// the scheduled-only Auto On/Off row at 18 defaults to Disable.
constexpr OptionRow kRowsQVT40[] = {
    kVideoQualityRow, kResolution640Row, kFrameRateRow, kLightingRow, kDayNightRow,
    kOrientationRow, kTimestampRow, kCircularRow, kSplit30Row, kMicRow, kLedRow, kVoiceRow,
    kVibrationRow, kStandbyRow, kMotionRow,
    Row(N_("Ext. In\nContact Type"), kContact, 2, SETTINGS_BYTE_EXT_IN_CONTACT),
    Row(N_("Ext. Out\nContact Type"), kContact, 2, SETTINGS_BYTE_EXT_OUT_CONTACT),
    Row(N_("Alarm Duration\n(min)"), kAlarm, 3, SETTINGS_BYTE_ALARM_DURATION),
    Row(N_("Auto On/Off"), kScheduledOnly, 1, SETTINGS_BYTE_START_MODE)};
// Besides SETTINGS_BYTE_FIXED_14, this fixes SETTINGS_BYTE_FIXED_20 to 2, as every table except
// the standard ones and Q4A does.
constexpr FixedByte kFixedQVT40[] = {{SETTINGS_BYTE_FIXED_14, 1}, {SETTINGS_BYTE_FIXED_20, 2}};

// The PIR row at 11 pushes vibration to 13 and standby to 14, which is why QVT42's table names 13
// and 14 to its rule. The start-mode row ends up at 18.
constexpr OptionRow kRowsQVT42[] = {
    kVideoQualityRow, WithDefault(kResolution1280Row, 0), kFrameRateRow, kLightingOutdoorRow,
    kDayNightRow, kOrientationRow, kTimestampRow, kCircularRow, WithDefault(kSplit20Row, 0),
    kMicRow, kLedRow, kPirRow, kVoiceRow, WithDefault(kVibrationRow, kVibrationOff), kStandbyRow,
    WithDefault(kMotionRow, kMotionMedium),
    Row(N_("Ext-Trigger In\nContact Type"), kContact, 2, SETTINGS_BYTE_EXT_IN_CONTACT),
    Row(N_("Aux-Trigger Out\nContact Type"), kContact, 2, SETTINGS_BYTE_EXT_OUT_CONTACT),
    kAutoOnOffRow};
// This page has no alarm row, so the alarm byte is fixed to 1, Disable in kAlarm.
constexpr FixedByte kFixedQVT42[] = {
    {SETTINGS_BYTE_FIXED_14, 1}, {SETTINGS_BYTE_ALARM_DURATION, 1}, {SETTINGS_BYTE_FIXED_20, 2}};

// Ten rows in an order of its own. Each standard byte it drops (lighting, mic, LED, voice,
// standby, start mode) is written by kFixedDWL04 instead.
constexpr OptionRow kRowsDWL04[] = {
    kVideoQualityRow, kResolution640Row, kCircularRow, kTimestampRow, kFrameRateRow,
    kSplit30Row, kDayNightRow, kOrientationFlipRow, kVibrationRow, kMotionRow};
// Byte 9 fixed to "Disable": this page never asks for the schedule.
constexpr FixedByte kFixedDWL04[] = {
    {SETTINGS_BYTE_START_MODE, START_MODE_DISABLED}, {SETTINGS_BYTE_VOICE_SENSITIVITY, 1},
    {SETTINGS_BYTE_MIC, 1}, {SETTINGS_BYTE_VIBRATION_STANDBY, 1}, {SETTINGS_BYTE_FIXED_14, 1},
    {SETTINGS_BYTE_LED, 1}, {SETTINGS_BYTE_LIGHTING, 2}, {SETTINGS_BYTE_EXT_IN_CONTACT, 1},
    {SETTINGS_BYTE_EXT_OUT_CONTACT, 1}, {SETTINGS_BYTE_ALARM_DURATION, 1},
    {SETTINGS_BYTE_FIXED_20, 2}};

// Shared by GTR05 and DWL06; defaults to position 1, Disable.
constexpr OptionRow kScheduledRow =
    Row(N_("Scheduled\nRecording"), kScheduledOnly, 1, SETTINGS_BYTE_START_MODE);

// Thirteen rows, with the scheduled row last at 12, the position GTR05's table names. There is no
// standby row, hence the -1 in that table.
constexpr OptionRow kRowsGTR05[] = {
    kVideoQualityRow, WithDefault(kResolution1280Row, 0), kFrameRateRow, kDayNightRow,
    kOrientationFlipRow, kTimestampRow, kCircularRow, WithDefault(kSplit20Row, 0), kPirRow,
    kVoiceRow, WithDefault(kVibrationRow, kVibrationOff), WithDefault(kMotionRow, kMotionMedium),
    kScheduledRow};
// Lighting is fixed to code 2, the 60Hz choice, because the page drops that row.
constexpr FixedByte kFixedGTR05[] = {
    {SETTINGS_BYTE_MIC, 1}, {SETTINGS_BYTE_VIBRATION_STANDBY, 1}, {SETTINGS_BYTE_FIXED_14, 1},
    {SETTINGS_BYTE_LED, 1}, {SETTINGS_BYTE_LIGHTING, 2}, {SETTINGS_BYTE_EXT_IN_CONTACT, 1},
    {SETTINGS_BYTE_EXT_OUT_CONTACT, 1}, {SETTINGS_BYTE_ALARM_DURATION, 1},
    {SETTINGS_BYTE_FIXED_20, 2}};

// GTR05's page without "PIR-Trigger" (byte 21 fixed to its "Disable") and
// with the 640 x 480 pages' trigger defaults.
constexpr OptionRow kRowsDWL06[] = {
    kVideoQualityRow, WithDefault(kResolution1280Row, 0), kFrameRateRow, kDayNightRow,
    kOrientationFlipRow, kTimestampRow, kCircularRow, WithDefault(kSplit20Row, 0), kVoiceRow,
    kVibrationRow, kMotionRow, kScheduledRow};
// Identical to kFixedGTR05 except for the last entry.
constexpr FixedByte kFixedDWL06[] = {
    {SETTINGS_BYTE_MIC, 1}, {SETTINGS_BYTE_VIBRATION_STANDBY, 1}, {SETTINGS_BYTE_FIXED_14, 1},
    {SETTINGS_BYTE_LED, 1}, {SETTINGS_BYTE_LIGHTING, 2}, {SETTINGS_BYTE_EXT_IN_CONTACT, 1},
    {SETTINGS_BYTE_EXT_OUT_CONTACT, 1}, {SETTINGS_BYTE_ALARM_DURATION, 1},
    {SETTINGS_BYTE_FIXED_20, 2}, {SETTINGS_BYTE_PIR, 1}};

// Eleven rows. The start-up row at 10 defaults to Disable, and its position 0, Enable, is where
// Q4A's table puts the note.
constexpr OptionRow kRowsQ4A[] = {
    kVideoQualityRow, kResolution640Row, kCircularRow, kTimestampRow, kFrameRateRow,
    kSplit30Row, kDayNightRow, kOrientationRow, kMicRow, kVoiceRow,
    Row(N_("Auto Car-Startup\nRecord"), kCarStartup, 1, SETTINGS_BYTE_START_MODE)};
// Motion, vibration and standby off; the LED and lighting bytes stay unset.
constexpr FixedByte kFixedQ4A[] = {
    {SETTINGS_BYTE_MOTION_SENSITIVITY, 0}, {SETTINGS_BYTE_VIBRATION_SENSITIVITY, 1},
    {SETTINGS_BYTE_VIBRATION_STANDBY, 1}, {SETTINGS_BYTE_FIXED_14, 1}};

}  // namespace

// TM5073 and Q4C share one row table. The standard pages differ only in id, names and which of the
// three row sets they take.
constexpr SettingsPageTable kSettingsPageTM5073 =
    Standard(PAGE_ID_SETTINGS_TM5073, "app_pageSettingsTM5073", "TM5073", kRows640);
constexpr SettingsPageTable kSettingsPageQ4C =
    Standard(PAGE_ID_SETTINGS_Q4C, "app_pageSettingsQ4C", "Q4C", kRows640);
constexpr SettingsPageTable kSettingsPageQ4CGEN =
    Standard(PAGE_ID_SETTINGS_Q4CGEN, "app_pageSettingsQ4CGEN", "Q4CGEN", kRows640Gen);
// The four 1280 x 720 pages share kRows1280.
constexpr SettingsPageTable kSettingsPageTM5190 =
    Standard(PAGE_ID_SETTINGS_TM5190, "app_pageSettingsTM5190", "TM5190", kRows1280);
constexpr SettingsPageTable kSettingsPageRQ2936 =
    Standard(PAGE_ID_SETTINGS_RQ2936, "app_pageSettingsRQ2936", "RQ2936", kRows1280);
constexpr SettingsPageTable kSettingsPageQ4H =
    Standard(PAGE_ID_SETTINGS_Q4H, "app_pageSettingsQ4H", "Q4H", kRows1280);
constexpr SettingsPageTable kSettingsPageQ4K =
    Standard(PAGE_ID_SETTINGS_Q4K, "app_pageSettingsQ4K", "Q4K", kRows1280);
constexpr SettingsPageTable kSettingsPageQ4KGEN =
    Standard(PAGE_ID_SETTINGS_Q4KGEN, "app_pageSettingsQ4KGEN", "Q4KGEN", kRows1280);

// QVT40 scrolls by its plain unit although it is as tall as the others.
constexpr SettingsPageTable kSettingsPageQVT40 = {
    PAGE_ID_SETTINGS_QVT40, "app_pageSettingsQVT40", "QVT40", kRowsQVT40, kFixedQVT40,
    {18, 0}, {}, nullptr, SettingsRule::kStandbyAndScheduleLink, {12, 3}, 13, false};

// Same rule as the standard pages, moved one row down by PIR: the schedule at row 18 position 3,
// the vibration row at 13 and standby at 14.
constexpr SettingsPageTable kSettingsPageQVT42 = {
    PAGE_ID_SETTINGS_QVT42, "app_pageSettingsQVT42", "QVT42", kRowsQVT42, kFixedQVT42,
    {18, 3}, {}, nullptr, SettingsRule::kStandbyAndScheduleLink, {13, 3}, 14, true};

// kNone, with an empty schedule pair and a standby row of -1: nothing on this page is linked.
constexpr SettingsPageTable kSettingsPageDWL04 = {
    PAGE_ID_SETTINGS_DWL04, "app_pageSettingsDWL04", "DWL04", kRowsDWL04, kFixedDWL04,
    {}, {}, nullptr, SettingsRule::kNone, {}, -1, false};

// Only the schedule pair is filled, row 12 position 0; the vibration pair stays empty and the
// standby row is -1.
constexpr SettingsPageTable kSettingsPageGTR05 = {
    PAGE_ID_SETTINGS_GTR05, "app_pageSettingsGTR05", "GTR05", kRowsGTR05, kFixedGTR05,
    {12, 0}, {}, nullptr, SettingsRule::kScheduleLink, {}, -1, false};

// As GTR05, but the scheduled row is at 11, one row up because PIR is gone.
constexpr SettingsPageTable kSettingsPageDWL06 = {
    PAGE_ID_SETTINGS_DWL06, "app_pageSettingsDWL06", "DWL06", kRowsDWL06, kFixedDWL06,
    {11, 0}, {}, nullptr, SettingsRule::kScheduleLink, {}, -1, false};

// The note beside "Enable" of the start-up row warns what that choice does.
constexpr SettingsPageTable kSettingsPageQ4A = {
    PAGE_ID_SETTINGS_Q4A, "app_pageSettingsQ4A", "Q4A", kRowsQ4A, kFixedQ4A,
    {}, {10, 0}, N_("(Will stop record when\n      car-shutdown!!)"), SettingsRule::kNone, {}, -1,
    false};
