/*
 * Builds the settings and profile pages from their tables: each constructor stacks rows from the
 * top of m_content, then hides and disables it. Settings pages make one OptionGroup per row and
 * install line-based scroll steps; profile pages make one ProfileItem per row behind a hidden
 * radio that stands for no choice. Selections travel to and from a SettingsRecord through the
 * table's record logic, and every load re-evaluates the schedule link and the standby row in
 * UpdateDependents.
 */
#include "pages/table_pages.h"

#include <memory>

#include <wx/hyperlink.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "layout/scrolled_panel.h"
#include "pages/option_controls.h"
#include "pages/option_group.h"
#include "pages/profile_item.h"
#include "pages/tables/layout_rules.h"
#include "pages/tables/record_logic.h"

// --- settings pages ---

app_pageSettingsFromTable::app_pageSettingsFromTable(PageFactory& factory, PageId id,
                                                     const SettingsPageTable& table)
    : app_pageSettings(factory, id), m_table(table) {
  BuildPage();
}

void app_pageSettingsFromTable::BuildPage() {
  const wxFont titleFont = MakeTitleFont();
  // Chosen once, before any row exists: the panel does not scroll yet.
  const PageWidths widths = SettingsRowWidths(m_content->m_contentEnd, m_content->m_height);
  const wxBitmap line = SeparatorPicture();
  int top = 0;
  for (size_t i = 0; i < m_table.rows.size(); ++i) {
    const OptionRow& row = m_table.rows[i];
    std::vector<OptionItemDef> defs;
    for (const OptionChoice& choice : row.choices)
      defs.push_back({PageText(choice.label, choice.text), choice.code});
    m_groups.push_back(std::make_unique<OptionGroup>(static_cast<int>(defs.size()),
                                                     PageText(row.title), titleFont, defs.data(),
                                                     row.defaultIndex));
    OptionGroup* group = m_groups.back().get();
    // The carrying choice measures and places its extra control with itself.
    if (m_table.link.IsSet() && static_cast<size_t>(m_table.link.row) == i) {
      m_link = MakeScheduleLink(m_content);
      group->m_items[m_table.link.choice]->m_extra = m_link;
    }
    if (m_table.note.IsSet() && static_cast<size_t>(m_table.note.row) == i) {
      // A text of its own, set off from the label as one choice is from the next.
      OptionItem& item = *group->m_items[m_table.note.choice];
      item.m_extra = MakeText(m_content, PageText(m_table.noteText), PageFont());
      item.m_extraGap = GetItemGap();
    }
    group->Create(m_content, widths.row, top, GetTitleX(), GetItemsX(), GetItemGap(), line,
                  widths.separator);
    // Each group starts at the previous group's bottom, where its separator sits.
    top = group->Bottom();
  }
  // Hiding the last separator leaves nothing drawn under the page's final row.
  if (!m_groups.empty()) m_groups.back()->m_separator->Hide();
  // The steps need every group's line count, so they are installed only once all rows exist.
  InstallScrollSteps();
  for (const std::unique_ptr<OptionGroup>& group : m_groups) group->Select(group->m_defaultIndex);
  m_content->Hide();
  m_content->Disable();
}

void app_pageSettingsFromTable::InstallScrollSteps() {
  std::vector<int> lines;
  for (const std::unique_ptr<OptionGroup>& group : m_groups) lines.push_back(group->Lines());
  // The visible lines round down: a 430-pixel panel shows 430 / 48 = 8 whole lines.
  RowScroll scroll = MakeRowScrollSteps(lines, m_content->m_height / kOptionLineHeight,
                                        m_table.lastRowScrollsWhole);
  // The content end is set even when nothing scrolls, so a short page still ends below its last
  // row.
  m_content->SetContentEnd(kOptionLineHeight * scroll.contentLines);
  if (scroll.steps.empty()) return;  // the page fits: nothing scrolls
  // Otherwise the panel owns one step pair for each position from 0 to the end.
  auto table = std::make_unique<ScrollStepTable>();
  table->pairs = std::move(scroll.steps);
  m_content->m_stepTable = std::move(table);
}

// One selected index per group, in row order, the form the table's record logic reads.
std::vector<int> app_pageSettingsFromTable::Selection() const {
  std::vector<int> selection;
  for (const std::unique_ptr<OptionGroup>& group : m_groups) selection.push_back(group->GetSelection());
  return selection;
}

void app_pageSettingsFromTable::UpdateDependents() {
  const DependentState state = SettingsDependents(m_table, Selection());
  if (m_link != nullptr) SetScheduleLinkEnabled(*m_link, state.link == LinkState::kEnabled);
  const int standby = m_table.standbyRow;
  // A standbyRow below 0 or past the last group names no row; otherwise its radios are off only
  // while the dependents name that row.
  if (standby >= 0 && static_cast<size_t>(standby) < m_groups.size())
    m_groups[standby]->EnableRadios(state.disabledRow != standby);
}

void app_pageSettingsFromTable::GatherRecord(SettingsRecord& record) {
  record = GatherSettings(m_table, Selection());
}

void app_pageSettingsFromTable::LoadRecord(const SettingsRecord& record) {
  const RowSelection selection = LoadSettings(m_table, record);
  // Groups beyond the shorter of the two lists keep their current choice.
  for (size_t i = 0; i < m_groups.size() && i < selection.size(); ++i)
    m_groups[i]->Select(selection[i]);
  UpdateDependents();
}

// The mask depends on the table alone; the gathered record is not read.
SettingsMask app_pageSettingsFromTable::ControlledBytes(const SettingsRecord&) const {
  return ::ControlledBytes(m_table);
}

// --- profile pages ---

app_pageProfilesFromTable::app_pageProfilesFromTable(PageFactory& factory, PageId id,
                                                     const ProfilePageTable& table)
    : app_pageProfiles(factory, id), m_table(table) {
  BuildPage();
}

void app_pageProfilesFromTable::BuildPage() {
  // First of the page's radio buttons, so every row joins its group.
  m_noneRadio = MakeBareRadio(m_content, wxID_ANY, wxPoint(-30, -30), wxRB_GROUP);
  m_noneRadio->Hide();
  // Checking this button clears every profile row, so a new page shows no profile chosen.
  m_noneRadio->SetValue(true);

  const wxFont titleFont = MakeTitleFont();
  const wxFont descriptionFont = PageFont();
  const PageWidths widths =
      ProfileRowWidths(m_table.rowWidth, m_content->m_contentEnd, m_content->m_height);
  const wxBitmap line = SeparatorPicture();
  int top = 0;
  for (size_t i = 0; i < m_table.rows.size(); ++i) {
    const ProfileRow& row = m_table.rows[i];
    m_profiles.push_back(std::make_unique<ProfileItem>(PageText(row.title), titleFont,
                                                       PageText(row.description),
                                                       descriptionFont, row.preset));
    ProfileItem* item = m_profiles.back().get();
    // A linkRow below 0 means no row carries the link; it is stored in the item before Create so
    // that the description leaves room for it.
    if (m_table.linkRow >= 0 && static_cast<size_t>(m_table.linkRow) == i) {
      m_link = MakeScheduleLink(m_content);
      item->m_link = m_link;
    }
    item->Create(m_content, widths.row, top, line, widths.separator);
    top = item->Bottom();
  }
  if (!m_profiles.empty()) m_profiles.back()->m_separator->Hide();
  // The content ends at the last row's bottom, in pixels; profile pages install no scroll steps.
  m_content->SetContentEnd(top);
  m_content->Hide();
  m_content->Disable();
}

// A row without a radio is skipped; while the hidden radio is checked no row matches and kNoChoice
// comes back.
int app_pageProfilesFromTable::CheckedRow() const {
  for (size_t i = 0; i < m_profiles.size(); ++i)
    if (m_profiles[i]->m_radio != nullptr && m_profiles[i]->m_radio->GetValue())
      return static_cast<int>(i);
  return kNoChoice;
}

// Any row outside the list checks the hidden radio instead, which clears every visible row.
void app_pageProfilesFromTable::Check(int row) {
  if (row >= 0 && static_cast<size_t>(row) < m_profiles.size())
    m_profiles[row]->m_radio->SetValue(true);
  else
    m_noneRadio->SetValue(true);
}

void app_pageProfilesFromTable::UpdateDependents() {
  // Without a link there is nothing on this page for the dependents to change.
  if (m_link == nullptr) return;
  const DependentState state = ProfileDependents(m_table, CheckedRow());
  SetScheduleLinkEnabled(*m_link, state.link == LinkState::kEnabled);
}

void app_pageProfilesFromTable::GatherRecord(SettingsRecord& record) {
  record = GatherProfile(m_table, CheckedRow());
}

void app_pageProfilesFromTable::LoadRecord(const SettingsRecord& record) {
  // A row from LoadProfile that lies outside the list leaves only the hidden radio checked.
  Check(LoadProfile(m_table, record));
  UpdateDependents();
}

SettingsMask app_pageProfilesFromTable::ControlledBytes(const SettingsRecord&) const {
  return ::ControlledBytes(m_table);
}
