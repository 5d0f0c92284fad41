#pragma once
// The one settings page and the one profile page that every model page is:
// each walks its model's table (pages/tables) to build its rows, and gathers,
// loads and re-evaluates its dependent controls through that table's record
// logic. A model page only names its table.

#include "pages/app_page_settings.h"
#include "pages/tables/page_tables.h"

class wxGenericHyperlinkCtrl;
class wxRadioButton;

class app_pageSettingsFromTable : public app_pageSettings {
 public:
  app_pageSettingsFromTable(PageFactory& factory, PageId id, const SettingsPageTable& table);

  void UpdateDependents() override;
  void GatherRecord(SettingsRecord& record) override;
  void LoadRecord(const SettingsRecord& record) override;
  SettingsMask ControlledBytes(const SettingsRecord& gathered) const override;

  const SettingsPageTable& m_table;
  wxGenericHyperlinkCtrl* m_link = nullptr;  // null on pages without one

 private:
  void BuildPage();
  // Ends the content and gives it its scroll steps: whole rows at the top.
  void InstallScrollSteps();
  std::vector<int> Selection() const;
};

class app_pageProfilesFromTable : public app_pageProfiles {
 public:
  app_pageProfilesFromTable(PageFactory& factory, PageId id, const ProfilePageTable& table);

  void UpdateDependents() override;
  // The checked row's preset over 0xFF, or 48 x 0xFF with none checked.
  void GatherRecord(SettingsRecord& record) override;
  // Checks the row whose preset equals the record, or none.
  void LoadRecord(const SettingsRecord& record) override;
  SettingsMask ControlledBytes(const SettingsRecord& gathered) const override;

  // The checked row, or -1.
  int CheckedRow() const;

  const ProfilePageTable& m_table;
  wxGenericHyperlinkCtrl* m_link = nullptr;
  // GTK never leaves a radio group all unchecked: this hidden first button of
  // the group is checked to mean that no profile is chosen.
  wxRadioButton* m_noneRadio = nullptr;

 private:
  void BuildPage();
  void Check(int row);
};
