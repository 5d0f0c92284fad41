#pragma once
// The tool's options as the key holds them: the names and types of its
// values and what a missing or unusable one gives. Start-up reads them, the
// option page writes them.

#include <wx/string.h>

class OptionKey;

struct StoredOptions {
  wxString language{};  // "CurrentLanguage"; "en_US" when missing, empty or unusable
  wxString version{};   // "CurrentVersion"; read, never used, never written
  int settingsMode = 0; // "CurrentSettingsMode"; only ever 0 or 1
};

// Opens the key and reads its three values; a key that does not open, or a
// value that is missing or cannot be read, gives the defaults. The language
// and the mode are made usable (UsableLanguageCode, UsableSettingsMode).
StoredOptions ReadStoredOptions(OptionKey& key);

// Opens the key and writes the language and the mode; false when the key
// does not open or either write fails.
bool WriteStoredOptions(OptionKey& key, const StoredOptions& options);

// A stored code names a catalogue folder, so only a plain code of letters,
// one underscore and letters that the GUI library knows is taken; anything
// else counts as "en_US".
wxString UsableLanguageCode(const wxString& stored);
// A mode other than express (0) or custom (1), stored by another writer,
// counts as express.
int UsableSettingsMode(long long stored);
