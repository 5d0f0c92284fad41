// libFuzzer target: the option store's file as another writer, an older
// version or a damaged disk may have left it, in a mode it may have, reached
// through a link or not, and a text to store in it. The input's first byte
// chooses the mode, the link and the name the text goes under; its second
// byte is the length of the text, which follows; the rest is the file.
//
// A file that may be read opens. Storing the text and a number keeps every
// value read from the file as it read (names, types and escapes survive the
// writer) and both read back. A file that may be written always takes the
// number, and the text where it holds only Unicode's characters (others it
// refuses); one that may not fails every set, and a failed set leaves the
// file as it was, bytes and mode. What is written stays within the file's
// and the lines' bounds. A link stays a link, the file keeps its mode and no
// temporary file is left; storing the same values again gives the same
// bytes. Every input's files are removed after it, and the folder at exit.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <wx/strconv.h>

#include "platform/desktop/option_store.h"

namespace fs = std::filesystem;

namespace {

// A folder of its own in memory where there is a /dev/shm: every save syncs.
// Never destroyed, so that it can still be removed at exit.
const fs::path& Folder() {
  static const fs::path* const folder = [] {
    const fs::path base =
        fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string name = (base / "kemrith-fuzz-options-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(Folder(), ignored);
    });
    return new fs::path(name);
  }();
  return *folder;
}

void Empty(const fs::path& folder) {
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) fs::remove_all(entry);
}

[[noreturn]] void Fail() {
  std::error_code ignored;
  fs::remove_all(Folder(), ignored);
  __builtin_trap();
}

void Check(bool holds) {
  if (!holds) Fail();
}

const fs::perms kModes[] = {fs::perms(0644), fs::perms(0600), fs::perms(0664), fs::perms(0640),
                            fs::perms(0444), fs::perms(0400), fs::perms(0200), fs::perms(0000)};
constexpr std::uint8_t kModeBits = 0x07;
constexpr std::uint8_t kThroughLink = 0x08;  // the store's path is a relative link to the file
constexpr std::uint8_t kOnFilesName = 0x10;  // the text replaces the file's first value

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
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

size_t LongestLine(const std::string& text) {
  size_t longest = 0, start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    longest = std::max(longest, end - start);
    start = end + 1;
  }
  return longest;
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

// Unicode's characters only: wx lets code points above U+10FFFF into a text.
bool IsUnicode(const wxString& text) {
  for (const wxUniChar c : text) {
    const auto code = static_cast<std::uint32_t>(c.GetValue());
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
  }
  return true;
}

// A name the file can hold: not empty, no '=' or line break, no leading '#'.
bool Storable(const wxString& name) {
  return !name.empty() && name.length() <= 64 && name[0] != '#' &&
         name.find_first_of("=\r\n") == wxString::npos && IsUnicode(name);
}

// The text to store: UTF-8 where it is, each byte a character where not, so
// that every control character reaches the writer's escapes.
wxString TextOf(const std::string& bytes) {
  const wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
  if (!text.empty() || bytes.empty()) return text;
  return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

// What a read of a stored text gives: the text up to its first zero.
wxString AsRead(wxString text) {
  const size_t zero = text.find(wxUniChar(0));
  if (zero != wxString::npos) text.Truncate(zero);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;  // far within the file's bound, written back or not
  const std::uint8_t flags = size > 0 ? data[0] : 0;
  const size_t textStart = std::min<size_t>(size, 2);
  const size_t textSize = size > 1 ? std::min<size_t>(data[1], size - 2) : 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  const std::string textBytes(bytes + textStart, textSize);
  const std::string file(bytes + textStart + textSize, size - textStart - textSize);
  const fs::perms mode = kModes[flags & kModeBits];
  const bool throughLink = (flags & kThroughLink) != 0;

  const fs::path& folder = Folder();
  const fs::path path = folder / "Kemrith.conf";
  const fs::path target = throughLink ? folder / "real" / "options.conf" : path;
  if (throughLink) {
    fs::create_directories(target.parent_path());
    fs::create_symlink("real/options.conf", path);
  }
  std::ofstream(target, std::ios::binary | std::ios::trunc) << file;
  fs::permissions(target, mode);
  const bool readable = ::access(target.c_str(), R_OK) == 0;
  // Read-only as the mode says, even to root.
  const bool writable =
      (mode & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) !=
          fs::perms::none &&
      ::access(target.c_str(), W_OK) == 0;

  OptionKey key(path.string());
  Check(key.Open() == readable);
  const std::vector<wxString> names = Names(file);
  std::vector<Value> before;
  for (const wxString& name : names) before.push_back(Read(key, name));

  const wxString probe = "KemrithFuzzProbe";
  const bool onFilesName = (flags & kOnFilesName) != 0 && !names.empty() && Storable(names[0]);
  const wxString textName = onFilesName ? names[0] : wxString("KemrithFuzzText");
  const wxString text = TextOf(textBytes);
  const bool textStored = key.SetString(textName, text);
  const bool stored = key.SetDword(probe, 7);
  Check(!textStored || stored);  // nothing the text was stored beside stops a number
  if (!readable || !writable) Check(!stored);
  // Whatever the file held: the text's own line is far within its bound.
  if (readable && writable) Check(stored && textStored == IsUnicode(text));
  Check(fs::is_symlink(path) == throughLink);
  Check(fs::status(target).permissions() == mode);
  if (!stored) {
    Check(!readable || Bytes(target) == file);
  } else {
    const std::string written = Bytes(target);
    Check(written.size() <= kOptionFileMaxBytes && LongestLine(written) <= kOptionLineMaxBytes);
    OptionKey reread(path.string());
    Check(reread.Open());
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i].IsSameAs(probe, false) || names[i].IsSameAs(textName, false)) continue;
      Check(Read(reread, names[i]) == before[i]);
    }
    std::uint32_t number = 0;
    Check(reread.QueryDword(probe, number) && number == 7);
    wxString read;
    Check(!textStored || (reread.QueryString(textName, read) && read == AsRead(text)));

    // The same values stored again write the same bytes.
    const std::string saved = Bytes(target);
    Check(!textStored || reread.SetString(textName, text));
    Check(reread.SetDword(probe, 7));
    Check(Bytes(target) == saved);
    Check(fs::is_symlink(path) == throughLink);
    Check(fs::status(target).permissions() == mode);
  }

  // Nothing beside the store: no temporary file of a save.
  std::set<fs::path> left;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    if (!entry.is_directory() || entry.is_symlink()) left.insert(entry.path());
  Check(left == (throughLink ? std::set<fs::path>{path, target} : std::set<fs::path>{path}));
  Empty(folder);
  return 0;
}
