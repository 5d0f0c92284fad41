// The compiled catalogs are where the tool looks for them: under lang/ of the
// working directory (the build folder), one per language, whose domain is the
// language code; and they translate.

#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/translation.h>

namespace {

class CatalogLookup : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { wxFileTranslationsLoader::AddCatalogLookupPathPrefix("lang"); }
  wxInitializer m_wx;
};

TEST_F(CatalogLookup, EachLanguageFindsItsCatalogUnderLang) {
  struct Case {
    const char* code;
    const char* warning;  // "Warning!!", UTF-8
    const char* information;
  };
  const Case cases[] = {
      {"zh_CN", "\xE8\xAD\xA6\xE5\x91\x8A!!", "\xE4\xBF\xA1\xE6\x81\xAF"},
      {"zh_TW", "\xE8\xAD\xA6\xE5\x91\x8A!!", "\xE8\xB3\x87\xE8\xA8\x8A"},
      {"fr_FR", "Attention !!", "Information"},
      {"de_DE", "Warnung!!", "Information"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    auto* translations = new wxTranslations;
    wxTranslations::Set(translations);
    translations->SetLanguage(c.code);
    ASSERT_TRUE(translations->AddCatalog(c.code));
    EXPECT_EQ(wxGetTranslation("Warning!!").utf8_string(), c.warning);
    EXPECT_EQ(wxGetTranslation("Information").utf8_string(), c.information);
    // A text that no catalog has stays English.
    EXPECT_EQ(wxGetTranslation("Kemrith"), "Kemrith");
    wxTranslations::Set(nullptr);
  }
}

TEST_F(CatalogLookup, EnglishNeedsNoCatalog) {
  auto* translations = new wxTranslations;
  wxTranslations::Set(translations);
  translations->SetLanguage("en_US");
  translations->AddCatalog("en_US");  // wx counts English sources as found
  EXPECT_EQ(wxGetTranslation("Warning!!"), "Warning!!");
  wxTranslations::Set(nullptr);
}

}  // namespace
