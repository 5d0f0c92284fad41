#pragma once
// The pieces of start-up that read the stored options and set up the
// interface language, as functions of their own so that each can be tried
// without starting the whole program.

#include <wx/string.h>

class OptionKey;
class wxLocale;

// The registry key's values as start-up reads them.
struct StoredOptions {
  wxString language;    // "CurrentLanguage"; "en_US" when missing, empty or unusable
  wxString version;     // "CurrentVersion"; read, never used
  int settingsMode = 0; // "CurrentSettingsMode"; only ever 0 or 1
};

// Opens the key and reads its three values; a key that does not open, or a
// value that is missing or cannot be read, gives the defaults. The language
// and the mode are made usable (UsableLanguageCode, UsableSettingsMode).
StoredOptions ReadStoredOptions(OptionKey& key);

// A stored code names a catalogue folder, so only a plain code of letters,
// one underscore and letters that the GUI library knows is taken; anything
// else counts as "en_US".
wxString UsableLanguageCode(const wxString& stored);
// A mode other than express (0) or custom (1), stored by another writer,
// counts as express.
int UsableSettingsMode(long long stored);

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
