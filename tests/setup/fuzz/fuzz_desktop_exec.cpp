// libFuzzer target: a desktop entry's Exec value, split by its quoting and
// its field codes filled in for the installer package. Input: the Exec
// value, the file, the entry's Icon and its Name, separated by zero bytes.
// Whatever the file is called, it goes in as itself: the arguments for it
// are those for a plain marker with the marker replaced by it, so it is
// never split, never filled in again, and never the program or one of the
// words that decide what runs (env's options, assignments and program, and
// every word where env runs env again), the transform appended after it
// included. Which words env reads itself, and which file a word runs, is
// told by a model of GNU env's grammar and of exec's search of its own,
// written from env(1), `env --help` (coreutils 9.1) and execvp(3), not by
// Setup's reader. Seeds and a
// dictionary: fuzz/seeds/fuzz_desktop_exec/, fuzz/fuzz_desktop_exec.dict.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "setup/desktop_exec.h"
#include "setup/desktop_handler.h"
#include "setup/setup_command.h"

namespace {

// env's options as its manual gives them: "-i, --ignore-environment", and so
// on; "Mandatory arguments to long options are mandatory for short options
// too", and an optional one ("--block-signal[=SIG]") only follows '='.
enum Argument { kNoArgument, kMandatory, kOptional };
struct ManualOption {
  char letter;  // 0: none
  const char* name;
  Argument argument;
  // "process and split S into separate arguments": any word may be env's.
  bool splits;
  // Nothing is run: --help and --version end env, and -0 with a command is
  // refused ("cannot specify --null (-0) with command").
  bool runsNothing;
};
const ManualOption kManual[] = {
    {'i', "ignore-environment", kNoArgument, false, false},
    {'0', "null", kNoArgument, false, true},
    {'u', "unset", kMandatory, false, false},
    {'C', "chdir", kMandatory, false, false},
    {'S', "split-string", kMandatory, true, false},
    {0, "block-signal", kOptional, false, false},
    {0, "default-signal", kOptional, false, false},
    {0, "ignore-signal", kOptional, false, false},
    {0, "list-signal-handling", kNoArgument, false, false},
    {'v', "debug", kNoArgument, false, false},
    {0, "help", kNoArgument, false, true},
    {0, "version", kNoArgument, false, true},
};

// What the manual's words tell of one env: how many of the words, env's own
// first, decide what runs, and what env does to find its COMMAND: "-i start
// with an empty environment", "-u remove variable from the environment",
// "-C change working directory to DIR", "NAME=VALUE".
struct ManualReading {
  size_t decide = 0;
  size_t command = 0;  // the COMMAND's place; all words when there is none
  bool empty = false;
  std::vector<std::string> removed;
  std::string dir;  // empty: none
  size_t firstAssignment = 0;
};

// "env [OPTION]... [-] [NAME=VALUE]... [COMMAND [ARG]...]": how many of the
// words, env's own first, decide what runs: env's options with their
// arguments, "A mere - implies -i", the assignments, then the command. All
// of them where env runs no command: one of its words is no option, the
// start of several long ones or one without its argument, splits, or runs
// nothing, or no command follows.
ManualReading EnvWordsByTheManual(const std::vector<std::string>& words) {
  ManualReading reading;
  const size_t all = words.size();
  reading.decide = reading.command = all;
  size_t next = 1;
  bool splits = false, runsNothing = false;
  const auto apply = [&](const ManualOption& option, const std::string& argument) {
    splits = splits || option.splits;
    runsNothing = runsNothing || option.runsNothing;
    if (option.letter == 'i') reading.empty = true;
    if (option.letter == 'u') reading.removed.push_back(argument);
    if (option.letter == 'C') reading.dir = argument.empty() ? "." : argument;
  };
  while (next < all) {
    const std::string word = words[next];
    if (word == "--") {
      ++next;
      break;
    }
    if (word.size() < 2 || word[0] != '-') break;
    ++next;
    if (word[1] == '-') {  // getopt_long: a name, or any start of one name alone
      const size_t equals = word.find('=');
      const std::string name = word.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
      const ManualOption* match = nullptr;
      int starts = 0;
      for (const ManualOption& option : kManual) {
        if (name == option.name) {
          match = &option;
          starts = 1;
          break;
        }
        if (std::string(option.name).compare(0, name.size(), name) == 0) {
          match = &option;
          ++starts;
        }
      }
      if (starts != 1) return reading;
      if (equals != std::string::npos && match->argument == kNoArgument) return reading;
      if (equals == std::string::npos && match->argument == kMandatory && next++ == all) return reading;
      apply(*match, equals != std::string::npos ? word.substr(equals + 1)
                    : match->argument == kMandatory ? words[next - 1] : "");
      continue;
    }
    for (size_t at = 1; at < word.size(); ++at) {  // getopt: letters, one byte each
      const ManualOption* match = nullptr;
      for (const ManualOption& option : kManual)
        if (option.letter != 0 && option.letter == word[at]) match = &option;
      if (match == nullptr) return reading;
      if (match->argument != kMandatory) {
        apply(*match, "");
        continue;
      }
      if (at + 1 == word.size() && next++ == all) return reading;
      apply(*match, at + 1 < word.size() ? word.substr(at + 1) : words[next - 1]);
      break;
    }
  }
  if (next < all && words[next] == "-") {
    reading.empty = true;
    ++next;
  }
  reading.firstAssignment = next;
  while (next < all && words[next].find('=') != std::string::npos) ++next;
  if (next == all || splits || runsNothing) return reading;
  reading.command = next;
  reading.decide = next + 1;
  return reading;
}

// The file that exec runs for a command from a working directory: "If the
// specified filename includes a slash character, then PATH is ignored";
// else each folder of the search path in turn, an empty one being the
// working directory (execvp(3)). Empty for none.
std::filesystem::path FileRun(const std::string& command, const std::filesystem::path& cwd,
                              const std::string& searchPath) {
  namespace fs = std::filesystem;
  if (command.find('/') != std::string::npos) return cwd / command;
  std::string rest = searchPath;
  for (;;) {
    const size_t colon = rest.find(':');
    const std::string folder = rest.substr(0, colon);
    const fs::path file = cwd / (folder.empty() ? fs::path(".") : fs::path(folder)) / command;
    std::error_code error;
    if (fs::is_regular_file(file, error) && ::access(file.c_str(), X_OK) == 0) return file;
    if (colon == std::string::npos) return {};
    rest = rest.substr(colon + 1);
  }
}

// The system's env, as the manual's words are about: the same file as
// /usr/bin/env, by whatever name it is run.
bool IsEnvFile(const std::filesystem::path& file) {
  std::error_code error;
  return !file.empty() && std::filesystem::equivalent(file, "/usr/bin/env", error);
}

// The search path a program gets from this process ("/bin:/usr/bin:." from
// GLib's spawn, "/bin:/usr/bin" from glibc's exec, where it has none).
std::string SearchPath(const char* fallback) {
  const char* path = std::getenv("PATH");
  return path != nullptr ? path : fallback;
}

// How many words decide what runs for the words the fuzzer made: env's by
// the manual where the first word runs the system's env, and all of them
// where that env's COMMAND, found with env's own environment and folder, is
// the system's env again.
size_t DecidingWords(const std::vector<std::string>& words) {
  const std::filesystem::path here = std::filesystem::current_path();
  if (!IsEnvFile(FileRun(words[0], here, SearchPath("/bin:/usr/bin:.")))) return 1;
  const ManualReading env = EnvWordsByTheManual(words);
  if (env.command == words.size()) return env.decide;
  std::optional<std::string> path;
  if (!env.empty && std::getenv("PATH") != nullptr) path = std::getenv("PATH");
  for (const std::string& name : env.removed)
    if (name == "PATH") path.reset();
  for (size_t i = env.firstAssignment; i < env.command; ++i)
    if (words[i].compare(0, 5, "PATH=") == 0) path = words[i].substr(5);
  const std::filesystem::path cwd = env.dir.empty() ? here : here / env.dir;
  return IsEnvFile(FileRun(words[env.command], cwd, path.value_or("/bin:/usr/bin"))) ? words.size()
                                                                                      : env.decide;
}

// UTF-8 of Unicode's code points, as a key file holds it: no overlong forms,
// no surrogates, nothing above U+10FFFF (the toolkit asserts on those).
bool IsUtf8(const std::string& text) {
  static const uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t more = 0;
    uint32_t code = lead;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    if ((lead & 0xE0) == 0xC0) {
      more = 1;
      code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      more = 2;
      code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      more = 3;
      code = lead & 0x07;
    } else {
      return false;
    }
    if (i + more >= text.size()) return false;
    for (size_t k = 1; k <= more; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    if (code < kLeast[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += more + 1;
  }
  return true;
}

// The input's zero-separated fields as texts; false when one is not UTF-8.
bool Fields(const uint8_t* data, size_t size, std::vector<wxString>& fields) {
  const std::string all(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t end = std::min(all.find('\0', start), all.size());
    const std::string field = start < all.size() ? all.substr(start, end - start) : std::string();
    if (!IsUtf8(field)) return false;
    fields.push_back(wxString::FromUTF8(field));
    if (fields.back().empty() && !field.empty()) return false;
    start = end + 1;
  }
  return true;
}

bool SameCommand(const StartedProgram& a, const StartedProgram& b) {
  return a.index == b.index && a.commandEnd == b.commandEnd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<wxString> fields;
  if (!Fields(data, size, fields)) return 0;
  const wxString& file = fields[1];
  const wxString marker = "\x01kemrith-package\x02";
  for (const wxString& field : fields)
    if (field.Contains(marker)) return 0;
  const DesktopHandler handler{fields[3], fields[0], fields[2], "/apps/fuzz opener.desktop", ""};

  const wxArrayString withFile = DesktopHandlerArguments(handler, file);
  const wxArrayString withMarker = DesktopHandlerArguments(handler, marker);
  if (withFile.size() != withMarker.size()) __builtin_trap();
  if (withMarker.empty()) return 0;
  bool passed = false;
  for (size_t i = 0; i < withMarker.size(); ++i) {
    wxString expected = withMarker[i];
    passed = expected.Replace(marker, file) > 0 || passed;
    if (expected != withFile[i]) __builtin_trap();
  }
  if (!passed || withMarker[0].empty()) __builtin_trap();

  // The program that runs, and every word before it that env reads itself,
  // are the opener's own, never the file's; and they are the words that
  // env's manual gives.
  const StartedProgram started = ProgramToStart(withMarker);
  if (started.index >= started.commandEnd || started.commandEnd > withMarker.size() ||
      started.name != withMarker[started.index])
    __builtin_trap();
  std::vector<std::string> words;
  for (const wxString& word : withMarker) words.push_back(word.utf8_string());
  const size_t decide = DecidingWords(words);
  if (started.commandEnd != decide) __builtin_trap();
  for (size_t i = 0; i < decide; ++i)
    if (withMarker[i].Contains(marker)) __builtin_trap();
  // The file's own name changes nothing of that, nor does the transform
  // appended after it.
  const StartedProgram program = ProgramToStart(withFile);
  if (!SameCommand(program, started) || program.name != withFile[program.index]) __builtin_trap();
  const wxArrayString withTransform = SetupArguments(withFile, 3);
  if (!SameCommand(ProgramToStart(withTransform), started)) __builtin_trap();
  return 0;
}
