/*
 * Builds the Option page's two read-only lists on the page's content panel: one of interface
 * languages and one of settings modes. Apply reads both selections, writes the mode through the
 * main window's int, and stores the language code and the mode together. It shows the saved box
 * only when a store succeeds with a changed language. SetState and m_saved keep the page from
 * reading as synced unless the options shown are the ones last stored.
 */
#include "pages/app_page_option.h"

#include <string>

#include <wx/arrstr.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "layout/scrolled_panel.h"
#include "layout/tab.h"
#include "layout/text_fit.h"
#include "pages/control_ids.h"
#include "pages/option_controls.h"
#include "pages/page_controls.h"
#include "pages/page_factory.h"
#include "pages/stored_options.h"
#include "pages/tables/language_tables.h"
#include "platform/desktop/option_store.h"
#include "platform/desktop/read_only_list.h"
#include "shared/colours.h"
#include "shared/message_boxes.h"

namespace {

constexpr int kSeparatorY = 48;
constexpr int kLineWidth = 465;
constexpr int kListX = 200;
constexpr int kTitleEnd = kListX - 6;

// A mode the main window holds that is neither of the two counts as express.
int ShownMode(int mode) {
  return mode == SETTINGS_MODE_CUSTOM ? SETTINGS_MODE_CUSTOM : SETTINGS_MODE_EXPRESS;
}

wxComboBox* MakeList(wxWindow* parent, int id, wxPoint pos, const wxArrayString& names,
                     int selected) {
  auto* list = new wxComboBox(parent, id, names[selected], pos, wxSize(160, 24), names,
                              wxCB_READONLY | wxCB_DROPDOWN, wxDefaultValidator, "comboBox");
  // The whole list uses one font, chosen from all the names joined together, so if any name has
  // Chinese or Japanese glyphs, every entry gets TextFont's larger size.
  layout_text::SetTextFont(*list, layout_text::TextFont(PageFont(), wxJoin(names, ' ')));
  SetUpReadOnlyList(*list);
  return list;
}

// The list's selection, or `fallback` when it has none in range.
int SelectionOr(const wxComboBox& list, int count, int fallback) {
  const int selected = list.GetSelection();
  // GetSelection gives -1 when nothing is selected, and that falls to the fallback.
  return selected >= 0 && selected < count ? selected : fallback;
}

// Writes both values; false when the store cannot be opened or either
// write fails.
bool StoreOptions(int languageIndex, int mode) {
  OptionKey key;
  return WriteStoredOptions(
      key, {.language = kLanguageNames[kLanguageCodeRow][languageIndex], .settingsMode = mode});
}

}  // namespace

app_pageOption::app_pageOption(PageFactory& factory, PageId id)
    : layout_Page(factory.GetStatus(), PageStateTexts(factory, id).data(),
                  factory.GetSyncButton(), factory.GetPageInfo(id).syncLabel, factory.GetTabOf(id),
                  MakePageContent(factory, id)) {
  // This is set before BuildPage, which reads it to find the running language.
  m_locale = factory.GetLocale();
  MessageBoxSet* boxes = factory.GetMessageBoxes();
  BuildPage(factory.GetSettingsMode(),
            boxes != nullptr ? boxes->Box(MSGBOX_OPTION_SAVED) : nullptr);
}

void app_pageOption::BuildPage(int& settingsMode, wxMessageDialog* savedBox) {
  m_savedBox = savedBox;
  m_settingsMode = &settingsMode;
  wxWindow* panel = m_content;

  wxArrayString languages;
  for (const char* name : kLanguageNames[kLanguageNameRow]) languages.Add(wxGetTranslation(name));
  wxArrayString modes;
  for (const char* name : kSettingsModeNames) modes.Add(wxGetTranslation(name));

  const std::string running =
      m_locale != nullptr ? m_locale->GetCanonicalName().utf8_string() : std::string();
  // The list shows LanguageIndexOrDefault, but this field keeps FindLanguageIndex, so when that is
  // -1, the first successful save counts as a language change and shows the box.
  m_languageIndex = FindLanguageIndex(running);

  MakeTitleText(panel, _("Language"), wxPoint(40, 17), kTitleEnd);
  m_languageCombo = MakeList(panel, ID_LANGUAGE_COMBO, wxPoint(kListX, 13), languages,
                             LanguageIndexOrDefault(running));
  m_separator = MakeSeparator(panel, SeparatorPicture(), 22, kSeparatorY, kLineWidth);
  m_modeLabel = MakeTitleText(panel, _("Setting Mode"), wxPoint(40, kSeparatorY + 17), kTitleEnd);
  m_modeCombo = MakeList(panel, ID_SETTINGS_MODE_COMBO, wxPoint(kListX, kSeparatorY + 13), modes,
                         ShownMode(settingsMode));

  m_content->SetContentEnd(kSeparatorY + 48);
  m_content->SetBackgroundColour(kPageBackground);
  m_content->Hide();
}

void app_pageOption::Show() { ShowContent(); }

void app_pageOption::SetState(int state) {
  if (state == PAGE_STATE_CHANGED) m_saved = false;
  // A SYNCED state that arrives while m_saved is false leaves m_state as it is, and CHANGED first
  // clears m_saved.
  layout_Page::SetState(state == PAGE_STATE_SYNCED && !m_saved ? m_state : state);
}

void app_pageOption::Apply() {
  const int language = SelectionOr(*m_languageCombo, kLanguageCount, kDefaultLanguageIndex);
  const int mode = SelectionOr(*m_modeCombo, kSettingsModeCount, ShownMode(*m_settingsMode));
  *m_settingsMode = mode;

  // The main window's mode has already been set above, whether or not this store succeeds.
  m_saved = StoreOptions(language, mode);
  if (!m_saved) {
    SetState(PAGE_STATE_CHANGED);
    return;
  }
  if (language != m_languageIndex) {
    // This is updated only after a successful store, so a save that fails still leaves the box to
    // be shown by the next save that stores.
    m_languageIndex = language;
    if (m_savedBox != nullptr) m_savedBox->ShowModal();
  }
}
