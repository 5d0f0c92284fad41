// The pure pieces of Setup's run: command text per language, the package path
// and the argument vector.

#include <gtest/gtest.h>

#include "setup/setup_command.h"

namespace {

// Turns the wx array into UTF-8 std::strings so EXPECT_EQ can compare it with a brace list and
// print both sides on a mismatch.
std::vector<std::string> ToStd(const wxArrayString& args) {
  std::vector<std::string> out;
  for (const wxString& a : args) out.push_back(a.utf8_string());
  return out;
}

// Selections 1 to 4 append a quoted TRANSFORMS=":xx-yy.mst" to the command text. Selection 0, -1
// and 5 leave the command as it is and give the English progress text, so out-of-range indexes
// fall back to English rather than failing.
TEST(SetupCommand, TextAndProgressPerSelection) {
  const wxString open = "wine msiexec /i \"/work/Kemrith1011.msi\"";
  struct Case {
    int selection;
    const char* text;      // UTF-8
    const char* progress;  // UTF-8
  };
  const Case cases[] = {
      {0, "wine msiexec /i \"/work/Kemrith1011.msi\"", "Installation in progress..."},
      {1, "wine msiexec /i \"/work/Kemrith1011.msi\" TRANSFORMS=\":zh-tw.mst\"",
       "\xE5\xAE\x89\xE8\xA3\x9D\xE9\x80\xB2\xE8\xA1\x8C\xE4\xB8\xAD..."},
      {2, "wine msiexec /i \"/work/Kemrith1011.msi\" TRANSFORMS=\":zh-cn.mst\"",
       "\xE5\xAE\x89\xE8\xA3\x85\xE8\xBF\x9B\xE8\xA1\x8C\xE4\xB8\xAD..."},
      {3, "wine msiexec /i \"/work/Kemrith1011.msi\" TRANSFORMS=\":de-de.mst\"",
       "laufende Installation..."},
      {4, "wine msiexec /i \"/work/Kemrith1011.msi\" TRANSFORMS=\":fr-fr.mst\"",
       "installation en cours..."},
      // No selection (and anything out of the table) is English.
      {-1, "wine msiexec /i \"/work/Kemrith1011.msi\"", "Installation in progress..."},
      {5, "wine msiexec /i \"/work/Kemrith1011.msi\"", "Installation in progress..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selection);
    // Both results are compared as UTF-8 bytes, so the expected strings above are written as
    // escaped UTF-8.
    EXPECT_EQ(SetupCommandText(open, c.selection).utf8_string(), c.text);
    EXPECT_EQ(SetupProgressText(c.selection).utf8_string(), c.progress);
  }
}

TEST(SetupCommand, LanguageNamesAreTheProgramsUnicodeTexts) {
  const char* const names[] = {"English", "\xE7\xB9\x81\xE9\xAB\x94\xE4\xB8\xAD\xE6\x96\x87",
                               "\xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87", "Deutsch",
                               "Fran\xC3\xA7" "ais"};
  // Index i here is the same selection number the other tests pass, so the table's order must
  // match this list's order.
  for (int i = 0; i < kSetupLanguageCount; ++i)
    EXPECT_EQ(wxString(kSetupLanguages[i].name).utf8_string(), names[i]) << i;
}

// The extension is whatever follows the last dot: "archive.tar.gz" gives "gz", a name with no dot
// gives the whole name, and a trailing dot gives "".
TEST(SetupCommand, ExtensionAndPath) {
  struct Case {
    const char* name;
    const char* extension;
    const char* path;  // in working directory /home/u/dl
  };
  const Case cases[] = {
      {"Kemrith1011.msi", "msi", "/home/u/dl/Kemrith1011.msi"},
      {"sub/Other.msi", "msi", "/home/u/dl/sub/Other.msi"},
      // An absolute name is joined to the working directory all the same.
      {"/tmp/Abs.msi", "msi", "/home/u/dl//tmp/Abs.msi"},
      {"archive.tar.gz", "gz", "/home/u/dl/archive.tar.gz"},
      {"noextension", "noextension", "/home/u/dl/noextension"},
      {"trailing.", "", "/home/u/dl/trailing."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PackageExtension(c.name).utf8_string(), c.extension);
    // The path is the folder, a slash and the name, with no normalizing. That is why
    // "/tmp/Abs.msi" gives "/home/u/dl//tmp/Abs.msi".
    EXPECT_EQ(PackagePath("/home/u/dl", c.name).utf8_string(), c.path);
  }
}

// The transform follows the opener's arguments as one argument of its own;
// without the opener's arguments nothing may run.
TEST(SetupCommand, ArgumentsAddTheTransform) {
  wxArrayString open;
  // The blank in the program path checks that each array element stays one argument and is never
  // split on spaces.
  open.Add("/opt/My Wine/wine");
  open.Add("/w/a b.msi");
  struct Case {
    int selection;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {0, {"/opt/My Wine/wine", "/w/a b.msi"}},
      {-1, {"/opt/My Wine/wine", "/w/a b.msi"}},
      {1, {"/opt/My Wine/wine", "/w/a b.msi", "TRANSFORMS=:zh-tw.mst"}},
      {4, {"/opt/My Wine/wine", "/w/a b.msi", "TRANSFORMS=:fr-fr.mst"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selection);
    // Here the transform is unquoted (TRANSFORMS=:zh-tw.mst), unlike in the command text, because
    // it is a separate argument and not shell text.
    EXPECT_EQ(ToStd(SetupArguments(open, c.selection)), c.args);
    EXPECT_TRUE(SetupArguments(wxArrayString(), c.selection).empty());
  }
}

}  // namespace
