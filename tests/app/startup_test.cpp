// Start-up's pieces: the stored options as read, the language and mode that
// may be used, the locale with its catalog and its two log messages.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/translation.h>

#include "app/startup.h"
#include "app/web_address.h"
#include "pages/stored_options.h"
#include "platform/desktop/option_store.h"
#include "tests/app/app_fixture.h"
#include "tests/support/gui_test_support.h"

namespace {

using app_test::ScopedConfigHome;

TEST(StartupOptions, OnlyPlainKnownLanguageCodesAreUsed) {
  const struct {
    const char* stored;
    const char* used;
  } cases[] = {
      {"en_US", "en_US"},   {"de_DE", "de_DE"},       {"fr_FR", "fr_FR"},
      {"zh_CN", "zh_CN"},   {"zh_TW", "zh_TW"},       {"", "en_US"},
      {"xx_YY", "en_US"},   // plain, but the GUI library does not know it
      {"de", "en_US"},      // no underscore: not a catalogue folder name
      {"German", "en_US"},  // a language's description, not its code
      {"../../etc/de_DE", "en_US"}, {"de_DE/..", "en_US"}, {"de_DE_x", "en_US"},
      {"_DE", "en_US"},     {"de_", "en_US"},          {"de DE", "en_US"},
      {"de_DE.UTF-8", "en_US"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UsableLanguageCode(c.stored), c.used) << "stored \"" << c.stored << "\"";
  }
}

TEST(StartupOptions, ASettingsModeOtherThanCustomIsExpress) {
  const struct {
    long long stored;
    int used;
  } cases[] = {{0, 0}, {1, 1}, {2, 0}, {-1, 0}, {0xFFFFFFFFLL, 0}, {0x100000001LL, 0}};
  for (const auto& c : cases) EXPECT_EQ(UsableSettingsMode(c.stored), c.used) << c.stored;
}

TEST(StartupOptions, ATranslatedFormatNeedsTheSameConversions) {
  const wxString english = "Couldn't find/load the catalog for locale '%s'.";
  const struct {
    const char* translated;
    bool same;
  } cases[] = {
      {"Katalog für Gebietsschema '%s' nicht gefunden.", true},
      {"'%s': kein Katalog (100%% sicher).", true},
      {"%1$s: kein Katalog.", false},    // a position the English format does not use
      {"Kein Katalog.", false},          // reads nothing: harmless, but not the same
      {"Katalog %s für %s.", false},     // a second argument that is not there
      {"Katalog %d.", false},            // the text read as a number
      {"Katalog %n.", false},
      {"Katalog %ls.", false},
      {"Katalog %-20s.", true},          // width and flags read no argument
      {"Katalog %*s.", false},           // a star width reads one
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameConversions(english, wxString::FromUTF8(c.translated)), c.same)
        << c.translated;
  }
}

// Writes the store file by hand, as another writer might have.
void WriteStore(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

TEST(StartupOptions, ReadsTheThreeValuesOrTheirDefaults) {
  const struct {
    const char* name;
    const char* file;  // null: no file at all
    const char* language;
    int mode;
  } cases[] = {
      {"no store", nullptr, "en_US", 0},
      {"empty store", "", "en_US", 0},
      {"both values", "CurrentLanguage=sz:de_DE\nCurrentSettingsMode=dword:1\n", "de_DE", 1},
      {"empty language", "CurrentLanguage=sz:\nCurrentSettingsMode=dword:1\n", "en_US", 1},
      {"language as a number", "CurrentLanguage=dword:7\n", "en_US", 0},
      {"mode as a text", "CurrentLanguage=sz:fr_FR\nCurrentSettingsMode=sz:1\n", "fr_FR", 0},
      {"mode out of range", "CurrentSettingsMode=dword:7\n", "en_US", 0},
      {"unknown language", "CurrentLanguage=sz:tlh_KL\n", "en_US", 0},
      {"version only", "CurrentVersion=sz:1.0.16\n", "en_US", 0},
  };
  for (const auto& c : cases) {
    ScopedConfigHome home;
    if (c.file != nullptr) WriteStore(home.StoreFile(), c.file);
    OptionKey key;
    const StoredOptions options = ReadStoredOptions(key);
    EXPECT_EQ(options.language, c.language) << c.name;
    EXPECT_EQ(options.settingsMode, c.mode) << c.name;
    EXPECT_FALSE(key.IsOpen()) << c.name;
  }
}

TEST(StartupOptions, AKeyThatCannotBeOpenedGivesTheDefaults) {
  OptionKey key("/proc/self/kemrith-no-such-folder/Kemrith.conf");
  test_support::ScopedLogCapture log;
  const StoredOptions options = ReadStoredOptions(key);
  EXPECT_EQ(options.language, "en_US");
  EXPECT_EQ(options.settingsMode, 0);
  EXPECT_TRUE(log.entries().empty());
}

struct LocaleCase {
  const char* name;
  const char* code;
  bool withCatalogs;
  const char* disconnected;  // "DVR Disconnected" as the locale shows it
  bool catalogError;
};

TEST(StartupLocale, LoadsTheCatalogOrLogsOneErrorNamingTheLocale) {
  // The catalog search path is the process's and only grows: once any test
  // (or an earlier repeat) has added the build's catalogs, they are found
  // from every folder. So the language without a catalog is one the build
  // has none for, and the cases with catalogs come first, as they may.
  const LocaleCase cases[] = {
      {"German, catalogs", "de_DE", true, "DVR getrennt", false},
      {"English, catalogs", "en_US", true, "DVR Disconnected", false},
      {"English, no catalogs", "en_US", false, "DVR Disconnected", false},
      {"Spanish, none found", "es_ES", false, "DVR Disconnected", true},
      {"Spanish, none in the build's catalogs", "es_ES", true, "DVR Disconnected", true},
  };
  const std::string empty = (std::filesystem::temp_directory_path() / "kemrith-no-lang").string();
  for (const LocaleCase& c : cases) {
    test_support::ScopedLogCapture log;
    {
      wxLocale locale;
      const LocaleSetUp result =
          SetUpLocale(locale, c.code, c.withCatalogs ? KEMRITH_TEST_CATALOG_DIR : empty);
      // The canonical name is kept even where the system lacks the locale.
      EXPECT_EQ(locale.GetCanonicalName(), c.code) << c.name;
      EXPECT_EQ(wxGetTranslation("DVR Disconnected"), wxString::FromUTF8(c.disconnected))
          << c.name;
      EXPECT_EQ(result.catalogOk, !c.catalogError) << c.name;

      std::vector<wxString> expected;
      if (!result.localeOk) expected.push_back("This language is not supported by the system.");
      if (c.catalogError)
        expected.push_back(wxString::Format("Couldn't find/load the catalog for locale '%s'.",
                                            c.code));
      // The entries carry the logger's time stamp and level in front.
      ASSERT_EQ(log.entries().size(), expected.size()) << c.name;
      for (size_t i = 0; i < expected.size(); ++i) {
        const auto& entry = log.entries()[i];
        EXPECT_TRUE(entry.text.EndsWith(expected[i])) << c.name << ": " << entry.text;
        const bool warning = expected[i].StartsWith("This language");
        EXPECT_EQ(entry.level, warning ? wxLOG_Warning : wxLOG_Error) << entry.text;
      }
    }
    // The catalogs of one case must not leak into the next.
    wxTranslations::Set(nullptr);
  }
}

TEST(WebAddress, TheTooltipHostFollowsTheAddress) {
  const struct {
    const char* address;
    const char* host;
  } cases[] = {
      {"https://www.tolvi.example/", "www.tolvi.example"},
      {"http://tolvi.example", "tolvi.example"},
      {"https://user@shop.tolvi.example:8443/de/?q=1#top", "shop.tolvi.example"},
      {"www.tolvi.example/kemrith", "www.tolvi.example"},
  };
  for (const auto& c : cases) EXPECT_EQ(WebHost(c.address), c.host) << c.address;
  EXPECT_EQ(WebHost(MakerWebAddress()), "www.tolvi.example");
}

}  // namespace
