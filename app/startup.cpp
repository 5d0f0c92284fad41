#include "app/startup.h"

#include <cstdint>

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/translation.h>

#include "pages/time_clock.h"
#include "platform/desktop/option_store.h"

StoredOptions ReadStoredOptions(OptionKey& key) {
  StoredOptions options;
  long long mode = 0;
  if (key.Open()) {
    key.QueryString("CurrentLanguage", options.language);
    key.QueryString("CurrentVersion", options.version);
    std::uint32_t stored = 0;
    if (key.QueryDword("CurrentSettingsMode", stored)) mode = stored;
    key.Close();
  }
  options.language = UsableLanguageCode(options.language);
  options.settingsMode = UsableSettingsMode(mode);
  return options;
}

namespace {

bool IsAsciiLetter(wxUniChar c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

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

wxString UsableLanguageCode(const wxString& stored) {
  if (!IsPlainLanguageCode(stored)) return "en_US";
  if (wxLocale::FindLanguageInfo(stored) == nullptr) return "en_US";
  return stored;
}

int UsableSettingsMode(long long stored) { return stored == 1 ? 1 : 0; }

bool SameConversions(const wxString& english, const wxString& translated) {
  return SameFormatConversions(english.utf8_string(), translated.utf8_string());
}

LocaleSetUp SetUpLocale(wxLocale& locale, const wxString& code, const wxString& catalogFolder) {
  LocaleSetUp result;
  const wxLanguageInfo* info = wxLocale::FindLanguageInfo(code);
  const int language = info != nullptr ? info->Language : wxLANGUAGE_ENGLISH_US;
  {
    // The library's own warning would be a second message for the same failure.
    wxLogNull quiet;
    result.localeOk = locale.Init(language, 0);
  }
  if (!result.localeOk) wxLogWarning(_("This language is not supported by the system."));

  wxLocale::AddCatalogLookupPathPrefix(catalogFolder);
  {
    wxLogNull quiet;
    result.catalogOk = locale.AddCatalog(code);
  }
  if (!result.catalogOk) {
    const wxString english = wxTRANSLATE("Couldn't find/load the catalog for locale '%s'.");
    wxString format = wxGetTranslation(english);
    if (!SameConversions(english, format)) format = english;
    const wxString name = info != nullptr ? info->CanonicalName : code;
    wxLogError(format, name);
  }
  return result;
}
