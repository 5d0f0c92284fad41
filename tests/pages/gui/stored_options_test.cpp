// The stored options as the option page writes them and start-up reads them
// back: one list of values, names and types for both.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "pages/page_factory.h"
#include "pages/stored_options.h"
#include "pages/tables/language_tables.h"
#include "platform/desktop/option_store.h"
#include "tests/platform/desktop/test_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(StoredOptions, WhatIsWrittenIsReadBack) {
  const fs::path folder = FreshTestFolder("kemrith-stored-options");
  const std::string path = (folder / "Kemrith.conf").string();
  for (const char* language : kLanguageNames[kLanguageCodeRow]) {
    for (int mode : {SETTINGS_MODE_EXPRESS, SETTINGS_MODE_CUSTOM}) {
      SCOPED_TRACE(testing::Message() << language << " mode " << mode);
      OptionKey key(path);
      ASSERT_TRUE(WriteStoredOptions(key, {.language = language, .settingsMode = mode}));
      EXPECT_FALSE(key.IsOpen());
      const StoredOptions read = ReadStoredOptions(key);
      EXPECT_EQ(read.language, language);
      EXPECT_EQ(read.settingsMode, mode);
    }
  }
  // The values under their names, with their types, as another reader finds them.
  OptionKey key(path);
  ASSERT_TRUE(key.Open());
  wxString language;
  std::uint32_t mode = 0;
  EXPECT_TRUE(key.QueryString("CurrentLanguage", language));
  EXPECT_EQ(language, "de_DE");
  EXPECT_TRUE(key.QueryDword("CurrentSettingsMode", mode));
  EXPECT_EQ(mode, 1u);
  fs::remove_all(folder);
}

TEST(StoredOptions, AKeyThatDoesNotOpenIsNotWritten) {
  OptionKey key("/proc/self/kemrith-no-such-folder/Kemrith.conf");
  EXPECT_FALSE(WriteStoredOptions(key, {.language = "de_DE", .settingsMode = 1}));
  EXPECT_FALSE(key.IsOpen());
}

}  // namespace
