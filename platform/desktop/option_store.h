#pragma once
// The tool's stored options, in the shape of a registry key holding typed
// values. On Linux the key is the per-user file
//   $XDG_CONFIG_HOME/Tolvi/Kemrith.conf   (XDG_CONFIG_HOME defaults to ~/.config)
// with one "Name=type:data" line per value; the type ("sz" or "dword") is kept
// so that a number is never read as a text or the other way round.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

// The size of the buffers the tool reads text values into, in characters.
inline constexpr std::size_t kOptionStringBufferChars = 256;

// The file holds a few hundred bytes; a damaged or hostile one costs no more
// than this. A read takes the file's first kOptionFileMaxBytes and skips a
// line longer than kOptionLineMaxBytes unread (a 256-character text takes
// about 1 KiB at most), and so a value whose line, as the writer writes it,
// would be longer. A save keeps within the bound by leaving out what lies
// past it: never the values set through the key, the latest first, nor so
// many that a set fails. Only a value whose own line would pass the bound
// is refused.
inline constexpr std::size_t kOptionFileMaxBytes = std::size_t{1} << 20;
inline constexpr std::size_t kOptionLineMaxBytes = 4096;

// The file that stands for the key HKEY_LOCAL_MACHINE\SOFTWARE\Tolvi\Kemrith,
// from XDG_CONFIG_HOME or HOME as they are now. Empty when neither is set.
std::string DefaultOptionStorePath();

// An open key. Every user counts as installed, so opening makes the folder and
// the (empty) file on demand; opening still fails when the folder cannot be
// made or the file cannot be read, which is the "key cannot be opened" case.
// Only a regular file is read, and a read never waits (a FIFO in its place is
// refused). Each set writes the whole file at once, through a temporary file
// that is synced and renamed over the old one, so a crash never leaves half a
// file; the file keeps its mode, and one that may not be written is not.
// Where the path is a link (configuration kept elsewhere through links), the
// file it names is the one read and replaced, and the link stays; a link that
// names nothing is not made a file, and a save follows no link that someone
// else could have made or changed (ReplaceOptionFile, option_file.h).
class OptionKey {
 public:
  // The key at DefaultOptionStorePath(), looked up when Open() runs.
  OptionKey() = default;
  // The key at an explicit file path.
  explicit OptionKey(std::string filePath)
      : m_path(std::move(filePath)), m_fixedPath(true) {}

  OptionKey(const OptionKey&) = delete;
  OptionKey& operator=(const OptionKey&) = delete;

  // Opens the key, making its folder and file when they are missing.
  bool Open();
  // Forgets what was read; queries and sets fail until the next Open().
  void Close();
  bool IsOpen() const { return m_open; }
  const std::string& Path() const { return m_path; }

  // Reads a text value as RegQueryValueEx would into a buffer of
  // `bufferChars` characters: the stored text counts with its terminating
  // zero, and a value that does not fit fails (the buffer is not a prefix of
  // it). The result is the text up to its first zero character. A value of
  // another type, or a missing one, fails and leaves `value` untouched.
  bool QueryString(const wxString& name, wxString& value,
                   std::size_t bufferChars = kOptionStringBufferChars) const;
  // Reads a DWORD value; another type or a missing value fails.
  bool QueryDword(const wxString& name, std::uint32_t& value) const;

  // Stores a value (replacing one of any type under the same name) and writes
  // the file; false, with the file as it was, when the key is not open, the
  // file cannot be written, or it cannot hold the name or the value (a text
  // holding what is no Unicode character, a line past kOptionLineMaxBytes).
  bool SetString(const wxString& name, const wxString& value);
  bool SetDword(const wxString& name, std::uint32_t value);

 private:
  struct Entry {
    std::string name;  // UTF-8
    std::string type;  // "sz", "dword" or a type this version does not know
    std::string data;  // unescaped UTF-8 text, or the decimal number
  };

  enum class LoadResult { kRead, kNoFile, kUnreadable };

  const Entry* Find(const wxString& name) const;
  bool Set(const wxString& name, const char* type, std::string data);
  LoadResult Load();
  bool Save() const;

  std::string m_path;
  bool m_fixedPath = false;
  bool m_open = false;
  std::vector<Entry> m_entries;
  std::vector<wxString> m_setNames;  // set through this key since Open(), the latest last
};
