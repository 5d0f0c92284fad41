// libFuzzer target: a desktop entry's Exec value, split by its quoting and
// its field codes filled in for the installer package. Input: the Exec
// value, the file, the entry's Icon and its Name, separated by zero bytes.
// Whatever the file is called, it goes in as itself: the arguments for it
// are those for a plain marker with the marker replaced by it, so it is
// never split, never filled in again, and never the program or one of the
// words that decide what runs (env's options, assignments and program), the
// transform appended after it included. Which words env reads itself is
// told by a model of GNU env's grammar of its own, written from env(1) and
// `env --help` (coreutils 9.1), not by Setup's reader. Seeds and a
// dictionary: fuzz/seeds/fuzz_desktop_exec/, fuzz/fuzz_desktop_exec.dict.

#include <cstddef>
#include <cstdint>
#include <filesystem>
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

// "env [OPTION]... [-] [NAME=VALUE]... [COMMAND [ARG]...]": how many of the
// words, env's own first, decide what runs: env's options with their
// arguments, "A mere - implies -i", the assignments, then the command. All
// of them where env runs no command: one of its words is no option, the
// start of several long ones or one without its argument, splits, or runs
// nothing, or no command follows.
size_t EnvWordsByTheManual(const std::vector<std::string>& words) {
  const size_t all = words.size();
  size_t next = 1;
  bool splits = false, runsNothing = false;
  const auto apply = [&](const ManualOption& option) {
    splits = splits || option.splits;
    runsNothing = runsNothing || option.runsNothing;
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
      if (starts != 1) return all;
      if (equals != std::string::npos && match->argument == kNoArgument) return all;
      if (equals == std::string::npos && match->argument == kMandatory && next++ == all) return all;
      apply(*match);
      continue;
    }
    for (size_t at = 1; at < word.size(); ++at) {  // getopt: letters, one byte each
      const ManualOption* match = nullptr;
      for (const ManualOption& option : kManual)
        if (option.letter != 0 && option.letter == word[at]) match = &option;
      if (match == nullptr) return all;
      apply(*match);
      if (match->argument != kMandatory) continue;
      if (at + 1 == word.size() && next++ == all) return all;
      break;
    }
  }
  if (next < all && words[next] == "-") ++next;
  while (next < all && words[next].find('=') != std::string::npos) ++next;
  return next == all || splits || runsNothing ? all : next + 1;
}

// The system's env, as the manual's words are about: "env" on PATH, or a path
// to /usr/bin/env.
bool IsEnv(const std::string& word) {
  std::error_code error;
  return word == "env" || (!word.empty() && word[0] == '/' &&
                           std::filesystem::equivalent(word, "/usr/bin/env", error));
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
  const size_t decide = IsEnv(words[0]) ? EnvWordsByTheManual(words) : 1;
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
