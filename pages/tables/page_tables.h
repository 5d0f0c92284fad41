#pragma once
// The settings and profile pages as data. A settings page is a table of option
// rows (title, choices with their codes, default, record byte), the bytes it
// always writes, where the "Edit..." link sits and which dependent-controls
// rule it follows; a profile page is a table of presets. The window builders
// walk these tables, and the record logic (record_logic.h) gathers and loads
// through them, so no page repeats another's code with other values.
//
// No GUI here: texts are plain English literals, the catalogue keys, exactly
// as the program shows them ("\n" breaks a line, "&&" shows one ampersand,
// trailing blanks and misspellings are part of the key). The builders pass
// them through the translation lookup when they build the page.

#include <cstdint>
#include <span>

#include "shared/page_id.h"
#include "shared/settings_record.h"

// Marks a literal for the catalogue extractor (xgettext --keyword=N_) without
// translating it: the tables are built before any catalogue is loaded.
#ifndef N_
#define N_(text) text
#endif

// Whether a choice's label goes through the translation lookup. The minute
// counts ("10", "15", "30", "20", "1", "5") are shown as they stand.
enum class LabelText : uint8_t { kTranslated, kVerbatim };

// One choice of an option row: its label and the code it stands for in the
// row's record byte. Codes are per row, not per meaning ("Disable" is 0 in
// some rows and 1 in others).
struct OptionChoice {
  const char* label;
  uint8_t code;
  LabelText text = LabelText::kTranslated;
};

// One option row: one byte of the settings record.
struct OptionRow {
  const char* title;
  std::span<const OptionChoice> choices;
  uint8_t defaultIndex;  // checked after building and for a byte no choice carries
  uint8_t byte;          // index in the SettingsRecord, below 22
};

// A byte a page writes with a constant, whatever it shows.
struct FixedByte {
  uint8_t byte;
  uint8_t value;
};

// A choice of a page by row and position; row -1 means none.
struct ChoiceRef {
  int8_t row = -1;
  int8_t choice = -1;
  constexpr bool IsSet() const { return row >= 0; }
};

// The dependent-controls rules of the settings pages (record_logic.h
// evaluates them).
enum class SettingsRule : uint8_t {
  kNone,                    // nothing depends on anything (DWL04, Q4A)
  kScheduleLink,            // the link follows its schedule choice (GTR05, DWL06)
  kStandbyAndScheduleLink,  // and vibration "Disable" disables the standby row
};

struct SettingsPageTable {
  PageId id;
  const char* className;  // the page's class, e.g. "app_pageSettingsTM5190"
  const char* model;      // the model code shared with its profile page, e.g. "TM5190"
  std::span<const OptionRow> rows;  // screen order, top first
  std::span<const FixedByte> fixedBytes;
  ChoiceRef link;         // the choice that carries the "Edit..." link
  ChoiceRef note;         // the choice that carries a note text (Q4A) ...
  const char* noteText;   // ... translated like the labels
  SettingsRule rule;
  ChoiceRef standbyOff;   // kStandbyAndScheduleLink: while this choice is checked ...
  int8_t standbyRow;      // ... the radio buttons of this row are disabled
  // The tall last row scrolls in and out as one block (MakeRowScrollSteps);
  // every page's steps stop at row tops.
  bool lastRowScrollsWhole;
};

// One profile row: a ready-made record.
struct ProfileRow {
  const char* title;
  const char* description;
  const SettingsRecord* preset;  // all 48 bytes; 0xFF past the page's last option
};

struct ProfilePageTable {
  PageId id;
  const char* className;
  const char* model;
  std::span<const ProfileRow> rows;  // screen order, top first
  int rowWidth;          // the row width while the panel does not scroll
  int8_t linkRow;        // the row with the "Edit..." link (its choice enables it), or -1
  uint8_t comparedBytes; // leading bytes a gather copies; a load compares those a control sets
                         // (48; 15 on Q4A)
};

// Pages of one model: its settings page and, for eleven models, its profile
// page.
struct ModelPages {
  const char* model;
  const SettingsPageTable* settings;
  const ProfilePageTable* profiles;  // null for DWL04, GTR05 and DWL06
};

// The fourteen models in the order of their settings pages' ids.
std::span<const ModelPages> AllModelPages();

// The table of a model page, or null for any other id (the date/time and
// option pages, or a page of the other kind).
const SettingsPageTable* FindSettingsPage(PageId id);
const ProfilePageTable* FindProfilePage(PageId id);
