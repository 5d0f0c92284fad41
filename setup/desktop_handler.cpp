#include "setup/desktop_handler.h"

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <wx/filename.h>

#include "setup/setup_command.h"

namespace {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};
struct GStrvFree {
  void operator()(gchar** strings) const { g_strfreev(strings); }
};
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

// The codes that stand for the file: %f and %u one file or address, %F and %U
// a list of them; a local file may be passed as its path to all four.
bool IsFileCode(wxUniChar code) { return code == 'f' || code == 'F' || code == 'u' || code == 'U'; }
// Deprecated codes, which the rules say to drop.
bool IsDroppedCode(wxUniChar code) { return wxString("dDnNvm").Find(code) != wxNOT_FOUND; }

// Fills in the field codes of one argument of the split Exec value. False for
// a code the rules do not define, or a lone % at the end.
bool ExpandArgument(const wxString& arg, const DesktopHandler& handler, const wxString& file,
                    wxArrayString& out, bool& tookFile) {
  if (arg == "%i") {  // two arguments, or none without an icon
    if (!handler.icon.empty()) {
      out.Add("--icon");
      out.Add(handler.icon);
    }
    return true;
  }
  if (arg.length() == 2 && arg[0] == '%' && IsDroppedCode(arg[1])) return true;
  wxString expanded;
  for (size_t i = 0; i < arg.length(); ++i) {
    if (arg[i] != '%') {
      expanded += arg[i];
      continue;
    }
    if (++i == arg.length()) return false;
    const wxUniChar code = arg[i];
    if (code == '%') {
      expanded += '%';
    } else if (IsFileCode(code)) {
      expanded += file;
      tookFile = true;
    } else if (code == 'c') {
      expanded += handler.name;
    } else if (code == 'k') {
      expanded += handler.location;
    } else if (!IsDroppedCode(code)) {
      return false;
    }
  }
  out.Add(expanded);
  return true;
}

bool CanExecuteBytes(const char* program) {
  const std::unique_ptr<gchar, GFree> found(g_find_program_in_path(program));
  return found != nullptr;
}
bool CanExecute(const wxString& program) { return CanExecuteBytes(ArgumentBytes(program)); }

KeyFile LoadKeyFile(const std::filesystem::path& path) {
  KeyFile file(g_key_file_new());
  if (!g_key_file_load_from_file(file.get(), path.c_str(), G_KEY_FILE_NONE, nullptr)) return nullptr;
  return file;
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

// The entry of a desktop id in the first applications folder that holds it,
// "vendor-name.desktop" also as vendor/name.desktop (the menu rules).
KeyFile LoadDesktopEntry(const std::string& id) {
  for (const std::filesystem::path& folder : ApplicationsFolders()) {
    std::string relative = id;
    for (size_t dash = 0;;) {
      if (KeyFile entry = LoadKeyFile(folder / relative)) return entry;
      dash = relative.find('-', dash);
      if (dash == std::string::npos) break;
      relative[dash++] = '/';
    }
  }
  return nullptr;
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
  const std::unique_ptr<GAppInfo, GObjectUnref> info(
      g_app_info_get_default_for_type(mimeType.utf8_str(), FALSE));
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

wxArrayString DesktopHandlerArguments(const DesktopHandler& handler, const wxString& file) {
  // The Exec quoting (double quotes, with \ before " ` $ \) is the shell's,
  // and GIO splits Exec with this same function when it starts a handler.
  gchar** split = nullptr;
  if (!g_shell_parse_argv(handler.exec.utf8_str(), nullptr, &split, nullptr)) return {};
  const std::unique_ptr<gchar*, GStrvFree> words(split);

  wxArrayString args;
  bool tookFile = false;
  for (gchar** word = words.get(); *word != nullptr; ++word) {
    if (!ExpandArgument(wxString::FromUTF8(*word), handler, file, args, tookFile)) return {};
    // The package is what the program opens, never the program itself.
    if (args.empty() || (word == words.get() && tookFile)) return {};
  }
  if (args.empty() || args[0].empty()) return {};
  // Without a field for it the desktop passes the file last, and so does Setup.
  if (!tookFile) args.Add(file);
  return args;
}

StartedProgram ProgramToStart(const wxArrayString& args) {
  if (args.empty()) return {};
  size_t program = 0;
  if (wxFileName(args[0]).GetFullName() == "env") {
    // env NAME=VALUE... PROGRAM: env starts the program only after the
    // assignments. With options, or a PATH of its own, only env is checked.
    size_t i = 1;
    while (i < args.size() && !args[i].StartsWith("-") && args[i].Find('=') > 0 &&
           !args[i].StartsWith("PATH="))
      ++i;
    if (i < args.size() && !args[i].StartsWith("-") && args[i].Find('=') == wxNOT_FOUND) program = i;
  }
  return {args[program], CanExecute(args[program]), program};
}

std::optional<UninstalledHandler> FindUninstalledHandler(const wxString& mimeType) {
  // The ids registered for the type, ranked as the desktop ranks them; an id
  // a list removes does not count.
  std::vector<std::string> defaults, added, cached;
  std::set<std::string> removed;
  for (const std::filesystem::path& path : MimeAppsLists()) {
    const KeyFile list = LoadKeyFile(path);
    if (!list) continue;
    AddListedIds(list.get(), "Default Applications", mimeType, defaults);
    AddListedIds(list.get(), "Added Associations", mimeType, added);
    std::vector<std::string> gone;
    AddListedIds(list.get(), "Removed Associations", mimeType, gone);
    removed.insert(gone.begin(), gone.end());
  }
  for (const std::filesystem::path& folder : ApplicationsFolders())
    if (const KeyFile cache = LoadKeyFile(folder / "mimeinfo.cache"))
      AddListedIds(cache.get(), "MIME Cache", mimeType, cached);

  for (const std::vector<std::string>* ids : {&defaults, &added, &cached}) {
    for (const std::string& id : *ids) {
      if (removed.count(id) != 0) continue;
      const wxString desktopId = wxString::FromUTF8(id);
      const KeyFile entry = LoadDesktopEntry(id);
      if (!entry) return UninstalledHandler{desktopId, wxString(), wxString()};
      GKeyFile* file = entry.get();
      const char* group = G_KEY_FILE_DESKTOP_GROUP;
      // A hidden entry is one the user deleted: not registered at all.
      if (KeyString(file, group, G_KEY_FILE_DESKTOP_KEY_TYPE) != G_KEY_FILE_DESKTOP_TYPE_APPLICATION ||
          g_key_file_get_boolean(file, group, G_KEY_FILE_DESKTOP_KEY_HIDDEN, nullptr))
        continue;
      // What the desktop checks before it offers an entry: TryExec, then the
      // program that Exec starts.
      std::string missing = KeyString(file, group, G_KEY_FILE_DESKTOP_KEY_TRY_EXEC);
      if (!missing.empty() && CanExecuteBytes(missing.c_str())) missing.clear();
      if (missing.empty()) {
        gchar** split = nullptr;
        const std::string exec = KeyString(file, group, G_KEY_FILE_DESKTOP_KEY_EXEC);
        if (g_shell_parse_argv(exec.c_str(), nullptr, &split, nullptr)) {
          const std::unique_ptr<gchar*, GStrvFree> words(split);
          if (!CanExecuteBytes(words.get()[0])) missing = words.get()[0];
        }
      }
      if (missing.empty()) continue;
      const std::unique_ptr<gchar, GFree> name(
          g_key_file_get_locale_string(file, group, G_KEY_FILE_DESKTOP_KEY_NAME, nullptr, nullptr));
      return UninstalledHandler{desktopId, name ? FromGLib(name.get()) : desktopId,
                                FromFileName(missing.c_str())};
    }
  }
  return std::nullopt;
}
