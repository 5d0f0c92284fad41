// libFuzzer target: the option store's file as another writer, an older
// version or a damaged disk may have left it. The input is the file. It must
// open; a save of another value keeps every value read from it as it read
// (names, types and escapes survive the writer), and the saved value reads
// back.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/option_store.h"

namespace fs = std::filesystem;

namespace {

// A file of its own in memory where there is a /dev/shm: every save syncs.
const std::string& StorePath() {
  static const std::string path = [] {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string folder = (base / "kemrith-fuzz-options-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) std::abort();
    return folder + "/Kemrith.conf";
  }();
  return path;
}

struct Value {
  bool isText = false, isNumber = false;
  wxString text;
  std::uint32_t number = 0;
  bool operator==(const Value&) const = default;
};

Value Read(const OptionKey& key, const wxString& name) {
  Value value;
  value.isText = key.QueryString(name, value.text);
  value.isNumber = key.QueryDword(name, value.number);
  return value;
}

// The names the file's lines give, as far as a line has one; a few suffice.
std::vector<wxString> Names(const std::string& text) {
  std::vector<wxString> names;
  std::istringstream lines(text);
  std::string line;
  while (names.size() < 64 && std::getline(lines, line)) {
    const size_t equals = line.find('=');
    if (equals != std::string::npos && equals > 0)
      names.push_back(wxString::FromUTF8(line.substr(0, equals)));
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string& path = StorePath();
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;

  OptionKey key(path);
  if (!key.Open()) __builtin_trap();  // any regular file it may read opens
  const std::vector<wxString> names = Names(text);
  std::vector<Value> before;
  for (const wxString& name : names) before.push_back(Read(key, name));

  const wxString probe = "KemrithFuzzProbe";
  if (!key.SetDword(probe, 7)) __builtin_trap();
  OptionKey reread(path);
  if (!reread.Open()) __builtin_trap();
  for (size_t i = 0; i < names.size(); ++i)
    if (!names[i].IsSameAs(probe, false) && !(Read(reread, names[i]) == before[i])) __builtin_trap();
  std::uint32_t number = 0;
  if (!reread.QueryDword(probe, number) || number != 7) __builtin_trap();
  return 0;
}
