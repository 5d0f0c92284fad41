// The presets and rows of the eleven profile pages.

#include <array>
#include <initializer_list>

#include "pages/tables/model_page_tables.h"

namespace {

// A preset from its leading bytes; the rest stay unset.
constexpr SettingsRecord Preset(std::initializer_list<uint8_t> head) {
  // Value-initialising leaves no byte indeterminate in constant evaluation, and fill then sets
  // every byte to SETTINGS_RECORD_UNSET.
  SettingsRecord record{};
  record.fill(SETTINGS_RECORD_UNSET);
  size_t i = 0;
  // The head is copied from byte 0 upward with no bounds check, so it must not be longer than the
  // record. The heads here have 15, 17, 21 or 22 bytes.
  for (uint8_t b : head) record[i++] = b;
  return record;
}

}  // namespace

// Bytes 0 to 16; the two tables differ in byte 1 and in byte 2 of row 6.
constexpr std::array<SettingsRecord, 7> kStandardPresets640x480 = {
    Preset({4, 1, 0, 1, 1, 1, 2, 0, 1, 2, 1, 2, 3, 1, 1, 1, 1}),
    Preset({4, 1, 0, 0, 1, 1, 2, 0, 1, 3, 1, 2, 1, 1, 1, 2, 1}),
    Preset({4, 1, 0, 0, 1, 1, 2, 0, 1, 4, 1, 2, 3, 1, 1, 2, 1}),
    Preset({4, 1, 2, 1, 1, 1, 2, 0, 1, 1, 1, 2, 1, 1, 1, 1, 1}),
    Preset({4, 1, 2, 1, 1, 1, 2, 0, 1, 1, 3, 2, 1, 1, 1, 1, 1}),
    Preset({4, 0, 0, 1, 1, 0, 2, 0, 1, 1, 1, 2, 1, 1, 1, 2, 1}),
    Preset({4, 1, 0, 1, 1, 1, 2, 0, 1, 5, 1, 2, 1, 1, 1, 2, 1})};

// Byte 1, the resolution byte, is 3 here where the 640x480 table has 1, and row 5 has 2 in bytes 1
// and 2 where that table has 0 and 0. In both tables byte 9 runs 2, 3, 4, 1, 1, 1, 5:
// START_MODE_CAR_STOP for Car Security, CAR_ACTIVATE for Driving, CAR_ACTIVATE_AND_STOP for the
// combined row, DISABLED for the three non-car rows and SCHEDULED for the last.
constexpr std::array<SettingsRecord, 7> kStandardPresets1280x720 = {
    Preset({4, 3, 0, 1, 1, 1, 2, 0, 1, 2, 1, 2, 3, 1, 1, 1, 1}),
    Preset({4, 3, 0, 0, 1, 1, 2, 0, 1, 3, 1, 2, 1, 1, 1, 2, 1}),
    Preset({4, 3, 0, 0, 1, 1, 2, 0, 1, 4, 1, 2, 3, 1, 1, 2, 1}),
    Preset({4, 3, 2, 1, 1, 1, 2, 0, 1, 1, 1, 2, 1, 1, 1, 1, 1}),
    Preset({4, 3, 2, 1, 1, 1, 2, 0, 1, 1, 3, 2, 1, 1, 1, 1, 1}),
    Preset({4, 2, 2, 1, 1, 0, 2, 0, 1, 1, 1, 2, 1, 1, 1, 2, 1}),
    Preset({4, 3, 0, 1, 1, 1, 2, 0, 1, 5, 1, 2, 1, 1, 1, 2, 1})};

// Bytes 0 to 20.
constexpr std::array<SettingsRecord, 4> kProfilePresetsQVT40 = {
    Preset({4, 1, 2, 1, 1, 1, 2, 0, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 2}),
    Preset({4, 1, 2, 1, 1, 1, 2, 0, 1, 1, 3, 2, 1, 1, 1, 1, 1, 1, 1, 1, 2}),
    Preset({4, 0, 0, 1, 1, 0, 2, 0, 1, 1, 1, 2, 1, 1, 1, 2, 1, 1, 1, 1, 2}),
    Preset({4, 1, 0, 1, 1, 1, 2, 0, 1, 5, 1, 2, 1, 1, 1, 2, 1, 1, 1, 1, 2})};

// Bytes 0 to 21. The two external-trigger presets hold 2 in byte 14, which
// the QVT42 settings page writes as 1.
constexpr std::array<SettingsRecord, 9> kProfilePresetsQVT42 = {
    Preset({4, 3, 0, 1, 1, 1, 2, 0, 1, 2, 1, 2, 3, 1, 1, 1, 1, 1, 1, 1, 2, 1}),
    Preset({4, 3, 0, 0, 1, 1, 2, 0, 1, 3, 1, 2, 1, 1, 1, 2, 1, 1, 1, 1, 2, 1}),
    Preset({4, 3, 0, 0, 1, 1, 2, 0, 1, 4, 1, 2, 3, 1, 1, 2, 1, 1, 1, 1, 2, 1}),
    Preset({4, 3, 0, 1, 1, 1, 2, 0, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2}),
    Preset({4, 3, 2, 1, 1, 1, 2, 0, 1, 1, 3, 2, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1}),
    Preset({4, 2, 2, 1, 1, 0, 2, 0, 1, 1, 1, 2, 1, 1, 1, 2, 1, 1, 1, 1, 2, 1}),
    Preset({4, 3, 2, 1, 1, 1, 1, 0, 1, 1, 1, 2, 3, 2, 2, 2, 1, 3, 1, 1, 2, 1}),
    Preset({4, 3, 2, 1, 1, 1, 1, 0, 1, 1, 1, 2, 3, 2, 2, 2, 1, 2, 1, 1, 2, 1}),
    Preset({4, 3, 0, 1, 1, 1, 2, 0, 1, 5, 1, 2, 1, 1, 1, 2, 1, 1, 1, 1, 2, 1})};

// Bytes 0 to 14: the only bytes the Q4A profile page copies and compares.
constexpr std::array<SettingsRecord, 2> kProfilePresetsQ4A = {
    Preset({4, 1, 0, 1, 1, 1, 2, 0, 1, 1, 1, 2, 1, 1, 1}),
    Preset({4, 0, 0, 1, 1, 0, 2, 0, 1, 1, 1, 2, 1, 1, 1})};

namespace {

// Texts of more than one page.
constexpr const char* kMotionSecurity = N_(
    "Used to safeguard your home or shop. Starts\nrecording once motion is detected. Save memory\n"
    "and easy to know when events happen.");
// This text is shared by row 4 of every standard page and by QVT40 and QVT42. It is the catalogue
// key, so it must match the catalogue character for character.
constexpr const char* kMotionVoiceSecurity = N_(
    "Used to safeguard your home or shop. Starts\nrecording once motion or voice is detected. Save\n"
    "memory and easy to know when events happen.");
// Used by TM5073, Q4C and Q4CGEN, whose presets come from the 640x480 table, and by QVT40 and Q4A.
constexpr const char* kUltraLong96 =
    N_("Used to achieve 96 hours video storing by using\n32GB mircoSD.");
// Used by the pages built on the 1280x720 presets and by QVT42.
constexpr const char* kUltraLong64 =
    N_("Used to achieve 64 hours video storing by using\n64GB mircoSD.");
// The description of the schedule row on every profile page except Q4A, which has no schedule row.
constexpr const char* kScheduled = N_("Start recording at scheduled time.");

// The words of a seven-profile page that name its model.
struct StandardTexts {
  // The description of row 0, Car Security. The driving and drivingAndSecurity texts describe rows
  // 1 and 2.
  const char* carSecurity;
  const char* driving;
  const char* drivingAndSecurity;
  // The description of row 5: kUltraLong96 or kUltraLong64.
  const char* ultraLong;
  // The title of row 6. It is kScheduledTitle on every page except Q4CGEN.
  const char* scheduledTitle;
};

// Row i points at presets[i]. The rows store element addresses, so the preset array must outlive
// them; every call here passes a namespace-scope constexpr table.
constexpr std::array<ProfileRow, 7> StandardProfiles(const StandardTexts& t,
                                                     const std::array<SettingsRecord, 7>& presets) {
  // Rows 3 and 4 take the shared motion texts, so only rows 0 to 2, 5 and 6 vary by model. Row 6
  // is the schedule row that Standard names as linkRow 6.
  return {{{N_("Car Security"), t.carSecurity, &presets[0]},
           {N_("Driving\nRecording"), t.driving, &presets[1]},
           {N_("Driving Recording\n&& Car Security"), t.drivingAndSecurity, &presets[2]},
           {N_("Motion-Trigger\nSecurity"), kMotionSecurity, &presets[3]},
           {N_("Motion-Trigger\n&& Voice-Trigger\nSecurity"), kMotionVoiceSecurity, &presets[4]},
           {N_("Ultra Long\nRecording"), t.ultraLong, &presets[5]},
           {t.scheduledTitle, kScheduled, &presets[6]}}};
}

// The trailing blank is part of the key.
constexpr const char* kScheduledTitle = N_("Scheduled\nRecording ");

// This text writes the model as TM-5073 and breaks its lines as the TM5190 and RQ2936 texts do,
// which differs from the Q4 texts; each string is its own key.
constexpr StandardTexts kTextsTM5073 = {
    N_("When TM-5073 is connected to the lighter through\nthe 5V car adapter, TM-5073 will "
       "automatically\nstart recording when car is stopped, and stop\nrecording once car is "
       "started. Together with\nvibration-triggering, this mode is best used for\nfighting "
       "against car theft."),
    N_("When TM-5073 is connected to the lighter through\nthe 5V car adapter, TM-5073 will "
       "automatically\nstart recording when car is started and stop\nrecording when car is "
       "stopped."),
    N_("When TM-5073 is connected to the lighter through\nthe 5V car adapter, TM-5073 will "
       "automatically\nstart recording when car is started and keep\nrecording even when car is "
       "stopped. Protect your\ncar anytime."),
    kUltraLong96, kScheduledTitle};

// The wording is the same as TM5073's, with its own name and the 64-hour text.
constexpr StandardTexts kTextsTM5190 = {
    N_("When TM-5190 is connected to the lighter through\nthe 5V car adapter, TM-5190 will "
       "automatically\nstart recording when car is stopped, and stop\nrecording once car is "
       "started. Together with\nvibration-triggering, this mode is best used for\nfighting "
       "against car theft."),
    N_("When TM-5190 is connected to the lighter through\nthe 5V car adapter, TM-5190 will "
       "automatically\nstart recording when car is started and stop\nrecording when car is "
       "stopped."),
    N_("When TM-5190 is connected to the lighter through\nthe 5V car adapter, TM-5190 will "
       "automatically\nstart recording when car is started and keep\nrecording even when car is "
       "stopped. Protect your\ncar anytime."),
    kUltraLong64, kScheduledTitle};

// The name is written without a hyphen, with TM5190's line breaks.
constexpr StandardTexts kTextsRQ2936 = {
    N_("When RQ2936 is connected to the lighter through\nthe 5V car adapter, RQ2936 will "
       "automatically\nstart recording when car is stopped, and stop\nrecording once car is "
       "started. Together with\nvibration-triggering, this mode is best used for\nfighting "
       "against car theft."),
    N_("When RQ2936 is connected to the lighter through\nthe 5V car adapter, RQ2936 will "
       "automatically\nstart recording when car is started and stop\nrecording when car is "
       "stopped."),
    N_("When RQ2936 is connected to the lighter through\nthe 5V car adapter, RQ2936 will "
       "automatically\nstart recording when car is started and keep\nrecording even when car is "
       "stopped. Protect your\ncar anytime."),
    kUltraLong64, kScheduledTitle};

// The Q4 wording breaks after "through the". This page uses the 96-hour text.
constexpr StandardTexts kTextsQ4C = {
    N_("When Q4C is connected to the lighter through the\n5V car adapter, Q4C will automatically "
       "start\nrecording when car is stopped, and stop recording\nonce car is started. Together "
       "with vibration-\ntriggering, this mode is best used for fighting\nagainst car theft."),
    N_("When Q4C is connected to the lighter through the\n5V car adapter, Q4C will automatically "
       "start\nrecording when car is started and stop recording\nwhen car is stopped."),
    N_("When Q4C is connected to the lighter through the\n5V car adapter, Q4C will automatically "
       "start\nrecording when car is started and keep recording\neven when car is stopped. "
       "Protect your car\nanytime."),
    kUltraLong96, kScheduledTitle};

// Q4 wording with the 64-hour text.
constexpr StandardTexts kTextsQ4H = {
    N_("When Q4H is connected to the lighter through the\n5V car adapter, Q4H will automatically "
       "start\nrecording when car is stopped, and stop recording\nonce car is started. Together "
       "with vibration-\ntriggering, this mode is best used for fighting\nagainst car theft."),
    N_("When Q4H is connected to the lighter through the\n5V car adapter, Q4H will automatically "
       "start\nrecording when car is started and stop recording\nwhen car is stopped."),
    N_("When Q4H is connected to the lighter through the\n5V car adapter, Q4H will automatically "
       "start\nrecording when car is started and keep recording\neven when car is stopped. "
       "Protect your car\nanytime."),
    kUltraLong64, kScheduledTitle};

// Q4 wording with the 64-hour text.
constexpr StandardTexts kTextsQ4K = {
    N_("When Q4K is connected to the lighter through the\n5V car adapter, Q4K will automatically "
       "start\nrecording when car is stopped, and stop recording\nonce car is started. Together "
       "with vibration-\ntriggering, this mode is best used for fighting\nagainst car theft."),
    N_("When Q4K is connected to the lighter through the\n5V car adapter, Q4K will automatically "
       "start\nrecording when car is started and stop recording\nwhen car is stopped."),
    N_("When Q4K is connected to the lighter through the\n5V car adapter, Q4K will automatically "
       "start\nrecording when car is started and keep recording\neven when car is stopped. "
       "Protect your car\nanytime."),
    kUltraLong64, kScheduledTitle};

// The GEN models' pages say "DVR" for the model.
constexpr const char* kDvrCarSecurity = N_(
    "When DVR is connected to the lighter through the\n5V car adapter, DVR will automatically "
    "start\nrecording when car is stopped, and stop recording\nonce car is started. Together "
    "with vibration-\ntriggering, this mode is best used for fighting\nagainst car theft.");
// Shared by both GEN pages, so one catalogue entry serves both.
constexpr const char* kDvrDriving = N_(
    "When DVR is connected to the lighter through the\n5V car adapter, DVR will automatically "
    "start\nrecording when car is started and stop recording\nwhen car is stopped.");
// The third DVR description, shared by both GEN pages like the two above.
constexpr const char* kDvrDrivingAndSecurity = N_(
    "When DVR is connected to the lighter through the\n5V car adapter, DVR will automatically "
    "start\nrecording when car is started and keep recording\neven when car is stopped. "
    "Protect your car\nanytime.");

// This page differs from Q4KGEN in its Ultra Long text and in its schedule title key, which keeps
// the trailing blank.
constexpr StandardTexts kTextsQ4CGEN = {kDvrCarSecurity, kDvrDriving, kDvrDrivingAndSecurity,
                                        kUltraLong96, N_("Schedule\nRecording ")};
// Uses kScheduledTitle, as the non-GEN pages do.
constexpr StandardTexts kTextsQ4KGEN = {kDvrCarSecurity, kDvrDriving, kDvrDrivingAndSecurity,
                                        kUltraLong64, kScheduledTitle};

// Several pages point at the same SettingsRecord objects. Across the eight pages, the 96-hour text
// goes with the 640x480 presets and the 64-hour text with the 1280x720 presets.
constexpr auto kRowsTM5073 = StandardProfiles(kTextsTM5073, kStandardPresets640x480);
constexpr auto kRowsTM5190 = StandardProfiles(kTextsTM5190, kStandardPresets1280x720);
constexpr auto kRowsRQ2936 = StandardProfiles(kTextsRQ2936, kStandardPresets1280x720);
constexpr auto kRowsQ4C = StandardProfiles(kTextsQ4C, kStandardPresets640x480);
constexpr auto kRowsQ4H = StandardProfiles(kTextsQ4H, kStandardPresets1280x720);
constexpr auto kRowsQ4K = StandardProfiles(kTextsQ4K, kStandardPresets1280x720);
// Q4CGEN shares the 640x480 presets with TM5073 and Q4C, so only its texts differ from theirs.
constexpr auto kRowsQ4CGEN = StandardProfiles(kTextsQ4CGEN, kStandardPresets640x480);
constexpr auto kRowsQ4KGEN = StandardProfiles(kTextsQ4KGEN, kStandardPresets1280x720);

// Four rows and none of the car modes. The schedule row is at index 3, and its preset has 5
// (START_MODE_SCHEDULED) in byte 9 while the other three have 1.
constexpr ProfileRow kRowsQVT40[] = {
    {N_("Motion-Trigger\nSecurity"), kMotionSecurity, &kProfilePresetsQVT40[0]},
    {N_("Motion-Trigger\n&& Voice-Trigger\nSecurity"), kMotionVoiceSecurity,
     &kProfilePresetsQVT40[1]},
    {N_("Ultra Long\nRecording"), kUltraLong96, &kProfilePresetsQVT40[2]},
    {kScheduledTitle, kScheduled, &kProfilePresetsQVT40[3]}};

// Nine rows. Body Heat (row 3) is the only preset with 2 in byte 21, the PIR byte. The two
// external-trigger rows differ only in byte 17: 3 for NC and 2 for NO. Their byte 14 of 2 is sent
// by a gather, but byte 14 has no option row, so it falls outside LoadProfile's mask and a record
// holding 1 there still selects them. The schedule row is index 8.
constexpr ProfileRow kRowsQVT42[] = {
    {N_("Car Security"),
     N_("When QVT42 is connected to the lighter through the\n5V car adapter, QVT42 will "
        "automatically start\nrecording when car is stopped, and stop recording\nonce car is "
        "started. Together with vibration-\ntriggering, this mode is best used for fighting\n"
        "against car theft."),
     &kProfilePresetsQVT42[0]},
    {N_("Driving\nRecording"),
     N_("When QVT42 is connected to the lighter through the\n5V car adapter, QVT42 will "
        "automatically start\nrecording when car is started and stop recording\nwhen car is "
        "stopped."),
     &kProfilePresetsQVT42[1]},
    {N_("Driving Recording\n&& Car Security"),
     N_("When QVT42 is connected to the lighter through the\n5V car adapter, QVT42 will "
        "automatically start\nrecording when car is started and keep recording\neven when car "
        "is stopped. Protect your car\nanytime."),
     &kProfilePresetsQVT42[2]},
    {N_("Body Heat\nTrigger"),
     N_("Used to safeguard your home or shop. Starts\nrecording once body heat is detected. Save "
        "memory\nand easy to know when events happen. Standby for\n6 months."),
     &kProfilePresetsQVT42[3]},
    {N_("Motion-Trigger\n&& Voice-Trigger\nSecurity"), kMotionVoiceSecurity,
     &kProfilePresetsQVT42[4]},
    {N_("Ultra Long\nRecording"), kUltraLong64, &kProfilePresetsQVT42[5]},
    {N_("External\nTrigger In(NC)"),
     N_("For connecting with external devices,\ne.g. sensor, detector, NC type"),
     &kProfilePresetsQVT42[6]},
    {N_("External\nTrigger In(NO)"),
     N_("For connecting with external devices,\ne.g. sensor, detector, NO type"),
     &kProfilePresetsQVT42[7]},
    {kScheduledTitle, kScheduled, &kProfilePresetsQVT42[8]}};

// Two rows and no schedule row; the page's linkRow is -1. The presets stop after byte 14, matching
// the page's 15 compared bytes.
constexpr ProfileRow kRowsQ4A[] = {
    {N_("Best Quality"),
     N_("Provide the best quality recording from the DVR,\nhowever, it consumes more card space."),
     &kProfilePresetsQ4A[0]},
    {N_("Ultra Long\nRecording"), kUltraLong96, &kProfilePresetsQ4A[1]}};

// The width that Standard passes by default, also used by QVT40, QVT42 and Q4A. Only TM5073 passes
// another value.
constexpr int kRowWidth = 490;
// Compare and copy the whole record. ComparedBytes in record_logic.cpp clamps any larger value to
// the record size.
constexpr uint8_t kWholeRecord = kSettingsRecordSize;

// This suits only the seven-row pages from StandardProfiles: linkRow is fixed at 6, their schedule
// row, and comparedBytes at the whole record.
constexpr ProfilePageTable Standard(PageId id, const char* className, const char* model,
                                    std::span<const ProfileRow> rows, int rowWidth = kRowWidth) {
  // The values are braced in ProfilePageTable's field order: id, className, model, rows, rowWidth,
  // linkRow, comparedBytes.
  return {id, className, model, rows, rowWidth, 6, kWholeRecord};
}

}  // namespace

// The TM5073 page alone lays its rows 510 wide, so its separators start at x 22.
constexpr ProfilePageTable kProfilePageTM5073 =
    Standard(PAGE_ID_PROFILES_TM5073, "app_pageProfilesTM5073", "TM5073", kRowsTM5073, 510);
// ControlledBytes pairs a profile table with its settings page by address through the registry,
// not by these strings, so the table must be listed in kModelPages.
constexpr ProfilePageTable kProfilePageTM5190 =
    Standard(PAGE_ID_PROFILES_TM5190, "app_pageProfilesTM5190", "TM5190", kRowsTM5190);
constexpr ProfilePageTable kProfilePageRQ2936 =
    Standard(PAGE_ID_PROFILES_RQ2936, "app_pageProfilesRQ2936", "RQ2936", kRowsRQ2936);
constexpr ProfilePageTable kProfilePageQ4C =
    Standard(PAGE_ID_PROFILES_Q4C, "app_pageProfilesQ4C", "Q4C", kRowsQ4C);
constexpr ProfilePageTable kProfilePageQ4H =
    Standard(PAGE_ID_PROFILES_Q4H, "app_pageProfilesQ4H", "Q4H", kRowsQ4H);
constexpr ProfilePageTable kProfilePageQ4K =
    Standard(PAGE_ID_PROFILES_Q4K, "app_pageProfilesQ4K", "Q4K", kRowsQ4K);
constexpr ProfilePageTable kProfilePageQ4CGEN =
    Standard(PAGE_ID_PROFILES_Q4CGEN, "app_pageProfilesQ4CGEN", "Q4CGEN", kRowsQ4CGEN);
constexpr ProfilePageTable kProfilePageQ4KGEN =
    Standard(PAGE_ID_PROFILES_Q4KGEN, "app_pageProfilesQ4KGEN", "Q4KGEN", kRowsQ4KGEN);

// Written out, not built with Standard, because its link row is 3, the index of its schedule row.
constexpr ProfilePageTable kProfilePageQVT40 = {
    PAGE_ID_PROFILES_QVT40, "app_pageProfilesQVT40", "QVT40", kRowsQVT40, kRowWidth, 3,
    kWholeRecord};
// Link row 8 is the schedule row, the last of nine.
constexpr ProfilePageTable kProfilePageQVT42 = {
    PAGE_ID_PROFILES_QVT42, "app_pageProfilesQVT42", "QVT42", kRowsQVT42, kRowWidth, 8,
    kWholeRecord};
// No link, and only bytes 0 to 14 count.
constexpr ProfilePageTable kProfilePageQ4A = {
    PAGE_ID_PROFILES_Q4A, "app_pageProfilesQ4A", "Q4A", kRowsQ4A, kRowWidth, -1, 15};
