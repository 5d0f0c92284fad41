#include "setup/desktop_handler.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <gio/gio.h>

#include "setup/desktop_exec.h"
#include "setup/glib_memory.h"
#include "setup/regular_file.h"

namespace {

struct GKeyFileFree {
  void operator()(GKeyFile* file) const { g_key_file_free(file); }
};
using KeyFile = std::unique_ptr<GKeyFile, GKeyFileFree>;

wxString FromGLib(const char* text) { return text != nullptr ? wxString::FromUTF8(text) : wxString(); }
// A path or program name: in the file-name encoding, or as UTF-8 when that
// cannot express it.
wxString FromFileName(const char* name) {
  const wxString converted(name, *wxConvFileName);
  return converted.empty() ? FromGLib(name) : converted;
}

// What the lookups have read, for DesktopFilesReadSoFar (a lookup may run
// on a thread of its own).
struct ReadCounts {
  std::atomic<uint64_t> opened{0}, bytes{0}, entries{0}, entryBytes{0};
};
ReadCounts g_read;

// One of the desktop's files, opened as a regular file and counted.
class DesktopFile : public RegularFile {
 public:
  explicit DesktopFile(const std::filesystem::path& path) : RegularFile(path.c_str()) {
    if (IsOpen()) ++g_read.opened;
  }
};

// What one lookup may read of the desktop's files: each file up to its own
// bound, and all files of a kind together up to another, however many ids
// the lists name or links lead to one huge file.
class ReadBudget {
 public:
  constexpr ReadBudget(off_t each, off_t all) : m_each(each), m_left(all) {}
  // Whether a file of `size` bytes may still be read; it is counted if so.
  bool Take(off_t size) {
    if (size > m_each || size > m_left) return false;
    m_left -= size;
    return true;
  }

 private:
  off_t m_each, m_left;
};

// Far more than the desktop's own lists ever hold, each and together (a
// system's applications cache is some 100 KiB).
constexpr off_t kListLimit = off_t{16} << 20;
// A desktop entry is a few KiB; with every translation well under this.
constexpr off_t kEntryLimit = off_t{64} << 10;
// The entries that the lookup of what is missing may read in all: twice one
// entry's bound, so that a lookup of many ids costs at most about twice one
// of one id. The desktop has found no opener when this lookup runs, so it
// reads few entries: those that are hidden or no application, then one not
// installed.
constexpr off_t kMissingEntriesLimit = 2 * kEntryLimit;
// The entries that the lookup of the opener may read in all: as much as its
// lists may hold. One id's lookup may read its lists up to their bound, so
// that a lookup of many ids costs at most about twice that; and the entries
// a desktop passes over before its default (hidden, not installed, no
// application) are nowhere near it, so none of them makes Setup refuse what
// the desktop opens.
constexpr off_t kEntriesLimit = kListLimit;

// A regular file's text, within the budget.
std::optional<std::string> ReadText(const RegularFile& file, ReadBudget& budget) {
  if (!file.IsOpen() || !budget.Take(file.Size())) return std::nullopt;
  std::string text(static_cast<size_t>(file.Size()), '\0');
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = read(file.Descriptor(), text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  text.resize(done);
  g_read.bytes += done;
  return text;
}

KeyFile ParseKeyFile(const std::string& text) {
  KeyFile keys(g_key_file_new());
  if (!g_key_file_load_from_data(keys.get(), text.data(), text.size(), G_KEY_FILE_NONE, nullptr))
    return nullptr;
  return keys;
}

KeyFile LoadKeyFile(const std::filesystem::path& path, ReadBudget& budget) {
  const DesktopFile file(path);
  const std::optional<std::string> text = ReadText(file, budget);
  return text ? ParseKeyFile(*text) : nullptr;
}

std::string KeyString(GKeyFile* file, const char* group, const char* key) {
  const std::unique_ptr<gchar, GFree> value(g_key_file_get_string(file, group, key, nullptr));
  return value ? value.get() : "";
}

// The applications folders, the user's own first, as the desktop ranks them.
std::vector<std::filesystem::path> ApplicationsFolders() {
  std::vector<std::filesystem::path> folders{std::filesystem::path(g_get_user_data_dir()) / "applications"};
  for (const gchar* const* dir = g_get_system_data_dirs(); *dir != nullptr; ++dir)
    folders.push_back(std::filesystem::path(*dir) / "applications");
  return folders;
}

// How many files and folders of one applications folder are looked at: a
// flood of them, or a folder of links that loops, must not hold Setup up.
constexpr size_t kEntryCountLimit = 20000;

constexpr std::string_view kEntrySuffix = ".desktop";

// The entries of one applications folder by desktop id, as the desktop names
// them: the file's path below its folder with '-' for '/'
// (vendor/name.desktop is "vendor-name.desktop"). Whatever a name ending in
// .desktop is (".desktop" itself, a folder), it is the id's entry there, as
// it is to GIO: an id's entry in a folder before hides the id's registrations
// in the folders after, and one that is no desktop entry is no application.
// The desktop takes a registered id only when it names one of these, and
// never makes a path of it, so no id reaches a file elsewhere.
std::unordered_map<std::string, std::filesystem::path> EntriesOf(const std::filesystem::path& top) {
  namespace fs = std::filesystem;
  std::unordered_map<std::string, fs::path> entries;
  // One folder open at a time, however deep they go; a loop of links ends
  // where the system stops following links.
  std::vector<std::pair<fs::path, std::string>> folders{{top, ""}};  // and their ids' start
  size_t looked = 0;
  while (!folders.empty() && looked < kEntryCountLimit) {
    const auto [folder, prefix] = folders.back();
    folders.pop_back();
    std::error_code error;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::directory_iterator() && ++looked <= kEntryCountLimit; it.increment(error)) {
      const std::string name = it->path().filename().string();
      std::error_code kind;
      if (name.size() >= kEntrySuffix.size() &&
          name.compare(name.size() - kEntrySuffix.size(), kEntrySuffix.size(), kEntrySuffix) == 0)
        entries.emplace(prefix + name, it->path());
      else if (it->is_directory(kind))
        folders.emplace_back(it->path(), prefix + name + "-");
    }
  }
  return entries;
}

// The current desktop's names, lower-cased, as GLib takes them for the
// desktops' own lists: a name of anything but letters, digits, '-' and '_'
// (which could make a path of a list's name) is none.
std::vector<std::string> CurrentDesktops() {
  std::vector<std::string> desktops;
  const char* current = g_getenv("XDG_CURRENT_DESKTOP");
  if (current == nullptr) return desktops;
  const std::unique_ptr<gchar*, GStrvFree> names(g_strsplit(current, G_SEARCHPATH_SEPARATOR_S, 0));
  for (gchar** name = names.get(); *name != nullptr; ++name) {
    const std::string_view text(*name);
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) {
          return g_ascii_isalnum(c) || c == '-' || c == '_';
        }))
      continue;
    const std::unique_ptr<gchar, GFree> lower(g_ascii_strdown(*name, -1));
    desktops.emplace_back(lower.get());
  }
  return desktops;
}

// The MIME type and the types it is a kind of, in the order in which GIO's
// lookup of a type's opener tries them: breadth-first over the parents that
// the MIME database names, each type's parents in the database's order (its
// folders' in theirs, the user's first). They are read from the folders'
// subclasses files, which update-mime-database writes with the cache that
// GIO reads, in the cache's order; as GIO, only from the folders with a
// cache, unless none has one. The types that every type is a kind of for
// the MIME database (a stream of bytes, a media's wildcard) are none of them.
std::vector<std::string> TypeAndParents(const std::string& type, ReadBudget& budget) {
  namespace fs = std::filesystem;
  std::vector<fs::path> folders, cached;
  for (const gchar* const* dir = g_content_type_get_mime_dirs(); *dir != nullptr; ++dir) {
    folders.emplace_back(*dir);
    std::error_code error;
    if (fs::is_regular_file(folders.back() / "mime.cache", error)) cached.push_back(folders.back());
  }
  std::unordered_map<std::string, std::vector<std::string>> parents;
  for (const fs::path& folder : cached.empty() ? folders : cached) {
    const DesktopFile file(folder / "subclasses");
    const std::optional<std::string> text = ReadText(file, budget);
    if (!text) continue;
    // "type parent" a line.
    for (size_t start = 0, end; start < text->size(); start = end + 1) {
      end = std::min(text->find('\n', start), text->size());
      const std::string_view line(text->data() + start, end - start);
      const size_t blank = line.find(' ');
      if (blank == std::string_view::npos) continue;
      std::vector<std::string>& of = parents[std::string(line.substr(0, blank))];
      const std::string parent(line.substr(blank + 1));
      if (std::find(of.begin(), of.end(), parent) == of.end()) of.push_back(parent);
    }
  }
  // The type as the database names it, not by an alias.
  const std::unique_ptr<gchar, GFree> own(g_content_type_from_mime_type(type.c_str()));
  std::vector<std::string> types{own ? own.get() : type};
  for (size_t i = 0; i < types.size(); ++i) {
    const auto found = parents.find(types[i]);
    if (found == parents.end()) continue;
    for (const std::string& parent : found->second)
      if (std::find(types.begin(), types.end(), parent) == types.end()) types.push_back(parent);
  }
  return types;
}

// One folder's ids of one kind (defaults, additions, removals) for one type,
// merged as GIO merges the folder's lists: the first list that names ids for
// the type gives all of them; a later one adds those that are not there yet
// and that the opposite kind does not hold. So a list's removal keeps an id
// out of a later list's additions only where an earlier one added some.
struct IdList {
  bool named = false;
  std::vector<std::string> ids;
  std::unordered_set<std::string> held;
};

void Merge(IdList& list, gchar** ids, const IdList& opposite) {
  if (ids == nullptr) return;
  const bool first = !list.named;
  list.named = true;
  for (gchar** id = ids; *id != nullptr; ++id)
    if (**id != '\0' && (first || opposite.held.count(*id) == 0) && list.held.insert(*id).second)
      list.ids.emplace_back(*id);
}

struct TypeLists {
  IdList defaults, additions, removals;
};

// The ids ranked for one type, and those that the lists of folders before
// removed, which no later folder adds, for this type or a later one.
struct Ranking {
  std::vector<std::string> ids;
  std::unordered_set<std::string> ranked, removed;
  void Add(const std::string& id) {
    if (ranked.insert(id).second) ids.push_back(id);
  }
};

// Who the desktop's lists register for a MIME type, read as GIO reads them
// when it looks for a type's opener, within the lookup's bounds: the
// configuration folders (the user's, then the system's) with their
// mimeapps.list, then the applications folders with their own, the
// deprecated defaults.list and the mimeinfo.cache that stands for their
// entries' MimeType keys; in each folder the current desktop's own list
// before the common one. A list or cache that is no regular file, or past
// the bounds, counts as absent. With `kinds`, the types that the MIME type
// is a kind of count too, after it, as the desktop falls back on them.
class Registrations {
 public:
  Registrations(const wxString& mimeType, bool kinds) {
    ReadBudget budget(kListLimit, kListLimit);
    const std::string type = mimeType.utf8_string();
    m_types = kinds ? TypeAndParents(type, budget) : std::vector<std::string>{type};
    m_folders.push_back({g_get_user_config_dir(), true, {}});
    for (const gchar* const* dir = g_get_system_config_dirs(); *dir != nullptr; ++dir)
      m_folders.push_back({*dir, true, {}});
    for (const std::filesystem::path& folder : ApplicationsFolders())
      m_folders.push_back({folder, false, EntriesOf(folder)});
    const std::vector<std::string> desktops = CurrentDesktops();
    for (size_t folder = 0; folder < m_folders.size(); ++folder) {
      m_lists.emplace_back(m_types.size());
      const std::filesystem::path& path = m_folders[folder].path;
      for (const std::string& name : desktops)
        Read(folder, path / (name + "-mimeapps.list"), nullptr, budget);
      Read(folder, path / "mimeapps.list", "Added Associations", budget);
      if (m_folders[folder].config) continue;
      Read(folder, path / "defaults.list", nullptr, budget);
      Read(folder, path / "mimeinfo.cache", "MIME Cache", budget);
    }
  }

  // The types, in the order the desktop tries them.
  size_t TypeCount() const { return m_types.size(); }

  // The type's defaults, then the ids its folders register for it, as the
  // desktop ranks them; an id that a folder's entry of the same name hides
  // (one in a folder before it) is not its to register.
  void Rank(size_t type, Ranking& ranking) const {
    for (const std::vector<TypeLists>& lists : m_lists)
      for (const std::string& id : lists[type].defaults.ids) ranking.Add(id);
    for (size_t folder = 0; folder < m_lists.size(); ++folder) {
      const TypeLists& lists = m_lists[folder][type];
      for (const std::string& id : lists.additions.ids)
        if (!Masked(folder, id) && ranking.removed.count(id) == 0) ranking.Add(id);
      for (const std::string& id : lists.removals.ids)
        if (!Masked(folder, id) && ranking.ranked.count(id) == 0) ranking.removed.insert(id);
    }
  }

  // The entry files of an id, in the folders' order. A path is no desktop
  // id: the desktop takes none.
  std::vector<std::filesystem::path> FilesOf(const std::string& id) const {
    std::vector<std::filesystem::path> files;
    if (id.find('/') != std::string::npos) return files;
    for (const DesktopFolder& folder : m_folders)
      if (const auto found = folder.entries.find(id); found != folder.entries.end())
        files.push_back(found->second);
    return files;
  }

 private:
  struct DesktopFolder {
    std::filesystem::path path;
    bool config;  // lists only
    std::unordered_map<std::string, std::filesystem::path> entries;
  };

  // Reads one list into the folder's: `added` names its group of additions
  // (and the list may remove), none for a list that only names defaults.
  void Read(size_t folder, const std::filesystem::path& path, const char* added, ReadBudget& budget) {
    const KeyFile list = LoadKeyFile(path, budget);
    if (!list) return;
    const auto each = [&](const char* group, auto merge) {
      const std::unique_ptr<gchar*, GStrvFree> keys(g_key_file_get_keys(list.get(), group, nullptr, nullptr));
      for (gchar** key = keys.get(); key != nullptr && *key != nullptr; ++key) {
        const size_t type = TypeOf(*key);
        if (type == kNoType) continue;
        const std::unique_ptr<gchar*, GStrvFree> ids(
            g_key_file_get_string_list(list.get(), group, *key, nullptr, nullptr));
        merge(m_lists[folder][type], ids.get());
      }
    };
    if (added != nullptr) {
      each(added, [](TypeLists& l, gchar** ids) { Merge(l.additions, ids, l.removals); });
      each("Removed Associations",
           [](TypeLists& l, gchar** ids) { Merge(l.removals, ids, l.additions); });
    }
    each("Default Applications",
         [](TypeLists& l, gchar** ids) { Merge(l.defaults, ids, IdList()); });
  }

  static constexpr size_t kNoType = SIZE_MAX;

  // The place of a listed type among the types that count, or none.
  size_t TypeOf(const char* key) {
    const auto known = m_typeOf.find(key);
    if (known != m_typeOf.end()) return known->second;
    size_t type = kNoType;
    for (size_t i = 0; i < m_types.size() && type == kNoType; ++i)
      if (g_content_type_equals(key, m_types[i].c_str())) type = i;
    return m_typeOf.emplace(key, type).first->second;
  }

  bool Masked(size_t folder, const std::string& id) const {
    for (size_t before = 0; before < folder; ++before)
      if (m_folders[before].entries.count(id) != 0) return true;
    return false;
  }

  std::vector<std::string> m_types;  // the MIME type first
  std::vector<DesktopFolder> m_folders;
  std::vector<std::vector<TypeLists>> m_lists;  // by folder, then by type
  std::unordered_map<std::string, size_t> m_typeOf;
};

bool IsHidden(GKeyFile* file) {
  return g_key_file_get_boolean(file, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_HIDDEN,
                                nullptr);
}

// An entry as one lookup reads it: a regular file within the lookup's
// budget, read once however many ids or links lead to it.
struct EntryRead {
  KeyFile keys;         // none when it cannot be read, or was read before
  bool again = false;   // read before, under this name or another
  bool hidden = false;  // marked Hidden, also when read before
};

class EntryReader {
 public:
  explicit EntryReader(off_t all) : m_budget(kEntryLimit, all) {}
  EntryRead Read(const std::filesystem::path& path) {
    const DesktopFile file(path);
    EntryRead entry;
    if (!file.IsOpen()) return entry;
    const auto [read, first] = m_hidden.emplace(std::pair(file.Device(), file.Inode()), false);
    if (!first) {
      entry.again = true;
      entry.hidden = read->second;
      return entry;
    }
    const std::optional<std::string> text = ReadText(file, m_budget);
    if (!text) return entry;
    ++g_read.entries;
    g_read.entryBytes += text->size();
    entry.keys = ParseKeyFile(*text);
    entry.hidden = read->second = entry.keys && IsHidden(entry.keys.get());
    return entry;
  }

 private:
  ReadBudget m_budget;
  std::map<std::pair<dev_t, ino_t>, bool> m_hidden;  // the files read, and whether hidden
};

// What the desktop checks before it takes an entry as an application that
// is installed: that it is one, its TryExec, and where it has an Exec, that
// it can be split and the program it starts. None where it takes it; else
// what is missing: the program, or `kUnsplit` for an Exec that cannot be
// split. An entry without Exec is installed: GIO takes it, and cannot start it.
constexpr const char* kUnsplit = "";
std::optional<std::string> NotInstalled(GKeyFile* file) {
  const char* group = G_KEY_FILE_DESKTOP_GROUP;
  std::string missing = KeyString(file, group, G_KEY_FILE_DESKTOP_KEY_TRY_EXEC);
  if (!missing.empty() && !CanExecuteProgram(missing.c_str())) return missing;
  const std::string exec = KeyString(file, group, G_KEY_FILE_DESKTOP_KEY_EXEC);
  if (exec.empty()) return std::nullopt;
  gchar** split = nullptr;
  if (!g_shell_parse_argv(exec.c_str(), nullptr, &split, nullptr)) return std::string(kUnsplit);
  const std::unique_ptr<gchar*, GStrvFree> words(split);
  if (!CanExecuteProgram(words.get()[0])) return std::string(words.get()[0]);
  return std::nullopt;
}

bool IsApplication(GKeyFile* file) {
  const std::unique_ptr<gchar, GFree> start(g_key_file_get_start_group(file));
  return start && std::strcmp(start.get(), G_KEY_FILE_DESKTOP_GROUP) == 0 &&
         KeyString(file, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_TYPE) ==
             G_KEY_FILE_DESKTOP_TYPE_APPLICATION;
}

wxString LocalName(GKeyFile* file) {
  const std::unique_ptr<gchar, GFree> name(g_key_file_get_locale_string(
      file, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_NAME, nullptr, nullptr));
  return FromGLib(name.get());
}

}  // namespace

wxString MimeTypeOfExtension(const wxString& extension) {
  // By name alone: Setup does not look at the package itself.
  const std::unique_ptr<gchar, GFree> type(
      g_content_type_guess(("." + extension).utf8_str(), nullptr, 0, nullptr));
  if (!type || g_content_type_is_unknown(type.get())) return wxString();
  const std::unique_ptr<gchar, GFree> mimeType(g_content_type_get_mime_type(type.get()));
  return FromGLib(mimeType.get());
}

std::optional<DesktopHandler> FindDesktopHandler(const wxString& mimeType) {
  // The registered handlers walked as GIO walks them for the type's default,
  // with the lookup's own bounds: GIO itself would read every list and entry
  // with a blocking open and in full (a FIFO in a list's place holds it for
  // good; a huge entry costs seconds).
  const Registrations registered(mimeType, true);
  EntryReader reader(kEntriesLimit);
  Ranking ranking;
  for (size_t type = 0; type < registered.TypeCount(); ++type) {
    ranking.ids.clear();
    ranking.ranked.clear();
    registered.Rank(type, ranking);
    for (const std::string& id : ranking.ids) {
      // The first folder whose entry of that id the desktop takes. An entry
      // marked Hidden is one the user deleted: the id is gone, whatever a
      // folder after holds, and the next handler counts.
      for (const std::filesystem::path& path : registered.FilesOf(id)) {
        const EntryRead entry = reader.Read(path);
        if (entry.hidden) break;
        if (!entry.keys || !IsApplication(entry.keys.get()) || NotInstalled(entry.keys.get()))
          continue;
        GKeyFile* file = entry.keys.get();
        const char* group = G_KEY_FILE_DESKTOP_GROUP;
        DesktopHandler handler;
        handler.name = LocalName(file);
        // The Exec value as the key file gives it: its \s \n \t \r \\ undone,
        // its quoting left for the split.
        handler.exec = FromGLib(KeyString(file, group, G_KEY_FILE_DESKTOP_KEY_EXEC).c_str());
        handler.icon = FromGLib(KeyString(file, group, "Icon").c_str());
        handler.workingDirectory = FromGLib(KeyString(file, group, "Path").c_str());
        handler.location = FromFileName(path.c_str());
        return handler;
      }
    }
  }
  return std::nullopt;
}

std::optional<UninstalledHandler> FindUninstalledHandler(const wxString& mimeType) {
  // The ids registered for the type, ranked as the desktop ranks them.
  const Registrations registered(mimeType, false);
  Ranking ranking;
  registered.Rank(0, ranking);
  using Fault = UninstalledHandler::Fault;
  EntryReader reader(kMissingEntriesLimit);
  for (const std::string& id : ranking.ids) {
    if (id.find('/') != std::string::npos) continue;
    const wxString desktopId = wxString::FromUTF8(id);
    const std::vector<std::filesystem::path> files = registered.FilesOf(id);
    if (files.empty()) return UninstalledHandler{Fault::kEntryGone, desktopId, {}, {}, {}};
    // Another id or link to an entry passed over says nothing new.
    const EntryRead entry = reader.Read(files.front());
    if (entry.again) continue;
    if (!entry.keys) return UninstalledHandler{Fault::kEntryGone, desktopId, {}, {}, {}};
    // A hidden entry is one the user deleted: not registered at all.
    if (entry.hidden ||
        KeyString(entry.keys.get(), G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_TYPE) !=
            G_KEY_FILE_DESKTOP_TYPE_APPLICATION)
      continue;
    const std::optional<std::string> missing = NotInstalled(entry.keys.get());
    if (!missing) continue;
    const wxString localName = LocalName(entry.keys.get());
    const wxString name = localName.empty() ? desktopId : localName;
    const wxString location = FromFileName(files.front().c_str());
    if (missing->empty())
      return UninstalledHandler{Fault::kUnusableCommandLine, desktopId, name, {}, location};
    return UninstalledHandler{Fault::kProgramMissing, desktopId, name, FromFileName(missing->c_str()),
                              location};
  }
  return std::nullopt;
}

DesktopFilesRead DesktopFilesReadSoFar() {
  return DesktopFilesRead{g_read.opened, g_read.bytes, g_read.entries, g_read.entryBytes};
}
