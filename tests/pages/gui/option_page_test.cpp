// The option page: the running language and the settings mode shown, saving
// both into the per-user store with their types, the restart box once per
// change of language, and "Option Saved" only for options really stored.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtk/gtk.h>
#include <wx/combobox.h>
#include <wx/uiaction.h>
#include <wx/stattext.h>

#include "layout/scrolled_panel.h"
#include "layout/tab.h"
#include "pages/app_page_option.h"
#include "pages/control_ids.h"
#include "platform/desktop/option_store.h"
#include "tests/pages/gui/time_option_fixture.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/real_keys.h"

namespace timeopt_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRestartText =
    "The option is saved.\nPlease restart the application\nfor changes take effect.";

// XDG_CONFIG_HOME pointed at a fresh folder for the scope.
class ScopedConfigHome {
 public:
  ScopedConfigHome() {
    std::string pattern = (fs::temp_directory_path() / "kemrith-options-XXXXXX").string();
    m_folder = mkdtemp(pattern.data());
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) m_old = old;
    setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
  }
  ~ScopedConfigHome() {
    if (m_old) {
      setenv("XDG_CONFIG_HOME", m_old->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    std::error_code ignored;
    fs::remove_all(m_folder, ignored);
  }
  const fs::path& folder() const { return m_folder; }
  fs::path StoreFile() const { return m_folder / "Tolvi" / "Kemrith.conf"; }

 private:
  fs::path m_folder;
  std::optional<std::string> m_old;
};

class OptionPageTest : public TimeOptionFixture {
 protected:
  app_pageOption& Make() { return *static_cast<app_pageOption*>(ShowNewPage(PAGE_ID_OPTION)); }

  // What the store holds now, read as start-up reads it.
  struct Stored {
    bool opened = false;
    std::optional<wxString> language;
    std::optional<uint32_t> mode;
    bool languageAsNumber = false;
    bool modeAsText = false;
  };
  Stored ReadStore() {
    Stored stored;
    OptionKey key;
    stored.opened = key.Open();
    wxString text;
    uint32_t number = 0;
    if (key.QueryString("CurrentLanguage", text)) stored.language = text;
    if (key.QueryDword("CurrentSettingsMode", number)) stored.mode = number;
    stored.languageAsNumber = key.QueryDword("CurrentLanguage", number);
    stored.modeAsText = key.QueryString("CurrentSettingsMode", text);
    return stored;
  }

  ScopedConfigHome home;
};

TEST_F(OptionPageTest, ListsShowTheRunningLanguageAndTheWindowsMode) {
  struct Case {
    const char* locale;  // canonical name; null: no locale
    int mode;
    const char* language;
    int languageIndex;
    const char* modeName;
  };
  const Case cases[] = {
      {"en_US", SETTINGS_MODE_EXPRESS, "English", 2, "Express Mode"},
      {"de_DE", SETTINGS_MODE_CUSTOM, "German", 4, "Custom Mode"},
      {"zh_CN", SETTINGS_MODE_EXPRESS, "Chinese Simplified", 0, "Express Mode"},
      {"zh_TW", SETTINGS_MODE_EXPRESS, "Chinese Traditional", 1, "Express Mode"},
      {"fr_FR", SETTINGS_MODE_CUSTOM, "French", 3, "Custom Mode"},
      // None of the five: English is shown, and the running language is
      // known to differ from every one that can be saved.
      {"sv_SE", SETTINGS_MODE_EXPRESS, "English", -1, "Express Mode"},
      {"ja_JP", 7, "English", -1, "Express Mode"},
      {"pt_BR", -1, "English", -1, "Express Mode"},
      {nullptr, SETTINGS_MODE_CUSTOM, "English", -1, "Custom Mode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale ? c.locale : "no locale");
    SetLocaleName(c.locale);
    settingsMode = c.mode;
    app_pageOption& page = Make();
    EXPECT_EQ(page.m_languageCombo->GetValue(), c.language);
    EXPECT_EQ(page.m_languageCombo->GetSelection(), page.m_languageCombo->FindString(c.language));
    EXPECT_EQ(page.m_languageIndex, c.languageIndex);
    EXPECT_EQ(page.m_modeCombo->GetValue(), c.modeName);
    EXPECT_EQ(page.m_languageCombo->GetCount(), 5u);
    EXPECT_EQ(page.m_modeCombo->GetCount(), 2u);
  }
}

TEST_F(OptionPageTest, SavingStoresBothValuesWithTheirTypesAndAsksForARestartOncePerLanguage) {
  SetLocaleName("en_US");
  settingsMode = SETTINGS_MODE_EXPRESS;
  app_pageOption& page = Make();
  page.SetState(PAGE_STATE_CONNECTED);

  Select(page.m_languageCombo, 4);  // German
  EXPECT_EQ(StatusState(), PAGE_STATE_CHANGED);
  EXPECT_EQ(StatusText(), "Option Not Saved");
  Select(page.m_modeCombo, SETTINGS_MODE_CUSTOM);
  EXPECT_EQ(controlEvents, (std::vector<int>{ID_LANGUAGE_COMBO, ID_SETTINGS_MODE_COMBO}));
  EXPECT_EQ(settingsMode, SETTINGS_MODE_EXPRESS);  // only a save changes it
  {
    test_support::ScopedModalAnswer answer(wxID_OK);
    Sync();
    ASSERT_EQ(answer.shown().size(), 1u);
    EXPECT_EQ(answer.shown()[0].title, "Information");
    EXPECT_EQ(answer.shown()[0].message, kRestartText);
  }
  EXPECT_EQ(StatusState(), PAGE_STATE_SYNCED);
  EXPECT_EQ(StatusText(), "Option Saved");
  EXPECT_EQ(settingsMode, SETTINGS_MODE_CUSTOM);
  Stored stored = ReadStore();
  ASSERT_TRUE(stored.opened);
  EXPECT_EQ(stored.language, wxString("de_DE"));
  EXPECT_EQ(stored.mode, 1u);
  EXPECT_FALSE(stored.languageAsNumber);
  EXPECT_FALSE(stored.modeAsText);

  // Saved again unchanged: written again, no box (any box fails the test).
  fs::remove(home.StoreFile());
  Sync();
  EXPECT_EQ(ReadStore().language, wxString("de_DE"));

  // Only the mode: no box, the window's mode follows at once.
  Select(page.m_modeCombo, SETTINGS_MODE_EXPRESS);
  Sync();
  EXPECT_EQ(settingsMode, SETTINGS_MODE_EXPRESS);
  EXPECT_EQ(ReadStore().mode, 0u);
  EXPECT_EQ(page.m_languageCombo->GetValue(), "German");  // the lists keep the choice

  // Back to the running language is a change from the one last saved.
  Select(page.m_languageCombo, 2);
  test_support::ScopedModalAnswer answer(wxID_OK);
  Sync();
  EXPECT_EQ(answer.shown().size(), 1u);
  EXPECT_EQ(ReadStore().language, wxString("en_US"));
}

TEST_F(OptionPageTest, RunningLanguageNoneOfTheFiveSavesEnglishWithARestart) {
  SetLocaleName("sv_SE");
  Make();
  test_support::ScopedModalAnswer answer(wxID_OK);
  Sync();
  EXPECT_EQ(answer.shown().size(), 1u);
  EXPECT_EQ(ReadStore().language, wxString("en_US"));
  EXPECT_EQ(StatusText(), "Option Saved");
}

TEST_F(OptionPageTest, StoreThatCannotBeWrittenStaysNotSavedWithoutABox) {
  struct Case {
    const char* name;
    void (*block)(const ScopedConfigHome&);
    void (*unblock)(const ScopedConfigHome&);
  };
  const Case cases[] = {
      {"config home is a file",
       [](const ScopedConfigHome& h) {
         fs::remove_all(h.folder());
         std::ofstream(h.folder()) << "not a folder";
       },
       [](const ScopedConfigHome& h) {
         fs::remove(h.folder());
         fs::create_directories(h.folder());
       }},
      {"store file is a folder",
       [](const ScopedConfigHome& h) { fs::create_directories(h.StoreFile()); },
       [](const ScopedConfigHome& h) { fs::remove_all(h.StoreFile()); }},
      // Read-only: left unwritten, even where the process is root.
      {"store file is read-only",
       [](const ScopedConfigHome& h) {
         fs::create_directories(h.StoreFile().parent_path());
         std::ofstream(h.StoreFile()) << "";
         fs::permissions(h.StoreFile(), fs::perms(0444));
       },
       [](const ScopedConfigHome& h) { fs::permissions(h.StoreFile(), fs::perms(0644)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLocaleName("en_US");
    settingsMode = SETTINGS_MODE_EXPRESS;
    app_pageOption& page = Make();
    page.SetState(PAGE_STATE_CONNECTED);
    c.block(home);

    Sync();  // unchanged, but not stored either
    EXPECT_EQ(StatusState(), PAGE_STATE_CHANGED);
    Select(page.m_languageCombo, 3);  // French
    Select(page.m_modeCombo, SETTINGS_MODE_CUSTOM);
    Sync();  // no box: an unexpected one fails the test
    EXPECT_EQ(StatusState(), PAGE_STATE_CHANGED);
    EXPECT_EQ(StatusText(), "Option Not Saved");
    EXPECT_EQ(settingsMode, SETTINGS_MODE_CUSTOM);  // the mode holds for this run anyway
    EXPECT_FALSE(ReadStore().language.has_value());

    // Once the store can be written, the change of language still counts.
    c.unblock(home);
    test_support::ScopedModalAnswer answer(wxID_OK);
    Sync();
    EXPECT_EQ(answer.shown().size(), 1u);
    EXPECT_EQ(StatusText(), "Option Saved");
    EXPECT_EQ(ReadStore().language, wxString("fr_FR"));
    fs::remove_all(home.StoreFile().parent_path());
  }
}

TEST_F(OptionPageTest, SavedStateOnlyForTheOptionsStored) {
  SetLocaleName("en_US");
  app_pageOption& page = Make();
  // A recorder's data arriving while the page is shown asks for "saved".
  page.SetState(PAGE_STATE_CONNECTED);
  page.SetState(PAGE_STATE_SYNCED);
  EXPECT_EQ(StatusState(), PAGE_STATE_CONNECTED);
  Select(page.m_modeCombo, SETTINGS_MODE_CUSTOM);
  page.SetState(PAGE_STATE_SYNCED);
  EXPECT_EQ(StatusText(), "Option Not Saved");

  Sync();
  EXPECT_EQ(StatusState(), PAGE_STATE_SYNCED);
  // The stored options stay stored while the recorder comes and goes.
  page.SetState(PAGE_STATE_DISCONNECTED);
  page.SetState(PAGE_STATE_CONNECTED);
  page.SetState(PAGE_STATE_SYNCED);
  EXPECT_EQ(StatusText(), "Option Saved");
}

TEST_F(OptionPageTest, ContentIsUsableInEveryState) {
  SetLocaleName("en_US");
  app_pageOption& page = Make();
  for (int state : {PAGE_STATE_DISCONNECTED, PAGE_STATE_NO_SD_CARD, PAGE_STATE_CONNECTED}) {
    SCOPED_TRACE(state);
    page.Hide();
    EXPECT_FALSE(page.m_content->IsShown());
    page.SetState(state);
    page.Show();
    EXPECT_TRUE(page.m_content->IsShown());
    EXPECT_TRUE(page.m_content->IsThisEnabled());
    EXPECT_TRUE(page.m_languageCombo->IsEnabled());
    EXPECT_EQ(frame->sync->m_label, "Save Option");
  }
  page.SetState(PAGE_STATE_DISCONNECTED);
  Select(page.m_modeCombo, SETTINGS_MODE_CUSTOM);
  Sync();
  EXPECT_EQ(StatusText(), "Option Saved");
  EXPECT_EQ(ReadStore().mode, 1u);
}

// Columns of the text's part of a list box holding a dark line the height of
// a text line: a caret (no glyph of the list's texts is that tall).
int CaretLikeColumns(const wxImage& box) {
  const int tallest = 12;
  int columns = 0;
  for (int x = 3; x < box.GetWidth() / 2; ++x) {
    int run = 0;
    int longest = 0;
    for (int y = 0; y < box.GetHeight(); ++y) {
      const bool dark = box.GetRed(x, y) < 128 && box.GetGreen(x, y) < 128 && box.GetBlue(x, y) < 128;
      run = dark ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    if (longest >= tallest) ++columns;
  }
  return columns;
}

// A list the user cannot type into takes the focus as GTK moves it there
// with the Tab key and shows no text caret then; its choice still follows
// the arrow keys.
TEST_F(OptionPageTest, TheListsTakeTheFocusWithoutATextCaret) {
  SetLocaleName("en_US");
  app_pageOption& page = Make();
  GtkSettings* settings = gtk_settings_get_default();
  gboolean blinks = TRUE;
  g_object_get(settings, "gtk-cursor-blink", &blinks, nullptr);
  g_object_set(settings, "gtk-cursor-blink", FALSE, nullptr);  // a caret would stay drawn
  GtkWindow* top = GTK_WINDOW(frame->GetHandle());
  for (wxComboBox* list : {page.m_languageCombo, page.m_modeCombo}) {
    SCOPED_TRACE(list->GetValue());
    GtkWidget* widget = list->GetHandle();
    auto focusInside = [&] {
      GtkWidget* focus = gtk_window_get_focus(top);
      return focus != nullptr && (focus == widget || gtk_widget_is_ancestor(focus, widget));
    };
    frame->tabs[TAB_OPTION]->SetFocus();
    ASSERT_TRUE(test_support::PumpUntil([&] { return !focusInside(); }));
    test_support::Redraw(*frame);
    const int unfocused = CaretLikeColumns(test_support::ScreenPixels(*list));

    ASSERT_TRUE(gtk_widget_child_focus(widget, GTK_DIR_TAB_FORWARD));
    ASSERT_TRUE(test_support::PumpUntil(focusInside));
    test_support::Redraw(*frame);
    EXPECT_EQ(CaretLikeColumns(test_support::ScreenPixels(*list)), unfocused)
        << "a caret in the read-only list";

    // The arrow keys choose, where the focus is now.
    const int before = list->GetSelection();
    wxUIActionSimulator keys;
    keys.Char(before == 0 ? WXK_DOWN : WXK_UP);
    EXPECT_TRUE(test_support::PumpUntil([&] { return list->GetSelection() != before; }));
  }
  g_object_set(settings, "gtk-cursor-blink", blinks, nullptr);
}

// A click with the real pointer on a list's text, not on its small arrow,
// opens the list, as a click anywhere on GTK's own lists does, and gives it
// the focus; Escape closes it with its choice as it was.
TEST_F(OptionPageTest, AClickOnAListsTextOpensIt) {
  SetLocaleName("en_US");
  app_pageOption& page = Make();
  ASSERT_TRUE(test_support::TakeKeyboard(*frame, wxPoint(4, 4)));  // where no panel lies
  for (wxComboBox* list : {page.m_languageCombo, page.m_modeCombo}) {
    SCOPED_TRACE(list->GetValue());
    bool open = false;
    list->Bind(wxEVT_COMBOBOX_DROPDOWN, [&](wxCommandEvent&) { open = true; });
    list->Bind(wxEVT_COMBOBOX_CLOSEUP, [&](wxCommandEvent&) { open = false; });
    const int selection = list->GetSelection();
    wxUIActionSimulator pointer;
    // On the text's first letters, well left of the arrow.
    pointer.MouseMove(list->ClientToScreen(wxPoint(12, list->GetClientSize().y / 2)));
    pointer.MouseClick();
    EXPECT_TRUE(test_support::PumpUntil([&] { return open; }));
    GtkWidget* widget = list->GetHandle();
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(frame->GetHandle()));
    EXPECT_TRUE(focus != nullptr && gtk_widget_is_ancestor(focus, widget)) << "the list focused";
    pointer.Char(WXK_ESCAPE);
    EXPECT_TRUE(test_support::PumpUntil([&] { return !open; }));
    EXPECT_EQ(list->GetSelection(), selection);
  }
}

TEST_F(OptionPageTest, Screenshots) {
  SetLocaleName("en_US");
  app_pageOption& page = Make();
  EXPECT_FALSE(Screenshot("option_page_disconnected").empty());
  page.SetState(PAGE_STATE_CONNECTED);
  Select(page.m_languageCombo, 4);
  EXPECT_FALSE(Screenshot("option_page_connected").empty());
}

}  // namespace
}  // namespace timeopt_test

namespace timeopt_test {
namespace {

// The bold titles of both pages must show whole: GTK sizes a text for the
// font it was made with unless told otherwise.
TEST_F(OptionPageTest, BoldTitlesOfBothPagesShowWhole) {
  SetLocaleName("en_US");
  for (PageId id : {PAGE_ID_OPTION, PAGE_ID_TIME}) {
    layout_Page* page = ShowNewPage(id);
    int titles = 0;
    for (wxWindow* child : page->m_content->GetChildren()) {
      auto* text = dynamic_cast<wxStaticText*>(child);
      if (text == nullptr || text->GetFont().GetWeight() != wxFONTWEIGHT_BOLD) continue;
      ++titles;
      EXPECT_GE(text->GetSize().x, text->GetTextExtent(text->GetLabel()).x)
          << text->GetLabel();
    }
    EXPECT_EQ(titles, id == PAGE_ID_OPTION ? 2 : 1);
  }
}

}  // namespace
}  // namespace timeopt_test
