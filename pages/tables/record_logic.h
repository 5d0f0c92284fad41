#pragma once
// Gathering and loading the settings record through a page's table, and the
// dependent-controls rules, as pure functions over the selected choices. The
// window pages keep no copy of the record: they read which radio button of each
// row is checked, call these, and set their controls from the result.

#include <cstdint>
#include <span>
#include <vector>

#include "pages/tables/page_tables.h"

// No choice checked in a row, or no profile checked on a profile page.
inline constexpr int kNoChoice = -1;

// One entry per row of a settings page: the checked choice, or kNoChoice.
using RowSelection = std::vector<int>;

// A row's value: the code of its checked choice, else of its default (also
// for an index outside the row).
uint8_t RowValue(const OptionRow& row, int selected);
// The choice a byte selects: the first whose code equals it, else the default.
int RowChoiceForCode(const OptionRow& row, uint8_t code);

// Every row on its default: what a freshly built page shows.
RowSelection DefaultSelection(const SettingsPageTable& page);

// The page's record: all 0xFF, each row's value at its byte, then the fixed
// bytes. A selection shorter than the page counts its missing rows as
// unchecked.
SettingsRecord GatherSettings(const SettingsPageTable& page, std::span<const int> selected);
// The choice of each row for a record; only the rows' bytes are read.
RowSelection LoadSettings(const SettingsPageTable& page, const SettingsRecord& record);

// The checked row's preset over the first comparedBytes of an all-0xFF
// record; with none checked (or an index outside the page) 48 bytes 0xFF,
// which the bridge refuses.
SettingsRecord GatherProfile(const ProfilePageTable& page, int checkedRow);
// The row whose preset equals the record in the bytes the page controls (as
// ControlledBytes: those a sync of it compares), or kNoChoice.
int LoadProfile(const ProfilePageTable& page, const SettingsRecord& record);

// The bytes a page sets from its controls: a settings page's rows, and on a
// profile page the rows of its model's settings page that its presets
// carry. Its fixed bytes and the 0xFF filler are not among them: a recorder
// may keep values of its own there.
SettingsMask ControlledBytes(const SettingsPageTable& page);
SettingsMask ControlledBytes(const ProfilePageTable& page);

// What the rules leave enabled. The "Edit..." link is blue while enabled and
// light grey while disabled.
enum class LinkState : uint8_t { kNoLink, kEnabled, kDisabled };

struct DependentState {
  LinkState link = LinkState::kNoLink;
  int disabledRow = -1;  // the row whose radio buttons are disabled (labels stay), or -1

  bool operator==(const DependentState&) const = default;
};

// The page's rule over its selection. A row with nothing checked counts as its
// default, as its gathered value does.
DependentState SettingsDependents(const SettingsPageTable& page, std::span<const int> selected);
// The link follows its row's radio button; pages without a link have no rule.
DependentState ProfileDependents(const ProfilePageTable& page, int checkedRow);
