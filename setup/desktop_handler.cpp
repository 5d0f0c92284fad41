#include "setup/desktop_handler.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <gio/gdesktopappinfo.h>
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

// What one lookup may read of the desktop's files: each file up to its own
// bound, and all files of a kind together up to another, so that ids by the
// thousand, or many links to one huge file, cost no more than a few.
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
// The entries one lookup may read in all: twice one entry's bound, so that a
// lookup of many ids costs at most about twice one of one id. The desktop
// has found no opener when this lookup runs, so it reads few entries: those
// that are hidden or no application, then one not installed.
constexpr off_t kEntriesLimit = 2 * kEntryLimit;

// A regular file within the budget.
KeyFile LoadKeyFile(const RegularFile& file, ReadBudget& budget) {
  if (!file.IsOpen() || !budget.Take(file.Size())) return nullptr;
  std::string text(static_cast<size_t>(file.Size()), '\0');
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = read(file.Descriptor(), text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  KeyFile keys(g_key_file_new());
  if (!g_key_file_load_from_data(keys.get(), text.data(), done, G_KEY_FILE_NONE, nullptr)) return nullptr;
  return keys;
}

KeyFile LoadKeyFile(const std::filesystem::path& path, ReadBudget& budget) {
  const RegularFile file(path.c_str());
  return LoadKeyFile(file, budget);
}

std::string KeyString(GKeyFile* file, const char* group, const char* key) {
  const std::unique_ptr<gchar, GFree> value(g_key_file_get_string(file, group, key, nullptr));
  return value ? value.get() : "";
}

// The desktop ids a group of a key file lists for the type, in their order.
void AddListedIds(GKeyFile* file, const char* group, const wxString& type,
                  std::vector<std::string>& ids) {
  const std::unique_ptr<gchar*, GStrvFree> list(
      g_key_file_get_string_list(file, group, type.utf8_str(), nullptr, nullptr));
  for (gchar** id = list.get(); id != nullptr && *id != nullptr; ++id)
    if (**id != '\0') ids.emplace_back(*id);
}

// The applications folders, the user's own first, as the desktop ranks them.
std::vector<std::filesystem::path> ApplicationsFolders() {
  std::vector<std::filesystem::path> folders{std::filesystem::path(g_get_user_data_dir()) / "applications"};
  for (const gchar* const* dir = g_get_system_data_dirs(); *dir != nullptr; ++dir)
    folders.push_back(std::filesystem::path(*dir) / "applications");
  return folders;
}

// Every mimeapps.list, in the order the desktop reads them: the user's and the
// system's configuration, then the applications folders; in each folder the
// current desktop's own list before the common one.
std::vector<std::filesystem::path> MimeAppsLists() {
  std::vector<std::filesystem::path> folders{g_get_user_config_dir()};
  for (const gchar* const* dir = g_get_system_config_dirs(); *dir != nullptr; ++dir)
    folders.emplace_back(*dir);
  for (const std::filesystem::path& folder : ApplicationsFolders()) folders.push_back(folder);
  std::vector<std::string> desktops;
  if (const char* current = g_getenv("XDG_CURRENT_DESKTOP")) {
    const std::unique_ptr<gchar*, GStrvFree> names(g_strsplit(current, ":", 0));
    for (gchar** name = names.get(); *name != nullptr; ++name) {
      const std::unique_ptr<gchar, GFree> lower(g_ascii_strdown(*name, -1));
      if (*lower != '\0') desktops.push_back(lower.get() + std::string("-mimeapps.list"));
    }
  }
  desktops.push_back("mimeapps.list");
  std::vector<std::filesystem::path> lists;
  for (const std::filesystem::path& folder : folders)
    for (const std::string& name : desktops) lists.push_back(folder / name);
  return lists;
}

// How many files and folders of one applications folder are looked at: a
// flood of them, or a folder of links that loops, must not hold Setup up.
constexpr size_t kEntryCountLimit = 20000;

// The entries of the applications folders by desktop id, as the desktop names
// them: the file's path below its folder with '-' for '/'
// (vendor/name.desktop is "vendor-name.desktop"); the first folder that holds
// an id has it. The desktop takes a registered id only when it names one of
// these, and never makes a path of it, so no id reaches a file elsewhere.
std::unordered_map<std::string, std::filesystem::path> DesktopEntries() {
  namespace fs = std::filesystem;
  std::unordered_map<std::string, fs::path> entries;
  for (const fs::path& top : ApplicationsFolders()) {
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
        if (it->is_directory(kind))
          folders.emplace_back(it->path(), prefix + name + "-");
        else if (name.size() > 8 && name.compare(name.size() - 8, 8, ".desktop") == 0)
          entries.emplace(prefix + name, it->path());
      }
    }
  }
  return entries;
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
  std::unique_ptr<GAppInfo, GObjectUnref> info(
      g_app_info_get_default_for_type(mimeType.utf8_str(), FALSE));
  const auto hidden = [](gpointer app) {
    return G_IS_DESKTOP_APP_INFO(app) && g_desktop_app_info_get_is_hidden(G_DESKTOP_APP_INFO(app));
  };
  if (info && hidden(info.get())) {
    // The default the user deleted: the first of the type's other handlers,
    // as GIO lists them (its list leaves Hidden entries out).
    info.reset();
    GList* all = g_app_info_get_all_for_type(mimeType.utf8_str());
    for (GList* app = all; app != nullptr && !info; app = app->next)
      if (!hidden(app->data)) info.reset(G_APP_INFO(g_object_ref(app->data)));
    g_list_free_full(all, g_object_unref);
  }
  if (!info || !G_IS_DESKTOP_APP_INFO(info.get())) return std::nullopt;
  GDesktopAppInfo* entry = G_DESKTOP_APP_INFO(info.get());
  // The Exec value as the key file gives it: its \s \n \t \r \\ undone, its
  // quoting left for the split.
  const char* exec = g_app_info_get_commandline(info.get());
  if (exec == nullptr) return std::nullopt;

  DesktopHandler handler;
  handler.name = FromGLib(g_app_info_get_name(info.get()));
  handler.exec = FromGLib(exec);
  const std::unique_ptr<gchar, GFree> icon(g_desktop_app_info_get_string(entry, "Icon"));
  handler.icon = FromGLib(icon.get());
  const std::unique_ptr<gchar, GFree> path(g_desktop_app_info_get_string(entry, "Path"));
  handler.workingDirectory = FromGLib(path.get());
  if (const char* file = g_desktop_app_info_get_filename(entry)) handler.location = FromFileName(file);
  return handler;
}

std::optional<UninstalledHandler> FindUninstalledHandler(const wxString& mimeType) {
  // The ids registered for the type, ranked as the desktop ranks them; an id
  // a list removes does not count.
  std::vector<std::string> defaults, added, cached;
  std::set<std::string> removed;
  ReadBudget lists(kListLimit, kListLimit);
  for (const std::filesystem::path& path : MimeAppsLists()) {
    const KeyFile list = LoadKeyFile(path, lists);
    if (!list) continue;
    AddListedIds(list.get(), "Default Applications", mimeType, defaults);
    AddListedIds(list.get(), "Added Associations", mimeType, added);
    std::vector<std::string> gone;
    AddListedIds(list.get(), "Removed Associations", mimeType, gone);
    removed.insert(gone.begin(), gone.end());
  }
  for (const std::filesystem::path& folder : ApplicationsFolders())
    if (const KeyFile cache = LoadKeyFile(folder / "mimeinfo.cache", lists))
      AddListedIds(cache.get(), "MIME Cache", mimeType, cached);

  using Fault = UninstalledHandler::Fault;
  const std::unordered_map<std::string, std::filesystem::path> entries = DesktopEntries();
  std::set<std::string> seen;  // an id listed again says nothing new
  // The entries passed over, by file: another id or link to one of them says
  // nothing new either.
  std::set<std::pair<dev_t, ino_t>> passed;
  ReadBudget entryBudget(kEntryLimit, kEntriesLimit);
  for (const std::vector<std::string>* ids : {&defaults, &added, &cached}) {
    for (const std::string& id : *ids) {
      // A path is no desktop id: the desktop takes none.
      if (id.find('/') != std::string::npos || removed.count(id) != 0 || !seen.insert(id).second)
        continue;
      const wxString desktopId = wxString::FromUTF8(id);
      const auto found = entries.find(id);
      if (found == entries.end()) return UninstalledHandler{Fault::kEntryGone, desktopId, {}, {}, {}};
      const RegularFile entryFile(found->second.c_str());
      if (entryFile.IsOpen() && !passed.emplace(entryFile.Device(), entryFile.Inode()).second) continue;
      const KeyFile entry = LoadKeyFile(entryFile, entryBudget);
      if (!entry) return UninstalledHandler{Fault::kEntryGone, desktopId, {}, {}, {}};
      GKeyFile* file = entry.get();
      const char* group = G_KEY_FILE_DESKTOP_GROUP;
      // A hidden entry is one the user deleted: not registered at all.
      if (KeyString(file, group, G_KEY_FILE_DESKTOP_KEY_TYPE) != G_KEY_FILE_DESKTOP_TYPE_APPLICATION ||
          g_key_file_get_boolean(file, group, G_KEY_FILE_DESKTOP_KEY_HIDDEN, nullptr))
        continue;
      const std::unique_ptr<gchar, GFree> localName(
          g_key_file_get_locale_string(file, group, G_KEY_FILE_DESKTOP_KEY_NAME, nullptr, nullptr));
      const wxString name = localName ? FromGLib(localName.get()) : desktopId;
      const wxString location = FromFileName(found->second.c_str());
      // What the desktop checks before it offers an entry: TryExec, then
      // that Exec can be split, then the program that Exec starts.
      std::string missing = KeyString(file, group, G_KEY_FILE_DESKTOP_KEY_TRY_EXEC);
      if (!missing.empty() && CanExecuteProgram(missing.c_str())) missing.clear();
      if (missing.empty()) {
        gchar** split = nullptr;
        const std::string exec = KeyString(file, group, G_KEY_FILE_DESKTOP_KEY_EXEC);
        if (!g_shell_parse_argv(exec.c_str(), nullptr, &split, nullptr))
          return UninstalledHandler{Fault::kUnusableCommandLine, desktopId, name, {}, location};
        const std::unique_ptr<gchar*, GStrvFree> words(split);
        if (!CanExecuteProgram(words.get()[0])) missing = words.get()[0];
      }
      if (missing.empty()) continue;
      return UninstalledHandler{Fault::kProgramMissing, desktopId, name, FromFileName(missing.c_str()),
                                location};
    }
  }
  return std::nullopt;
}
