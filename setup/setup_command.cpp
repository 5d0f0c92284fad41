/*
 * Maps a language-list selection to the installer's command pieces: the suffix appended to the
 * open command, the progress text, and the argument vector that is run. TransformedLanguage is the
 * one gate, passing only selections 1 to 4, so English, no selection or an out-of-range value add
 * nothing and fall back to English text. SetupArguments splits the same suffix that the logged
 * command text shows.
 */
#include "setup/setup_command.h"

#include <wx/cmdline.h>
#include <wx/filename.h>

// The order is the language list's order; entry 0 alone has no transform, which is why
// TransformedLanguage starts at 1.
const SetupLanguage kSetupLanguages[kSetupLanguageCount] = {
    {L"English", L"Installation in progress...", nullptr},
    {L"\u7E41\u9AD4\u4E2D\u6587", L"\u5B89\u88DD\u9032\u884C\u4E2D...", "zh-tw.mst"},  // 繁體中文
    {L"\u7B80\u4F53\u4E2D\u6587", L"\u5B89\u88C5\u8FDB\u884C\u4E2D...", "zh-cn.mst"},  // 简体中文
    {L"Deutsch", L"laufende Installation...", "de-de.mst"},
    {L"Fran\u00E7ais", L"installation en cours...", "fr-fr.mst"},
};

namespace {

const SetupLanguage* TransformedLanguage(int selection) {
  // Example: wxNOT_FOUND (-1) and 0 both give nullptr, as does 5, one past the table.
  if (selection < 1 || selection >= kSetupLanguageCount) return nullptr;
  return &kSetupLanguages[selection];
}

}  // namespace

wxString SetupCommandSuffix(int selection) {
  const SetupLanguage* language = TransformedLanguage(selection);
  if (language == nullptr) return wxString();
  // For selection 3 this gives ` TRANSFORMS=":de-de.mst"`; the leading blank lets it be appended
  // directly.
  return wxString::Format(" TRANSFORMS=\":%s\"", language->transform);
}

wxString SetupCommandText(const wxString& openCommand, int selection) {
  return openCommand + SetupCommandSuffix(selection);
}

wxString SetupProgressText(int selection) {
  const SetupLanguage* language = TransformedLanguage(selection);
  return language != nullptr ? language->progressText : kSetupLanguages[0].progressText;
}

wxString PackageExtension(const wxString& packageName) {
  return packageName.AfterLast('.');
}

wxString PackagePath(const wxString& workingDirectory, const wxString& packageName) {
  return workingDirectory + wxFileName::GetPathSeparator() + packageName;
}

wxArrayString SetupArguments(const wxArrayString& openArguments, int selection) {
  if (openArguments.empty()) return wxArrayString();
  wxArrayString args = openArguments;
  // Unix-style splitting drops the quotes, so the suffix becomes the one word
  // TRANSFORMS=:de-de.mst; an empty suffix adds no word.
  for (const wxString& word :
       wxCmdLineParser::ConvertStringToArgs(SetupCommandSuffix(selection), wxCMD_LINE_SPLIT_UNIX))
    args.Add(word);
  return args;
}

wxCharBuffer ArgumentBytes(const wxString& arg) {
  wxCharBuffer bytes = arg.fn_str();
  // A null data pointer marks a failed conversion to the file-name encoding.
  return bytes.data() != nullptr ? bytes : arg.utf8_str();
}
