#include "app/startup.h"

#include <cstdint>
#include <vector>

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/translation.h>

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

// Every conversion from its '%' to its conversion letter ("%%" is none).
std::vector<wxString> Conversions(const wxString& format) {
  static const wxString kInner = "0123456789$*-+ #'.hlLqjztI";
  std::vector<wxString> result;
  for (size_t i = 0; i < format.length(); ++i) {
    if (format[i] != '%') continue;
    if (i + 1 < format.length() && format[i + 1] == '%') {
      ++i;
      continue;
    }
    wxString spec;
    size_t j = i + 1;
    while (j < format.length() && kInner.Find(format[j]) != wxNOT_FOUND) spec += format[j++];
    if (j < format.length()) spec += format[j];
    result.push_back(spec);
    i = j;
  }
  return result;
}

// The parts of a conversion that decide which arguments it reads: drop the
// flags and the literal widths, keep positions, stars, lengths and the letter.
wxString ArgumentShape(const wxString& spec) {
  wxString shape;
  wxString digits;
  for (wxUniChar c : spec) {
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (c == '$') {
      shape += digits + "$";
      digits.clear();
    } else {
      digits.clear();
      if (c == '-' || c == '+' || c == ' ' || c == '#' || c == '.' || c == '\'') continue;
      shape += c;
    }
  }
  return shape;
}

}  // namespace

wxString UsableLanguageCode(const wxString& stored) {
  if (!IsPlainLanguageCode(stored)) return "en_US";
  if (wxLocale::FindLanguageInfo(stored) == nullptr) return "en_US";
  return stored;
}

int UsableSettingsMode(long long stored) { return stored == 1 ? 1 : 0; }

bool SameConversions(const wxString& english, const wxString& translated) {
  const std::vector<wxString> a = Conversions(english);
  const std::vector<wxString> b = Conversions(translated);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ArgumentShape(a[i]) != ArgumentShape(b[i])) return false;
  }
  return true;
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
