#include "recorder/rename_files.h"

#include <vector>

#include "recorder/user_notice.h"
#include "shared/message_boxes.h"

namespace {

char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// "WORD_*": the recorder's card is FAT, whose names match without regard to
// letter case.
bool MatchesPattern(const std::string& name, const std::string& word) {
  if (name.size() < word.size() + 1 || name[word.size()] != '_') return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (AsciiUpper(name[i]) != AsciiUpper(word[i])) return false;
  }
  return true;
}

// True when the entry got a free name.
bool GiveFreeName(platform::Directory& folder, const std::string& name) {
  std::string candidate = name;
  for (int k = 1; k <= kRenameMaxUnderscores; ++k) {
    candidate.insert(candidate.begin(), '_');
    // Any kind of entry counts as taken, a folder as well as a file.
    if (folder.Exists(candidate)) continue;
    switch (folder.Rename(name, candidate)) {
      case platform::RenameStatus::kRenamed:
        return true;
      case platform::RenameStatus::kTargetExists:
        continue;  // appeared since the test: try the next name
      case platform::RenameStatus::kFailed:
        return false;
    }
  }
  return false;
}

}  // namespace

std::string FileNameYear(const std::string& name) {
  return name.size() > 6 ? name.substr(6, 4) : std::string();
}

int ParseFileNameYear(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
  }
  return static_cast<int>(negative ? -value : value);
}

int RenameFutureFiles(platform::Storage& storage, uint8_t letter, const std::string& word,
                      UserNotice& notice) {
  if (letter == 0) return 0;
  std::unique_ptr<platform::Directory> folder = storage.OpenRootFolder(static_cast<char>(letter), word);
  if (!folder) return 0;
  std::vector<std::string> names;
  if (!folder->List(names)) return 0;

  int kept = 0;
  for (const std::string& name : names) {  // the whole listing first, then the renames
    if (!MatchesPattern(name, word)) continue;
    if (ParseFileNameYear(FileNameYear(name)) <= kRenameLastYearKept) continue;
    if (GiveFreeName(*folder, name)) continue;
    ++kept;
    notice.ShowMessageBox(MSGBOX_RENAME_FAILED);
  }
  return kept;
}
