#include "setup/desktop_handler.h"

#include <memory>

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

wxString FromGLib(const char* text) { return text != nullptr ? wxString::FromUTF8(text) : wxString(); }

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

bool CanExecute(const wxString& program) {
  const std::unique_ptr<gchar, GFree> found(g_find_program_in_path(ArgumentBytes(program)));
  return found != nullptr;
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
  if (const char* file = g_desktop_app_info_get_filename(entry)) {
    handler.location = wxString(file, *wxConvFileName);
    if (handler.location.empty()) handler.location = FromGLib(file);
  }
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
  // Without a field for it the handler would start without the package.
  if (!tookFile || args[0].empty()) return {};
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
  return {args[program], CanExecute(args[program])};
}
