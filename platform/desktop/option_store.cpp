#include "platform/desktop/option_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <utility>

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

// Reads the first kOptionFileMaxBytes of a regular file into `text`, cut
// after its last whole line when the file goes on. The open never waits (a
// FIFO in the file's place would block it for good) and what was opened is
// checked, not the path, so nothing can be swapped in between.
bool ReadBounded(const std::string& path, std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  // Read straight into one buffer of the file's size, which grows only for a
  // file that grows meanwhile.
  const std::size_t limit = kOptionFileMaxBytes + 1;
  const auto size = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0));
  std::string bytes(std::min(size, kOptionFileMaxBytes) + 1, '\0');
  std::size_t done = 0;
  while (ok && done < limit) {
    if (done == bytes.size()) bytes.resize(std::min(limit, 2 * bytes.size()));
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (!ok) return false;
  bytes.resize(done);
  if (bytes.size() > kOptionFileMaxBytes) {
    const std::size_t lastBreak = bytes.rfind('\n');
    bytes.resize(lastBreak == std::string::npos ? 0 : lastBreak + 1);
  }
  text = std::move(bytes);
  return true;
}

// Calls visit(name, type, escaped data) for each line of `text` that holds a
// value, in order. A line longer than kOptionLineMaxBytes is passed over.
template <typename Visit>
void ForEachValueLine(std::string_view text, Visit visit) {
  while (!text.empty()) {
    const std::size_t lineEnd = text.find('\n');
    const std::string_view line = text.substr(0, lineEnd);
    text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);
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

bool WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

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
}

OptionKey::LoadResult OptionKey::Load() {
  std::string text;
  if (!ReadBounded(m_path, text)) {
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
    if (!Unescape(data, entry.data)) entries.pop_back();
  });
  m_entries = std::move(entries);
  return LoadResult::kRead;
}

bool OptionKey::Save() const {
  std::ostringstream text;
  text << "# Kemrith options: Name=type:value, type sz (text) or dword (number)\n";
  // What the next read would skip or cut off is not written.
  for (const Entry& entry : m_entries) {
    const std::string line = entry.name + '=' + entry.type + ':' + Escape(entry.data);
    if (line.size() > kOptionLineMaxBytes) return false;
    text << line << '\n';
  }
  if (text.tellp() > static_cast<std::streamoff>(kOptionFileMaxBytes)) return false;

  // A link (a folder of configuration kept elsewhere through links) stays a
  // link: the file it names, through any chain of links, is the one replaced.
  // A link that names nothing is not made a file.
  std::string target = m_path;
  struct stat old {};
  const bool exists = ::lstat(m_path.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return false;
  if (exists && S_ISLNK(old.st_mode)) {
    std::error_code error;
    target = std::filesystem::canonical(m_path, error).string();
    if (error) return false;
  }

  // The new file takes the old one's mode. A file that may not be written
  // (read-only, as its mode says even to root) stays as it is, though the
  // rename could replace it; so does anything but a regular file.
  mode_t mode = 0644;
  if (exists) {
    if (::stat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode) ||
        (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0)
      return false;
    mode = old.st_mode & 0777;
  }

  const std::filesystem::path file(target);
  const std::filesystem::path folder =
      file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  std::string temp = (folder / (file.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, text.str()) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself must reach the disk too.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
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
  const wxScopedCharBuffer utf8 = value.utf8_str();
  return Set(name, kTypeString, std::string(utf8.data(), utf8.length()));
}

bool OptionKey::SetDword(const wxString& name, std::uint32_t value) {
  return Set(name, kTypeDword, std::to_string(value));
}

bool OptionKey::Set(const wxString& name, const char* type, std::string data) {
  // A name must survive the line format: no '=', no line break, no leading '#'.
  if (!m_open || name.empty() || name[0] == '#' ||
      name.find_first_of("=\r\n") != wxString::npos)
    return false;
  // Values another instance stored since Open() are kept. A file removed since
  // is made again; one that can no longer be read (another kind of file in
  // its place) is left as it is.
  if (Load() == LoadResult::kUnreadable) return false;
  const std::string utf8Name = name.utf8_string();
  std::vector<Entry> previous = m_entries;
  bool replaced = false;
  for (Entry& entry : m_entries) {
    if (SameName(entry.name, name)) {
      entry.type = type;
      entry.data = data;
      replaced = true;
      break;
    }
  }
  if (!replaced) m_entries.push_back(Entry{utf8Name, type, std::move(data)});
  if (Save()) return true;
  m_entries = std::move(previous);
  return false;
}
