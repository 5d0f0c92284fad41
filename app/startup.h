#pragma once
// The pieces of start-up that set up the interface language, as functions of
// their own so that each can be tried without starting the whole program.
// The stored options are read through pages/stored_options.h.

#include <wx/string.h>

class wxLocale;

// True when both formats have the same printf conversions in the same order,
// so that a translated format cannot make the logger read arguments that are
// not there.
bool SameConversions(const wxString& english, const wxString& translated);

// What SetUpLocale logged, for callers that want to know.
struct LocaleSetUp {
  bool localeOk = false;
  bool catalogOk = false;
};

// Initialises `locale` for the code (without the GUI library's own catalog),
// adds `catalogFolder` to the catalog search path and loads the catalog whose
// domain is the code. A failure of either logs its warning or error (through
// the translation lookup) and goes on.
LocaleSetUp SetUpLocale(wxLocale& locale, const wxString& code,
                        const wxString& catalogFolder = "lang");
