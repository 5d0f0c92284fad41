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

// The arguments to run, from a command text whose package path is the
// placeholder: the text is split as a shell would split it, and the
// placeholder is replaced by the package path inside its own argument, so the
// path stays one argument whatever it contains. Empty when the command is
// unusable (nothing to run, or the package is not among its arguments).
wxArrayString SetupArguments(const wxString& commandText, const wxString& placeholder,
                             const wxString& packagePath);

// Stands for the package path in the open command that the arguments are made
// from; it holds no blanks, so the file-type manager does not quote it.
extern const char* const kPackagePlaceholder;
