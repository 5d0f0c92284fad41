#include "platform/desktop/option_store.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/platform/desktop/option_store_fixture.h"

namespace fs = std::filesystem;

namespace {

TEST_F(OptionStoreTest, OpenMakesFolderAndFileAndMissingValuesKeepTheirDefaults) {
  OptionKey key;
  ASSERT_TRUE(key.Open());
  EXPECT_EQ(key.Path(), StoreFile().string());
  EXPECT_TRUE(fs::is_regular_file(StoreFile()));

  wxString language = "en_US";
  std::uint32_t mode = 7;
  EXPECT_FALSE(key.QueryString("CurrentLanguage", language));
  EXPECT_FALSE(key.QueryDword("CurrentSettingsMode", mode));
  EXPECT_EQ(language, "en_US");
  EXPECT_EQ(mode, 7u);
}

TEST_F(OptionStoreTest, ValuesRoundTripThroughTheFile) {
  const struct {
    const char* name;
    wxString value;
  } texts[] = {
      {"CurrentLanguage", "de_DE"},
      {"CurrentVersion", "1.0.16"},
      {"Empty", ""},
      {"Blanks", "  two  "},
      {"Escapes", "back\\slash\nnew line\r\\n"},
      {"Unicode", wxString::FromUTF8("Fran\xc3\xa7" "ais \xe4\xb8\xad\xe6\x96\x87")},
  };
  const struct {
    const char* name;
    std::uint32_t value;
  } numbers[] = {{"CurrentSettingsMode", 1}, {"Zero", 0}, {"Largest", 0xFFFFFFFFu}};
  {
    OptionKey writer;
    ASSERT_TRUE(writer.Open());
    for (const auto& t : texts) EXPECT_TRUE(writer.SetString(t.name, t.value)) << t.name;
    for (const auto& n : numbers) EXPECT_TRUE(writer.SetDword(n.name, n.value)) << n.name;
  }
  OptionKey reader;
  ASSERT_TRUE(reader.Open());
  for (const auto& t : texts) {
    wxString read = "unset";
    EXPECT_TRUE(reader.QueryString(t.name, read)) << t.name;
    EXPECT_EQ(read, t.value) << t.name;
  }
  for (const auto& n : numbers) {
    std::uint32_t read = 12345;
    EXPECT_TRUE(reader.QueryDword(n.name, read)) << n.name;
    EXPECT_EQ(read, n.value) << n.name;
  }
  // Written again with a new value, the name stays a single entry.
  ASSERT_TRUE(reader.SetString("CurrentLanguage", "fr_FR"));
  const std::string file = ReadFile(StoreFile());
  EXPECT_EQ(file.find("CurrentLanguage="), file.rfind("CurrentLanguage="));
  EXPECT_NE(file.find("CurrentLanguage=sz:fr_FR\n"), std::string::npos) << file;
  EXPECT_NE(file.find("CurrentSettingsMode=dword:1\n"), std::string::npos) << file;
}

TEST_F(OptionStoreTest, AValueOfTheWrongTypeReadsAsMissing) {
  OptionKey key;
  ASSERT_TRUE(key.Open());
  ASSERT_TRUE(key.SetDword("CurrentSettingsMode", 1));
  ASSERT_TRUE(key.SetString("CurrentLanguage", "1"));

  wxString text = "kept";
  std::uint32_t number = 9;
  EXPECT_FALSE(key.QueryString("CurrentSettingsMode", text));
  EXPECT_FALSE(key.QueryDword("CurrentLanguage", number));
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(number, 9u);

  // Setting a value of the other type replaces the old one.
  ASSERT_TRUE(key.SetString("CurrentSettingsMode", "custom"));
  EXPECT_FALSE(key.QueryDword("CurrentSettingsMode", number));
  EXPECT_TRUE(key.QueryString("CurrentSettingsMode", text));
  EXPECT_EQ(text, "custom");
}

TEST_F(OptionStoreTest, TextMustFitTheBufferWithItsTerminatingZero) {
  OptionKey key;
  ASSERT_TRUE(key.Open());
  ASSERT_TRUE(key.SetString("Fits", wxString('a', 255)));
  ASSERT_TRUE(key.SetString("TooLong", wxString('b', 256)));
  ASSERT_TRUE(key.SetString("Zero", wxString("de_DE") + wxUniChar(0) + "junk"));

  wxString read = "start";
  EXPECT_TRUE(key.QueryString("Fits", read));
  EXPECT_EQ(read.length(), 255u);
  read = "start";
  EXPECT_FALSE(key.QueryString("TooLong", read));
  EXPECT_EQ(read, "start");  // a failed read leaves the starting value
  EXPECT_TRUE(key.QueryString("TooLong", read, 257));
  EXPECT_EQ(read.length(), 256u);
  EXPECT_FALSE(key.QueryString("Fits", read, 10));
  // The text ends at its first zero character.
  EXPECT_TRUE(key.QueryString("Zero", read));
  EXPECT_EQ(read, "de_DE");
}

TEST_F(OptionStoreTest, NamesCompareWithoutCase) {
  OptionKey key;
  ASSERT_TRUE(key.Open());
  ASSERT_TRUE(key.SetDword("CurrentSettingsMode", 1));
  ASSERT_TRUE(key.SetDword("currentsettingsmode", 0));
  std::uint32_t mode = 5;
  EXPECT_TRUE(key.QueryDword("CURRENTSETTINGSMODE", mode));
  EXPECT_EQ(mode, 0u);
}

TEST_F(OptionStoreTest, AHandWrittenFileIsReadAndItsUnknownLinesDoNotBreakIt) {
  fs::create_directories(StoreFile().parent_path());
  std::ofstream(StoreFile()) << "# comment\n"
                                "garbage line\n"
                                "=sz:no name\n"
                                "Future=qword:12\n"
                                "BadEscape=sz:a\\q\n"
                                "CurrentSettingsMode=dword:-1\n"
                                "Huge=dword:4294967296\n"
                                "CurrentLanguage=sz:zh_TW";  // no final line break
  OptionKey key;
  ASSERT_TRUE(key.Open());
  wxString language;
  EXPECT_TRUE(key.QueryString("CurrentLanguage", language));
  EXPECT_EQ(language, "zh_TW");
  std::uint32_t number = 3;
  EXPECT_FALSE(key.QueryDword("CurrentSettingsMode", number));
  EXPECT_FALSE(key.QueryDword("Huge", number));
  EXPECT_FALSE(key.QueryDword("Future", number));
  EXPECT_FALSE(key.QueryString("BadEscape", language));
  EXPECT_EQ(number, 3u);

  // A value of a type this version does not know survives a write.
  ASSERT_TRUE(key.SetDword("CurrentSettingsMode", 1));
  EXPECT_NE(ReadFile(StoreFile()).find("Future=qword:12\n"), std::string::npos);
}

// A file saved with CRLF line ends (by an editor elsewhere): the CR before
// each line break ends the line with it, and the next save writes the values
// as they were read, with plain line ends.
TEST_F(OptionStoreTest, ACrBeforeALineBreakEndsTheLine) {
  fs::create_directories(StoreFile().parent_path());
  std::ofstream(StoreFile(), std::ios::binary)
      << "CurrentLanguage=sz:fr_FR\r\nCurrentSettingsMode=dword:1\r\nLone=sz:a\rb\r\r\n"
         "Last=sz:end\r";  // no line break after this CR: the value's own
  OptionKey key;
  ASSERT_TRUE(key.Open());
  wxString text;
  EXPECT_TRUE(key.QueryString("CurrentLanguage", text));
  EXPECT_EQ(text, "fr_FR");
  std::uint32_t mode = 0;
  EXPECT_TRUE(key.QueryDword("CurrentSettingsMode", mode));
  EXPECT_EQ(mode, 1u);
  // Only the CR right before the break goes with it.
  EXPECT_TRUE(key.QueryString("Lone", text));
  EXPECT_EQ(text, "a\rb\r");
  EXPECT_TRUE(key.QueryString("Last", text));
  EXPECT_EQ(text, "end\r");

  ASSERT_TRUE(key.SetString("Other", "x"));
  const std::string saved = ReadFile(StoreFile());
  EXPECT_NE(saved.find("\nCurrentLanguage=sz:fr_FR\nCurrentSettingsMode=dword:1\nLone=sz:a\\rb\\r\n"),
            std::string::npos)
      << saved;
}

TEST_F(OptionStoreTest, WritesReplaceTheFileWholeAndKeepOtherWritersValues) {
  OptionKey first, second;
  ASSERT_TRUE(first.Open());
  ASSERT_TRUE(second.Open());
  ASSERT_TRUE(first.SetString("CurrentLanguage", "de_DE"));
  ASSERT_TRUE(second.SetDword("CurrentSettingsMode", 1));

  OptionKey reader;
  ASSERT_TRUE(reader.Open());
  wxString language;
  std::uint32_t mode = 0;
  EXPECT_TRUE(reader.QueryString("CurrentLanguage", language));
  EXPECT_TRUE(reader.QueryDword("CurrentSettingsMode", mode));
  EXPECT_EQ(language, "de_DE");
  EXPECT_EQ(mode, 1u);

  // No temporary file is left beside the store.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(StoreFile().parent_path())) {
    ++files;
    EXPECT_EQ(entry.path().filename(), "Kemrith.conf");
  }
  EXPECT_EQ(files, 1);
}

TEST_F(OptionStoreTest, AKeyThatCannotBeOpenedOrWrittenReportsFailure) {
  // A parent that is a regular file: the folder can never be made (this holds
  // for root too, which permissions would not stop).
  std::ofstream(m_root / "plain-file") << "x";
  SetConfigHome(m_root / "plain-file" / "config");
  OptionKey blocked;
  EXPECT_FALSE(blocked.Open());
  EXPECT_FALSE(blocked.IsOpen());
  EXPECT_FALSE(blocked.SetString("CurrentLanguage", "de_DE"));
  EXPECT_FALSE(blocked.SetDword("CurrentSettingsMode", 1));
  wxString language = "en_US";
  EXPECT_FALSE(blocked.QueryString("CurrentLanguage", language));

  // The folder vanishes under an open key: the write fails, the old value stays.
  SetConfigHome(m_root / "config");
  OptionKey key;
  ASSERT_TRUE(key.Open());
  ASSERT_TRUE(key.SetString("CurrentLanguage", "fr_FR"));
  const fs::path folder = StoreFile().parent_path();
  fs::remove_all(folder);
  std::ofstream(folder) << "now a file";
  EXPECT_FALSE(key.SetString("CurrentLanguage", "de_DE"));
  EXPECT_FALSE(key.SetDword("CurrentSettingsMode", 1));
  EXPECT_TRUE(key.QueryString("CurrentLanguage", language));
  EXPECT_EQ(language, "fr_FR");

  // A store path that is a folder cannot be read.
  fs::remove(folder);
  fs::create_directories(StoreFile());
  EXPECT_FALSE(OptionKey().Open());

  // A closed key neither reads nor writes.
  OptionKey closed(m_root / "other.conf");
  ASSERT_TRUE(closed.Open());
  closed.Close();
  EXPECT_FALSE(closed.SetDword("CurrentSettingsMode", 1));
  EXPECT_FALSE(closed.QueryString("CurrentLanguage", language));
}

// A save keeps the file's mode; a file that may not be written stays as it
// is and the save fails (the process may be root, which the mode alone stops).
TEST_F(OptionStoreTest, SavingKeepsTheFilesModeAndLeavesAReadOnlyFileUnwritten) {
  const struct {
    fs::perms mode;
    bool written;
  } cases[] = {
      {fs::perms(0644), true}, {fs::perms(0600), true}, {fs::perms(0640), true},
      {fs::perms(0664), true}, {fs::perms(0444), false}, {fs::perms(0400), false},
  };
  const std::string before = "CurrentLanguage=sz:fr_FR\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    fs::create_directories(StoreFile().parent_path());
    std::ofstream(StoreFile()) << before;
    fs::permissions(StoreFile(), c.mode);
    OptionKey key;
    ASSERT_TRUE(key.Open());
    EXPECT_EQ(key.SetString("CurrentLanguage", "de_DE"), c.written);
    EXPECT_EQ(key.SetDword("CurrentSettingsMode", 1), c.written);
    EXPECT_EQ(fs::status(StoreFile()).permissions(), c.mode);
    wxString language;
    EXPECT_TRUE(key.QueryString("CurrentLanguage", language));
    EXPECT_EQ(language, c.written ? "de_DE" : "fr_FR");
    if (!c.written) {
      EXPECT_EQ(ReadFile(StoreFile()), before);
    }
    fs::remove_all(StoreFile().parent_path());
  }
  // A new file is readable by all, as before.
  OptionKey fresh;
  ASSERT_TRUE(fresh.Open());
  ASSERT_TRUE(fresh.SetDword("CurrentSettingsMode", 1));
  EXPECT_EQ(fs::status(StoreFile()).permissions(), fs::perms(0644));
}

TEST_F(OptionStoreTest, TheStoreLiesUnderTheConfigurationHome) {
  const struct {
    std::optional<std::string> xdg, home;
    std::string expected;
  } cases[] = {
      {"/xdg", "/home/u", "/xdg/Tolvi/Kemrith.conf"},
      {std::nullopt, "/home/u", "/home/u/.config/Tolvi/Kemrith.conf"},
      {"relative/dir", "/home/u", "/home/u/.config/Tolvi/Kemrith.conf"},
      {"", "/home/u", "/home/u/.config/Tolvi/Kemrith.conf"},
      {std::nullopt, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    Restore("XDG_CONFIG_HOME", c.xdg);
    Restore("HOME", c.home);
    EXPECT_EQ(DefaultOptionStorePath(), c.expected) << c.xdg.value_or("(unset)");
  }
}

// A text holding what is no Unicode character has no UTF-8 form: a code
// point above U+10FFFF, which wx's FromUTF8 lets through, or half of a
// surrogate pair. Such a text, or a name, is refused and the file is left
// as it was, rather than stored empty.
TEST_F(OptionStoreTest, ATextThatIsNoUnicodeIsRefused) {
  OptionKey key;
  ASSERT_TRUE(key.Open());
  ASSERT_TRUE(key.SetString("CurrentLanguage", "fr_FR"));
  const std::string before = ReadFile(StoreFile());
  const wxString aboveUnicode = wxString::FromUTF8("\xF4\x9F\x98\x80");  // U+11F600
  ASSERT_EQ(aboveUnicode.length(), 1u);
  for (const wxString& text : {aboveUnicode, "de" + aboveUnicode, wxString(wxUniChar(0xD800)),
                               wxString(wxUniChar(0xDFFF)) + "x"}) {
    EXPECT_FALSE(key.SetString("CurrentLanguage", text));
    EXPECT_FALSE(key.SetDword("Current" + text, 1));
    EXPECT_EQ(ReadFile(StoreFile()), before);
  }
  wxString language;
  EXPECT_TRUE(key.QueryString("CurrentLanguage", language));
  EXPECT_EQ(language, "fr_FR");
  // The last of Unicode's code points is one.
  EXPECT_TRUE(key.SetString("Last", wxString(wxUniChar(0x10FFFF))));
  EXPECT_TRUE(key.QueryString("Last", language));
  EXPECT_EQ(language, wxString(wxUniChar(0x10FFFF)));
}

TEST_F(OptionStoreTest, NamesThatTheFileCannotHoldAreRefused) {
  OptionKey key;
  ASSERT_TRUE(key.Open());
  for (const char* name : {"", "a=b", "#hidden", "two\nlines"})
    EXPECT_FALSE(key.SetDword(name, 1)) << name;
  EXPECT_TRUE(key.SetDword("with:colon", 1));
  std::uint32_t value = 0;
  EXPECT_TRUE(OptionKey().Open());
  OptionKey reread;
  ASSERT_TRUE(reread.Open());
  EXPECT_TRUE(reread.QueryDword("with:colon", value));
  EXPECT_EQ(value, 1u);
}

}  // namespace
