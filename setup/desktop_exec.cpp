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

// GNU env's options (coreutils 9.1, as `env --help` gives them). A value that
// an option must have is the rest of its short form's word, what follows the
// equals sign of its long form, or else the next word; a value it may have
// comes only after the equals sign of its long form.
enum class EnvValue { kNone, kRequired, kOptional };
enum class EnvEffect {
  kNone,
  kSplit,       // env splits the value into more words of its own
  kRunsNothing  // env prints something and ends, or refuses to run a program
};
struct EnvOption {
  char shortName;  // 0: a long form only
  const char* longName;
  EnvValue value;
  EnvEffect effect;
};
constexpr EnvOption kEnvOptions[] = {
    {'i', "ignore-environment", EnvValue::kNone, EnvEffect::kNone},
    {'0', "null", EnvValue::kNone, EnvEffect::kRunsNothing},  // "cannot specify --null with command"
    {'u', "unset", EnvValue::kRequired, EnvEffect::kNone},
    {'C', "chdir", EnvValue::kRequired, EnvEffect::kNone},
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
};

EnvWords ReadEnvWords(const wxArrayString& args) {
  EnvWords env;
  size_t i = 1;
  // Notes what an option does; false for none, a word that env refuses.
  const auto take = [&env](const EnvOption* option) {
    if (option == nullptr) return false;
    env.split = env.split || option->effect == EnvEffect::kSplit;
    env.runsNothing = env.runsNothing || option->effect == EnvEffect::kRunsNothing;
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
      if (!take(option)) return refuse();
      if (hasValue && option->value == EnvValue::kNone) return refuse();
      if (!hasValue && option->value == EnvValue::kRequired && ++i == args.size()) return refuse();
      continue;
    }
    // Several short options in one word; the first that takes a value takes
    // the rest of the word, or the next word.
    for (size_t c = 1; c < word.length(); ++c) {
      const EnvOption* option = ShortEnvOption(word[c]);
      if (!take(option)) return refuse();
      if (option->value != EnvValue::kRequired) continue;
      if (c + 1 == word.length() && ++i == args.size()) return refuse();
      break;
    }
  }
  if (i < args.size() && args[i] == "-") {
    env.options = true;
    ++i;
  }
  while (i < args.size() && args[i].Find('=') != wxNOT_FOUND) ++i;
  env.program = i;
  // Without a program env prints its environment.
  env.runsNothing = env.runsNothing || env.program == args.size();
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
    started.commandEnd = env.split || env.runsNothing ? args.size() : env.program + 1;
    // env NAME=VALUE... PROGRAM is done by the run itself; with options, or a
    // PATH of its own, env is left to find its program.
    bool own = !env.options && !env.runsNothing && !env.split;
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
