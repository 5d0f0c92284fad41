#include "setup/desktop_exec.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <glib.h>

#include "setup/desktop_handler.h"
#include "setup/glib_memory.h"
#include "setup/setup_command.h"

namespace {

// The codes that stand for the file: %f and %u one file or address, %F and %U
// a list of them; a local file may be passed as its path to all four.
bool IsFileCode(wxUniChar code) { return code == 'f' || code == 'F' || code == 'u' || code == 'U'; }
// Deprecated codes, which the rules say to drop.
bool IsDroppedCode(wxUniChar code) { return wxString("dDnNvm").Find(code) != wxNOT_FOUND; }

// Fills in the field codes of one argument of the split Exec value; `fromFile`
// tells for each argument made whether the file went into it. False for a
// code the rules do not define, or a lone % at the end.
bool ExpandArgument(const wxString& arg, const DesktopHandler& handler, const wxString& file,
                    wxArrayString& out, std::vector<bool>& fromFile) {
  if (arg == "%i") {  // two arguments, or none without an icon
    if (!handler.icon.empty()) {
      out.Add("--icon");
      out.Add(handler.icon);
      fromFile.insert(fromFile.end(), 2, false);
    }
    return true;
  }
  if (arg.length() == 2 && arg[0] == '%' && IsDroppedCode(arg[1])) return true;
  wxString expanded;
  bool tookFile = false;
  for (size_t i = 0; i < arg.length(); ++i) {
    if (arg[i] != '%') {
      expanded += arg[i];
      continue;
    }
    if (++i == arg.length()) return false;
    const wxUniChar code = arg[i];
    if (code == '%') {
      expanded += '%';
    } else if (IsFileCode(code)) {
      expanded += file;
      tookFile = true;
    } else if (code == 'c') {
      expanded += handler.name;
    } else if (code == 'k') {
      expanded += handler.location;
    } else if (!IsDroppedCode(code)) {
      return false;
    }
  }
  out.Add(expanded);
  fromFile.push_back(tookFile);
  return true;
}

// GNU env's own words in front of the program it starts: options, some with
// a value, then NAME=VALUE assignments.
struct EnvWords {
  size_t program = 0;  // the place of env's program; the arguments' count for none
  bool options = false;
  bool split = false;  // -S: a string that env splits into more of its words
};

EnvWords ReadEnvWords(const wxArrayString& args) {
  EnvWords env;
  size_t i = 1;
  for (; i < args.size() && args[i].StartsWith("-"); ++i) {
    const wxString& word = args[i];
    env.options = true;
    if (word == "--") {
      ++i;
      break;
    }
    if (word.StartsWith("--")) {
      // Any unambiguous start of a long option is that option; the value of
      // --unset, --chdir and --split-string is the next word unless it
      // follows an equals sign.
      const wxString name = word.Mid(2).BeforeFirst('=');
      const auto is = [&name](const char* option) { return wxString(option).StartsWith(name); };
      if (is("split-string")) env.split = true;
      if (word.Find('=') == wxNOT_FOUND && (is("unset") || is("chdir") || is("split-string"))) ++i;
      continue;
    }
    // Short options, several in one word ("-" alone is -i); -u, -C and -S take
    // the rest of the word, or the next word, as their value.
    for (size_t c = 1; c < word.length(); ++c) {
      const wxUniChar option = word[c];
      if (option != 'u' && option != 'C' && option != 'S') continue;
      if (option == 'S') env.split = true;
      if (c + 1 == word.length()) ++i;
      break;
    }
  }
  // env takes every word with an equals sign for an assignment.
  while (i < args.size() && args[i].Find('=') != wxNOT_FOUND) ++i;
  env.program = std::min(i, args.size());
  return env;
}

// Only the system's env is env: found as "env" on PATH, or an absolute path
// to it. Any other program of that name is the user's own.
bool IsSystemEnv(const wxString& word) {
  std::string path;
  if (word == "env") {
    const std::unique_ptr<gchar, GFree> found(g_find_program_in_path("env"));
    if (!found) return false;
    path = found.get();
  } else if (word.StartsWith("/") && word.EndsWith("/env")) {
    path = ArgumentBytes(word).data();
  } else {
    return false;
  }
  std::error_code error;
  for (const char* system : {"/usr/bin/env", "/bin/env"})
    if (std::filesystem::equivalent(path, system, error)) return true;
  return false;
}

// ProgramToStart without the look on PATH for the program.
StartedProgram ReadCommand(const wxArrayString& args) {
  StartedProgram started;
  if (args.empty()) return started;
  if (IsSystemEnv(args[0])) {
    const EnvWords env = ReadEnvWords(args);
    started.commandEnd = env.split ? args.size() : std::min(env.program + 1, args.size());
    // env NAME=VALUE... PROGRAM is done by the run itself; with options, or a
    // PATH of its own, env is left to find its program.
    bool own = !env.options && env.program < args.size();
    for (size_t i = 1; own && i < env.program; ++i)
      own = args[i].Find('=') > 0 && !args[i].StartsWith("PATH=");
    if (own) started.index = env.program;
  }
  started.name = args[started.index];
  return started;
}

}  // namespace

wxArrayString DesktopHandlerArguments(const DesktopHandler& handler, const wxString& file) {
  // The Exec quoting (double quotes, with \ before " ` $ \) is the shell's,
  // and GIO splits Exec with this same function when it starts a handler.
  gchar** split = nullptr;
  if (!g_shell_parse_argv(handler.exec.utf8_str(), nullptr, &split, nullptr)) return {};
  const std::unique_ptr<gchar*, GStrvFree> words(split);

  wxArrayString args;
  std::vector<bool> fromFile;
  for (gchar** word = words.get(); *word != nullptr; ++word)
    if (!ExpandArgument(wxString::FromUTF8(*word), handler, file, args, fromFile)) return {};
  if (args.empty() || args[0].empty()) return {};
  // Without a field for it the desktop passes the file last, and so does Setup.
  if (std::find(fromFile.begin(), fromFile.end(), true) == fromFile.end()) {
    args.Add(file);
    fromFile.push_back(true);
  }
  // The package is what the program opens: never the program, nor one of
  // env's own words, through which env would start it.
  const auto end = fromFile.begin() + static_cast<std::ptrdiff_t>(ReadCommand(args).commandEnd);
  if (std::find(fromFile.begin(), end, true) != end) return {};
  return args;
}

StartedProgram ProgramToStart(const wxArrayString& args) {
  StartedProgram started = ReadCommand(args);
  if (!args.empty()) started.found = CanExecuteProgram(ArgumentBytes(started.name).data());
  return started;
}

bool CanExecuteProgram(const char* program) {
  const std::unique_ptr<gchar, GFree> found(g_find_program_in_path(program));
  return found != nullptr;
}
