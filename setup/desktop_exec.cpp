#include "setup/desktop_exec.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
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

// GNU env's options (coreutils 9.1, as `env --help` gives them). A value that
// an option must have is the rest of its short form's word, what follows the
// equals sign of its long form, or else the next word; a value it may have
// comes only after the equals sign of its long form.
enum class EnvValue { kNone, kRequired, kOptional };
enum class EnvEffect {
  kNone,
  kSplit,        // env splits the value into more words of its own
  kRunsNothing,  // env prints something and ends, or refuses to run a program
  // What decides which file env runs: its environment's PATH, emptied or
  // unset, and the folder it changes to.
  kClears,
  kUnsets,
  kChangesFolder,
};
struct EnvOption {
  char shortName;  // 0: a long form only
  const char* longName;
  EnvValue value;
  EnvEffect effect;
};
constexpr EnvOption kEnvOptions[] = {
    {'i', "ignore-environment", EnvValue::kNone, EnvEffect::kClears},
    {'0', "null", EnvValue::kNone, EnvEffect::kRunsNothing},  // "cannot specify --null with command"
    {'u', "unset", EnvValue::kRequired, EnvEffect::kUnsets},
    {'C', "chdir", EnvValue::kRequired, EnvEffect::kChangesFolder},
    {'S', "split-string", EnvValue::kRequired, EnvEffect::kSplit},
    {0, "block-signal", EnvValue::kOptional, EnvEffect::kNone},
    {0, "default-signal", EnvValue::kOptional, EnvEffect::kNone},
    {0, "ignore-signal", EnvValue::kOptional, EnvEffect::kNone},
    {0, "list-signal-handling", EnvValue::kNone, EnvEffect::kNone},
    {'v', "debug", EnvValue::kNone, EnvEffect::kNone},
    {0, "help", EnvValue::kNone, EnvEffect::kRunsNothing},
    {0, "version", EnvValue::kNone, EnvEffect::kRunsNothing},
};

const EnvOption* ShortEnvOption(wxUniChar name) {
  for (const EnvOption& option : kEnvOptions)
    if (option.shortName != 0 && name == option.shortName) return &option;
  return nullptr;
}

// The long option a name stands for: its whole name, or the start of one
// option's name alone. None for a start that several share.
const EnvOption* LongEnvOption(const wxString& name) {
  const EnvOption* found = nullptr;
  for (const EnvOption& option : kEnvOptions) {
    const wxString full(option.longName);
    if (full == name) return &option;
    if (full.StartsWith(name)) {
      if (found != nullptr) return nullptr;
      found = &option;
    }
  }
  return found;
}

// GNU env's own words in front of the program it starts: its options (up to
// the first word that is none, or "--"), a lone "-" (which is -i), then every
// word with an equals sign, an assignment.
struct EnvWords {
  size_t program = 0;  // the place of env's program; the arguments' count for none
  bool options = false;
  bool split = false;        // -S: a string that env splits into more of its words
  bool runsNothing = false;  // env refuses its words, or ends before any program
  // What env does before it runs its program, in this order: empty its
  // environment, unset names, make its assignments, change its folder (the
  // last -C counts).
  bool clears = false;
  std::vector<wxString> unset;
  size_t assignments = 0;  // the place of the first assignment
  std::optional<wxString> folder;
};

EnvWords ReadEnvWords(const wxArrayString& args) {
  EnvWords env;
  size_t i = 1;
  // Notes what an option does, with its value; false for none, a word that
  // env refuses.
  const auto take = [&env](const EnvOption* option, const wxString& value = wxString()) {
    if (option == nullptr) return false;
    env.split = env.split || option->effect == EnvEffect::kSplit;
    env.runsNothing = env.runsNothing || option->effect == EnvEffect::kRunsNothing;
    env.clears = env.clears || option->effect == EnvEffect::kClears;
    if (option->effect == EnvEffect::kUnsets) env.unset.push_back(value);
    if (option->effect == EnvEffect::kChangesFolder) env.folder = value;
    return true;
  };
  const auto refuse = [&env, &args] {
    env.runsNothing = true;
    env.program = args.size();
    return env;
  };
  for (; i < args.size(); ++i) {
    const wxString& word = args[i];
    if (word.length() < 2 || word[0] != '-') break;
    env.options = true;
    if (word == "--") {
      ++i;
      break;
    }
    if (word[1] == '-') {
      const bool hasValue = word.Find('=') != wxNOT_FOUND;
      const EnvOption* option = LongEnvOption(word.Mid(2).BeforeFirst('='));
      if (option == nullptr) return refuse();
      if (hasValue && option->value == EnvValue::kNone) return refuse();
      if (!hasValue && option->value == EnvValue::kRequired && ++i == args.size()) return refuse();
      take(option, hasValue ? word.AfterFirst('=') : option->value == EnvValue::kRequired ? args[i] : "");
      continue;
    }
    // Several short options in one word; the first that takes a value takes
    // the rest of the word, or the next word.
    for (size_t c = 1; c < word.length(); ++c) {
      const EnvOption* option = ShortEnvOption(word[c]);
      if (option == nullptr) return refuse();
      if (option->value != EnvValue::kRequired) {
        take(option);
        continue;
      }
      if (c + 1 == word.length() && ++i == args.size()) return refuse();
      take(option, c + 1 < word.length() ? word.Mid(c + 1) : args[i]);
      break;
    }
  }
  if (i < args.size() && args[i] == "-") {
    env.options = true;
    env.clears = true;
    ++i;
  }
  env.assignments = i;
  while (i < args.size() && args[i].Find('=') != wxNOT_FOUND) ++i;
  env.program = i;
  // Without a program env prints its environment.
  env.runsNothing = env.runsNothing || env.program == args.size();
  return env;
}

// A search path (PATH) as a list of folders; an empty entry is the folder
// the program runs in.
std::vector<std::string> SearchFolders(const std::string& path) {
  std::vector<std::string> folders;
  for (size_t start = 0;;) {
    const size_t end = path.find(':', start);
    folders.push_back(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return folders;
    start = end + 1;
  }
}

// `path` as seen from `folder` (empty: Setup's own).
std::string From(const std::string& folder, const std::string& path) {
  if (folder.empty() || (!path.empty() && path[0] == '/')) return path;
  return folder + "/" + path;
}

// The file that starting `word` in `folder` with the search path `path`
// runs, as exec finds it: a word with a slash is a path from the folder, any
// other the first executable file of that name in the search path's folders.
// Empty when there is none.
std::string FileThatRuns(const std::string& word, const std::string& folder, const std::string& path) {
  if (word.empty()) return {};
  if (word.find('/') != std::string::npos) return From(folder, word);
  for (const std::string& entry : SearchFolders(path)) {
    const std::string file = From(folder, From(entry.empty() ? "." : entry, word));
    struct stat status {};
    if (stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(file.c_str(), X_OK) == 0)
      return file;
  }
  return {};
}

// Whether the file is the system's env itself, by whatever name or link it
// is reached: the same file as /usr/bin/env or /bin/env.
bool IsSystemEnvFile(const std::string& file) {
  struct stat status {};
  if (file.empty() || stat(file.c_str(), &status) != 0) return false;
  for (const char* system : {"/usr/bin/env", "/bin/env"}) {
    struct stat env {};
    if (stat(system, &env) == 0 && env.st_dev == status.st_dev && env.st_ino == status.st_ino) return true;
  }
  return false;
}

// The search path that a program started from here gets: this process's,
// or where it has none, the one that the start uses then (GLib's spawn, and
// glibc's exec in env).
std::string OwnSearchPath(const char* withoutOne) {
  const char* path = g_getenv("PATH");
  return path != nullptr ? path : withoutOne;
}

// Whether env, read as `env`, starts the system's env once more: its
// program found with env's own search path (its PATH after it has emptied,
// unset and assigned its environment) from the folder it changes to.
bool RunsEnvAgain(const wxArrayString& args, const EnvWords& env, const std::string& folder) {
  std::optional<std::string> path;
  if (const char* own = g_getenv("PATH"); own != nullptr && !env.clears) path = own;
  for (const wxString& name : env.unset)
    if (name == "PATH") path.reset();
  for (size_t i = env.assignments; i < env.program; ++i)
    if (args[i].StartsWith("PATH=")) path = ArgumentBytes(args[i].Mid(5)).data();
  const std::string envFolder = env.folder ? From(folder, ArgumentBytes(*env.folder).data()) : folder;
  return IsSystemEnvFile(
      FileThatRuns(ArgumentBytes(args[env.program]).data(), envFolder, path.value_or("/bin:/usr/bin")));
}

// ProgramToStart without the look on PATH for the program. Only the
// system's env is env: the file that its first word runs from the folder is
// env's own, by whatever name or link. Any other program called env is the
// user's own.
StartedProgram ReadCommand(const wxArrayString& args, const wxString& folder) {
  StartedProgram started;
  if (args.empty()) return started;
  const std::string from = ArgumentBytes(folder).data();
  if (IsSystemEnvFile(FileThatRuns(ArgumentBytes(args[0]).data(), from, OwnSearchPath("/bin:/usr/bin:.")))) {
    const EnvWords env = ReadEnvWords(args);
    // env that starts env: its own words again, which may be anything of
    // the line (the package, -S...). Refused as a whole.
    const bool again = !env.split && !env.runsNothing && RunsEnvAgain(args, env, from);
    started.commandEnd = env.split || env.runsNothing || again ? args.size() : env.program + 1;
    // env NAME=VALUE... PROGRAM is done by the run itself; with options, or a
    // PATH of its own, env is left to find its program.
    bool own = !env.options && !env.runsNothing && !env.split && !again;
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
  const auto end = fromFile.begin() +
                   static_cast<std::ptrdiff_t>(ReadCommand(args, handler.workingDirectory).commandEnd);
  if (std::find(fromFile.begin(), end, true) != end) return {};
  return args;
}

StartedProgram ProgramToStart(const wxArrayString& args, const wxString& folder) {
  StartedProgram started = ReadCommand(args, folder);
  if (!args.empty()) started.found = CanExecuteProgram(ArgumentBytes(started.name).data());
  return started;
}

bool CanExecuteProgram(const char* program) {
  const std::unique_ptr<gchar, GFree> found(g_find_program_in_path(program));
  return found != nullptr;
}
