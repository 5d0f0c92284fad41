// libFuzzer target: a desktop entry's Exec value, split by its quoting and
// its field codes filled in for the installer package. Input: the Exec
// value, the file, the entry's Icon and its Name, separated by zero bytes.
// Whatever the file is called, it goes in as itself: the arguments for it
// are those for a plain marker with the marker replaced by it, so it is
// never split, never filled in again and never the program.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "setup/desktop_handler.h"

namespace {

// The input's zero-separated fields as UTF-8 texts; false when one is not
// UTF-8 (the key file the value comes from is).
bool Fields(const uint8_t* data, size_t size, std::vector<wxString>& fields) {
  const std::string all(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t end = std::min(all.find('\0', start), all.size());
    const std::string field = start < all.size() ? all.substr(start, end - start) : std::string();
    fields.push_back(wxString::FromUTF8(field));
    if (fields.back().empty() && !field.empty()) return false;
    start = end + 1;
  }
  return true;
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
  // The file always goes in, and never as (a part of) the program.
  if (!passed || withMarker[0].empty() || withMarker[0].Contains(marker)) __builtin_trap();

  const StartedProgram program = ProgramToStart(withFile);
  if (program.index >= withFile.size() || program.name != withFile[program.index]) __builtin_trap();
  return 0;
}
