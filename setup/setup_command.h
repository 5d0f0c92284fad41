#pragma once
// Setup's language table and the pure pieces of the installer run: the command
// text for a language, the package path and the argument vector that is run.

#include <wx/arrstr.h>
#include <wx/string.h>

struct SetupLanguage {
  const wchar_t* name;          // shown in the language list
  const wchar_t* progressText;  // shown while the installer runs
  const char* transform;        // the package's language transform; nullptr: none
};

inline constexpr int kSetupLanguageCount = 5;
extern const SetupLanguage kSetupLanguages[kSetupLanguageCount];

// The default package, in the working directory.
inline constexpr const char* kDefaultPackageName = "Kemrith1011.msi";

// What is appended to the open command for a list selection: nothing for
// English or no selection, else a blank and TRANSFORMS=":<transform>".
wxString SetupCommandSuffix(int selection);
// The open command followed by the selection's suffix.
wxString SetupCommandText(const wxString& openCommand, int selection);
// The progress text for a list selection ("Installation in progress..." for
// English or no selection).
wxString SetupProgressText(int selection);

// The part of the name after its last full stop; the whole name without one.
wxString PackageExtension(const wxString& packageName);
// The working directory, the platform's separator and the name, as they stand:
// the name is always taken relative to the working directory.
wxString PackagePath(const wxString& workingDirectory, const wxString& packageName);

// The arguments that run the package: the opener's arguments for the package
// path, followed by the selection's suffix as the argument it splits into
// (TRANSFORMS=:<transform>). Empty when the opener's arguments are.
wxArrayString SetupArguments(const wxArrayString& openArguments, int selection);

// An argument as the run passes it: in the file-name encoding, or as UTF-8
// when that cannot express it, so that it still goes as one argument.
wxCharBuffer ArgumentBytes(const wxString& arg);
