#pragma once
// app_pageOption: the "Option" page. Chooses the interface language (used
// from the next start) and the settings mode (used at once), and stores both.
// It talks to no recorder, so its content is usable in every state.

#include "layout/page.h"
#include "shared/page_id.h"

class PageFactory;
class wxComboBox;
class wxLocale;
class wxMessageDialog;
class wxStaticBitmap;
class wxStaticText;

class app_pageOption : public layout_Page {
 public:
  app_pageOption(PageFactory& factory, PageId id);

  // Puts the sync label on the sync button and shows the content; never
  // disables it.
  void Show() override;
  // Takes PAGE_STATE_SYNCED ("Option Saved") only while the options shown
  // are the ones the last save really stored; otherwise the page keeps its
  // state, so that neither a failed save nor a recorder's arrival reads as
  // saved.
  void SetState(int state) override;
  // Sets the main window's settings mode, then stores the language and the
  // mode. A store that cannot be opened or written leaves the page "Option
  // Not Saved" with no box; a stored change of language shows the restart box.
  void Apply() override;

  wxMessageDialog* m_savedBox = nullptr;  // not owned
  // The language the running program uses (-1: none of the five), later the
  // one last stored: a save that stores another one needs a restart.
  int m_languageIndex = -1;
  wxLocale* m_locale = nullptr;  // not owned
  int* m_settingsMode = nullptr;  // the main window's, not owned
  // The controls belong to the content panel, which destroys them: the page
  // may outlive it (its parent goes first when a test window closes).
  wxComboBox* m_languageCombo = nullptr;
  wxStaticBitmap* m_separator = nullptr;
  wxStaticText* m_modeLabel = nullptr;
  wxComboBox* m_modeCombo = nullptr;
  // The options shown were stored by the last save and not changed since.
  bool m_saved = false;

 private:
  void BuildPage(int& settingsMode, wxMessageDialog* savedBox);
};
