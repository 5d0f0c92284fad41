/*
 * Sets up the interface language: initialises the locale, then loads the catalog, logging each
 * failure once.
 */
#include "app/startup.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/translation.h>

#include "pages/time_clock.h"

bool SameConversions(const wxString& english, const wxString& translated) {
  return SameFormatConversions(english.utf8_string(), translated.utf8_string());
}

LocaleSetUp SetUpLocale(wxLocale& locale, const wxString& code, const wxString& catalogFolder) {
  LocaleSetUp result;
  const wxLanguageInfo* info = wxLocale::FindLanguageInfo(code);
  // An unknown code falls back to US English, while the catalog is still looked up under the given
  // code.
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
    // A translated format whose conversions differ from the English one is replaced by the
    // English, so wxLogError reads only the one argument it is passed.
    if (!SameConversions(english, format)) format = english;
    const wxString name = info != nullptr ? info->CanonicalName : code;
    wxLogError(format, name);
  }
  return result;
}
