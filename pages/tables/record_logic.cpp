/*
 * Converts between a page's checked radio buttons and the 48-byte settings record, and evaluates
 * the dependent-control rules, with no state of its own. Effective and SelectedAt make a missing
 * or out-of-range selection count as the row's default, and both gathering and the rules use them,
 * so a gathered value and the link state always agree. Settings pages load by matching codes.
 * Profile pages load by comparing presets under ControlledBytes, which limits the comparison to
 * the leading bytes the page carries that also belong to rows of its model's settings page.
 */
#include "pages/tables/record_logic.h"

#include <algorithm>

namespace {

// Example: for a row with three choices and defaultIndex 1, selected 2 gives 2, while kNoChoice or
// 3 gives 1.
int Effective(const OptionRow& row, int selected) {
  return selected >= 0 && static_cast<size_t>(selected) < row.choices.size() ? selected
                                                                             : row.defaultIndex;
}

int SelectedAt(std::span<const int> selected, size_t row) {
  return row < selected.size() ? selected[row] : kNoChoice;
}

bool IsChecked(const SettingsPageTable& page, std::span<const int> selected, ChoiceRef choice) {
  // An unset reference, or a row past the end of the page, reads as unchecked, so the rule treats
  // it as off.
  if (!choice.IsSet() || static_cast<size_t>(choice.row) >= page.rows.size()) return false;
  const OptionRow& row = page.rows[choice.row];
  return Effective(row, SelectedAt(selected, choice.row)) == choice.choice;
}

LinkState LinkFor(bool checked) { return checked ? LinkState::kEnabled : LinkState::kDisabled; }

// GTR05 and DWL06: only the link depends on a choice.
DependentState ScheduleLinkRule(const SettingsPageTable& page, std::span<const int> selected) {
  return {LinkFor(IsChecked(page, selected, page.link)), -1};
}

// The sixteen-option pages, QVT40 and QVT42: with vibration triggering off the
// standby choice means nothing, so its buttons are disabled; the checked one
// stays checked and is still gathered.
DependentState StandbyAndScheduleLinkRule(const SettingsPageTable& page,
                                          std::span<const int> selected) {
  DependentState state = ScheduleLinkRule(page, selected);
  // The link state comes first and is kept; disabledRow is set only while the standby-off choice
  // is effectively checked.
  if (IsChecked(page, selected, page.standbyOff)) state.disabledRow = page.standbyRow;
  return state;
}

size_t ComparedBytes(const ProfilePageTable& page) {
  // The clamp keeps copy_n and the mask loop inside the record: 48 stays 48 and 15 stays 15.
  return std::min<size_t>(page.comparedBytes, kSettingsRecordSize);
}

}  // namespace

uint8_t RowValue(const OptionRow& row, int selected) {
  // This indexes without a check, so defaultIndex must be a valid choice of the row.
  return row.choices[Effective(row, selected)].code;
}

int RowChoiceForCode(const OptionRow& row, uint8_t code) {
  for (size_t i = 0; i < row.choices.size(); ++i)
    if (row.choices[i].code == code) return static_cast<int>(i);
  // A code that no choice carries, such as the unset filler when no choice uses it, falls back to
  // the default.
  return row.defaultIndex;
}

RowSelection DefaultSelection(const SettingsPageTable& page) {
  RowSelection selection;
  for (const OptionRow& row : page.rows) selection.push_back(row.defaultIndex);
  return selection;
}

SettingsRecord GatherSettings(const SettingsPageTable& page, std::span<const int> selected) {
  SettingsRecord record = MakeUnsetSettingsRecord();
  for (size_t i = 0; i < page.rows.size(); ++i)
    record[page.rows[i].byte] = RowValue(page.rows[i], SelectedAt(selected, i));
  // The fixed bytes are written after the rows, so a fixed byte overrides a row that names the
  // same byte.
  for (const FixedByte& fixed : page.fixedBytes) record[fixed.byte] = fixed.value;
  return record;
}

RowSelection LoadSettings(const SettingsPageTable& page, const SettingsRecord& record) {
  RowSelection selection;
  for (const OptionRow& row : page.rows) selection.push_back(RowChoiceForCode(row, record[row.byte]));
  return selection;
}

SettingsRecord GatherProfile(const ProfilePageTable& page, int checkedRow) {
  SettingsRecord record = MakeUnsetSettingsRecord();
  // With kNoChoice, or an index past the rows, the record is returned still all unset.
  if (checkedRow < 0 || static_cast<size_t>(checkedRow) >= page.rows.size()) return record;
  const SettingsRecord& preset = *page.rows[checkedRow].preset;
  // Bytes from ComparedBytes onward keep the unset value. On Q4A that means bytes 15 to 47.
  std::copy_n(preset.begin(), ComparedBytes(page), record.begin());
  return record;
}

int LoadProfile(const ProfilePageTable& page, const SettingsRecord& record) {
  // The bytes a sync of this page compares: a recorder that keeps its own
  // values in a fixed byte or the filler still holds the profile it was
  // sent, and the page must show it chosen.
  const SettingsMask compared = ControlledBytes(page);
  // The first match wins, so of two presets that are equal within the mask, the later one is never
  // selected.
  for (size_t i = 0; i < page.rows.size(); ++i)
    if (SameBytesWithin(record, *page.rows[i].preset, compared)) return static_cast<int>(i);
  return kNoChoice;
}

SettingsMask ControlledBytes(const SettingsPageTable& page) {
  SettingsMask bytes;
  for (const OptionRow& row : page.rows) bytes.set(row.byte);
  return bytes;
}

SettingsMask ControlledBytes(const ProfilePageTable& page) {
  SettingsMask carried;
  for (size_t i = 0; i < ComparedBytes(page); ++i) carried.set(i);
  for (const ModelPages& model : AllModelPages()) {
    // The registry is searched by address. The intersection keeps only carried bytes that a
    // settings row sets; on Q4A these are the row bytes below 15.
    if (model.profiles == &page) return ControlledBytes(*model.settings) & carried;
  }
  // A profile table that is not in the registry keeps the plain leading-bytes mask.
  return carried;
}

DependentState SettingsDependents(const SettingsPageTable& page, std::span<const int> selected) {
  switch (page.rule) {
    case SettingsRule::kScheduleLink:
      return ScheduleLinkRule(page, selected);
    case SettingsRule::kStandbyAndScheduleLink:
      return StandbyAndScheduleLinkRule(page, selected);
    case SettingsRule::kNone:
      break;
  }
  // kNone gives no link and no disabled row.
  return {};
}

DependentState ProfileDependents(const ProfilePageTable& page, int checkedRow) {
  if (page.linkRow < 0) return {};
  // kNoChoice never equals a valid linkRow, so a page with nothing checked shows its link
  // disabled.
  return {LinkFor(checkedRow == page.linkRow), -1};
}
