/*
 * Reads and writes the tool's stored option values through an OptionKey, opening and closing the
 * key around each access. Reading starts from defaults, keeps whatever the key yields, then passes
 * the language and the mode through the Usable filters.
 */
#include "pages/stored_options.h"

#include <cstdint>

#include <wx/intl.h>

#include "pages/page_factory.h"
#include "pages/tables/language_tables.h"
#include "platform/desktop/option_store.h"

namespace {

constexpr const char* kLanguageValue = "CurrentLanguage";
constexpr const char* kVersionValue = "CurrentVersion";
constexpr const char* kSettingsModeValue = "CurrentSettingsMode";

const char* DefaultLanguageCode() {
  return kLanguageNames[kLanguageCodeRow][kDefaultLanguageIndex];
}

bool IsAsciiLetter(wxUniChar c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Takes letters, exactly one underscore, then letters, with at least one letter on each side:
// "fr_FR" passes; "fr", "_FR", "fr_", "fr-FR" and "a_b_c" fail.
bool IsPlainLanguageCode(const wxString& code) {
  size_t underscore = wxString::npos;
  for (size_t i = 0; i < code.length(); ++i) {
    const wxUniChar c = code[i];
    if (c == '_') {
      if (underscore != wxString::npos) return false;
      underscore = i;
    } else if (!IsAsciiLetter(c)) {
      return false;
    }
  }
  return underscore != wxString::npos && underscore > 0 && underscore + 1 < code.length();
}

}  // namespace

StoredOptions ReadStoredOptions(OptionKey& key) {
  StoredOptions options;
  long long mode = SETTINGS_MODE_EXPRESS;
  if (key.Open()) {
    key.QueryString(kLanguageValue, options.language);
    key.QueryString(kVersionValue, options.version);
    std::uint32_t stored = 0;
    // A failed query leaves the mode at express; any stored number other than 1 becomes express in
    // UsableSettingsMode.
    if (key.QueryDword(kSettingsModeValue, stored)) mode = stored;
    key.Close();
  }
  options.language = UsableLanguageCode(options.language);
  options.settingsMode = UsableSettingsMode(mode);
  return options;
}

bool WriteStoredOptions(OptionKey& key, const StoredOptions& options) {
  if (!key.Open()) return false;
  // The && skips the mode when the language write fails; the key is closed in either case.
  const bool written =
      key.SetString(kLanguageValue, options.language) &&
      key.SetDword(kSettingsModeValue, static_cast<std::uint32_t>(options.settingsMode));
  key.Close();
  return written;
}

wxString UsableLanguageCode(const wxString& stored) {
  if (!IsPlainLanguageCode(stored)) return DefaultLanguageCode();
  if (wxLocale::FindLanguageInfo(stored) == nullptr) return DefaultLanguageCode();
  return stored;
}

int UsableSettingsMode(long long stored) {
  return stored == SETTINGS_MODE_CUSTOM ? SETTINGS_MODE_CUSTOM : SETTINGS_MODE_EXPRESS;
}
