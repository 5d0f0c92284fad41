#include "platform/desktop/option_store.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <utility>

#include "platform/desktop/option_file.h"

namespace {

constexpr char kTypeString[] = "sz";
constexpr char kTypeDword[] = "dword";

// Text values may hold any character; the file holds one value a line.
std::string Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\0': out += "\\0"; break;
      default: out += c;
    }
  }
  return out;
}

// A value's line as the writer writes it.
std::string ValueLine(const std::string& name, const std::string& type, const std::string& data) {
  return name + '=' + type + ':' + Escape(data);
}

bool Unescape(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case '0': out += '\0'; break;
      default: return false;
    }
  }
  return true;
}

// Calls visit(name, type, escaped data) for each line of `text` that holds a
// value, in order. A line longer than kOptionLineMaxBytes is passed over.
// The writer never writes a raw CR, so one right before a line break is part
// of the break (a file saved with CRLF line ends), not of the value.
template <typename Visit>
void ForEachValueLine(std::string_view text, Visit visit) {
  while (!text.empty()) {
    const std::size_t lineEnd = text.find('\n');
    std::string_view line = text.substr(0, lineEnd);
    text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);
    if (lineEnd != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#' || line.size() > kOptionLineMaxBytes) continue;
    const std::size_t equals = line.find('=');
    const std::size_t colon = equals == std::string_view::npos ? equals : line.find(':', equals);
    if (colon == std::string_view::npos || equals == 0) continue;  // not a value line
    visit(line.substr(0, equals), line.substr(equals + 1, colon - equals - 1),
          line.substr(colon + 1));
  }
}

// Value names compare without regard to case, as in the registry. Case maps
// character to character, so a stored name of another length is passed over
// before it is converted (a file of many values is searched quickly).
bool SameName(const std::string& stored, const wxString& name) {
  // A character takes one to four bytes in UTF-8.
  if (stored.size() < name.length() || stored.size() > 4 * name.length()) return false;
  const auto characters = std::count_if(stored.begin(), stored.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;  // not a continuation byte
  });
  return static_cast<std::size_t>(characters) == name.length() &&
         wxString::FromUTF8(stored).IsSameAs(name, false);
}

// Whether the text has a UTF-8 form: wx lets a code point above U+10FFFF, or
// a lone half of a surrogate pair, into a text (FromUTF8 among others), and
// its UTF-8 of such a text is empty.
bool IsUnicode(const wxString& text) {
  return std::none_of(text.begin(), text.end(), [](wxUniChar c) {
    const auto code = static_cast<std::uint32_t>(c.GetValue());
    return code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF);
  });
}

constexpr char kFileHeader[] = "# Kemrith options: Name=type:value, type sz (text) or dword (number)\n";

}  // namespace

std::string DefaultOptionStorePath() {
  std::filesystem::path base;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // XDG base directory rules ignore a relative XDG_CONFIG_HOME.
  if (config && config[0] == '/') {
    base = config;
  } else if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
    base = std::filesystem::path(home) / ".config";
  } else {
    return {};
  }
  return (base / "Tolvi" / "Kemrith.conf").string();
}

bool OptionKey::Open() {
  Close();
  if (!m_fixedPath) m_path = DefaultOptionStorePath();
  if (m_path.empty()) return false;

  const std::filesystem::path file(m_path);
  std::error_code error;
  if (file.has_parent_path()) {
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return false;
  }
  // Only where nothing at all is there: a dangling link is not made a file.
  struct stat info {};
  if (::lstat(m_path.c_str(), &info) != 0 && (errno != ENOENT || !Save())) return false;
  if (Load() != LoadResult::kRead) return false;
  m_open = true;
  return true;
}

void OptionKey::Close() {
  m_open = false;
  m_entries.clear();
  m_setNames.clear();
}

OptionKey::LoadResult OptionKey::Load() {
  std::string text;
  if (!ReadOptionFile(m_path, kOptionFileMaxBytes, text)) {
    struct stat info {};
    return ::lstat(m_path.c_str(), &info) != 0 && errno == ENOENT ? LoadResult::kNoFile
                                                                  : LoadResult::kUnreadable;
  }
  // Counted first, so that a file of many values is not moved as it grows.
  std::size_t count = 0;
  ForEachValueLine(text, [&](std::string_view, std::string_view, std::string_view) { ++count; });
  std::vector<Entry> entries;
  entries.reserve(count);
  ForEachValueLine(text, [&](std::string_view name, std::string_view type, std::string_view data) {
    Entry& entry = entries.emplace_back();
    entry.name = name;
    entry.type = type;
    // A value the writer could not write back is not kept: raw line breaks
    // and zero bytes, which it escapes, can take its line past the bound.
    if (!Unescape(data, entry.data) ||
        ValueLine(entry.name, entry.type, entry.data).size() > kOptionLineMaxBytes)
      entries.pop_back();
  });
  m_entries = std::move(entries);
  return LoadResult::kRead;
}

bool OptionKey::Save() const {
  std::vector<std::string> lines;
  lines.reserve(m_entries.size());
  std::size_t size = sizeof kFileHeader - 1;
  for (const Entry& entry : m_entries) {
    lines.push_back(ValueLine(entry.name, entry.type, entry.data));
    size += lines.back().size() + 1;
  }
  // What the next read would cut off is not written: the values set through
  // this key are kept, the latest first, then the others as they come, up to
  // the first that no longer fits.
  std::vector<bool> kept(lines.size(), size <= kOptionFileMaxBytes);
  if (size > kOptionFileMaxBytes) {
    std::size_t left = kOptionFileMaxBytes - (sizeof kFileHeader - 1);
    const auto keep = [&](std::size_t i) {
      if (lines[i].size() + 1 > left) return false;
      left -= lines[i].size() + 1;
      kept[i] = true;
      return true;
    };
    std::vector<bool> set(lines.size(), false);
    for (auto name = m_setNames.rbegin(); name != m_setNames.rend(); ++name) {
      const auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                                      [&](const Entry& e) { return SameName(e.name, *name); });
      const auto i = static_cast<std::size_t>(entry - m_entries.begin());
      if (entry == m_entries.end() || set[i]) continue;
      set[i] = true;
      keep(i);
    }
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (!set[i] && !keep(i)) break;
  }
  std::string text = kFileHeader;
  text.reserve(std::min(size, kOptionFileMaxBytes));
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (kept[i]) text.append(lines[i]).push_back('\n');
  return ReplaceOptionFile(m_path, text);
}

const OptionKey::Entry* OptionKey::Find(const wxString& name) const {
  if (!m_open) return nullptr;
  for (const Entry& entry : m_entries)
    if (SameName(entry.name, name)) return &entry;
  return nullptr;
}

bool OptionKey::QueryString(const wxString& name, wxString& value,
                            std::size_t bufferChars) const {
  const Entry* entry = Find(name);
  if (!entry || entry->type != kTypeString) return false;
  wxString data = wxString::FromUTF8(entry->data.data(), entry->data.size());
  if (data.empty() && !entry->data.empty()) return false;  // not UTF-8
  if (data.length() + 1 > bufferChars) return false;       // would not fit
  const std::size_t zero = data.find(wxUniChar(0));
  if (zero != wxString::npos) data.Truncate(zero);
  value = data;
  return true;
}

bool OptionKey::QueryDword(const wxString& name, std::uint32_t& value) const {
  const Entry* entry = Find(name);
  if (!entry || entry->type != kTypeDword) return false;
  const char* begin = entry->data.data();
  const char* end = begin + entry->data.size();
  std::uint32_t number = 0;
  const auto [last, error] = std::from_chars(begin, end, number);
  if (error != std::errc() || last != end || begin == end) return false;
  value = number;
  return true;
}

bool OptionKey::SetString(const wxString& name, const wxString& value) {
  if (!IsUnicode(value)) return false;  // stored, it would read back as another text
  const wxScopedCharBuffer utf8 = value.utf8_str();
  return Set(name, kTypeString, std::string(utf8.data(), utf8.length()));
}

bool OptionKey::SetDword(const wxString& name, std::uint32_t value) {
  return Set(name, kTypeDword, std::to_string(value));
}

bool OptionKey::Set(const wxString& name, const char* type, std::string data) {
  // A name must survive the line format: no '=', no line break, no leading '#'.
  if (!m_open || name.empty() || name[0] == '#' ||
      name.find_first_of("=\r\n") != wxString::npos || !IsUnicode(name))
    return false;
  // Values another instance stored since Open() are kept. A file removed since
  // is made again; one that can no longer be read (another kind of file in
  // its place) is left as it is.
  if (Load() == LoadResult::kUnreadable) return false;
  std::vector<Entry> previous = m_entries;
  auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                            [&](const Entry& e) { return SameName(e.name, name); });
  if (entry == m_entries.end()) entry = m_entries.insert(entry, Entry{name.utf8_string(), {}, {}});
  entry->type = type;
  entry->data = std::move(data);
  // Nor may the value's line pass the bound: the next read would skip it.
  if (ValueLine(entry->name, entry->type, entry->data).size() > kOptionLineMaxBytes) {
    m_entries = std::move(previous);
    return false;
  }
  std::vector<wxString> previousNames = m_setNames;
  m_setNames.erase(std::remove_if(m_setNames.begin(), m_setNames.end(),
                                  [&](const wxString& set) { return set.IsSameAs(name, false); }),
                   m_setNames.end());
  m_setNames.push_back(name);
  if (Save()) return true;
  m_setNames = std::move(previousNames);
  m_entries = std::move(previous);
  return false;
}
