#pragma once
// The bases of every page that edits the recorder's 48-byte settings record:
// app_pageSettings (the settings pages, one option row per byte) and
// app_pageProfiles (the profile pages, one ready-made record per row). They
// add to layout_Page the content panel, a hidden focus sink, the sync, and
// the language-dependent columns of the option rows.

#include <memory>
#include <vector>

#include <wx/weakref.h>
#include <wx/window.h>

#include "layout/page.h"
#include "shared/page_id.h"
#include "shared/settings_record.h"

class wxLocale;
class app_module_bridge;
class OptionGroup;
class ProfileItem;
class PageFactory;

class app_pageSettings : public layout_Page {
 public:
  // Makes the 510 x 384 content panel with the page's scroll unit, the page
  // base on the registry's shared panels, and the focus sink.
  app_pageSettings(PageFactory& factory, PageId id);
  ~app_pageSettings() override;

  // Connected, synced or changed: the focus sink takes the focus, so that no
  // radio button or link holds it; otherwise the tab does.
  void SetFocus() override;
  // Back to the top when the recorder goes, then the page base's state.
  void SetState(int state) override;
  // The sync: unless disconnected, gathers the record and hands it to the
  // bridge (which refuses 48 x 0xFF itself).
  void Apply() override;

  // Columns of the option rows by the locale's canonical name.
  virtual int GetTitleX();
  virtual int GetItemsX();
  virtual int GetItemGap();

  // Fills all 48 bytes from the page's controls.
  virtual void GatherRecord(SettingsRecord& record) { (void)record; }
  // Sets the controls from the record, then the dependent controls.
  virtual void LoadRecord(const SettingsRecord& record) { (void)record; }
  // The bytes of the gathered record that the page sets from its controls:
  // what the recorder must be read to hold for the sync to be saved.
  virtual SettingsMask ControlledBytes(const SettingsRecord& gathered) const {
    return SetBytesOf(gathered);
  }

  wxLocale* m_locale;
  app_module_bridge* m_bridge;
  std::vector<std::unique_ptr<OptionGroup>> m_groups;  // made by the model page, screen order
  // A hidden wxStaticText takes no focus on GTK; a 1x1 window out of sight
  // does (layout_ScolledPanel::MakeFocusSink). Weak: the content panel may
  // go first.
  wxWeakRef<wxWindow> m_focusSink;
};

class app_pageProfiles : public app_pageSettings {
 public:
  using app_pageSettings::app_pageSettings;
  ~app_pageProfiles() override;

  std::vector<std::unique_ptr<ProfileItem>> m_profiles;  // made by the model page, screen order
};
