// Who opens a MIME type on the desktop that the environment's XDG folders
// make, asked in a process of its own: GLib reads those folders once per
// process. "gio TYPE": GIO's own answer, the default that
// g_app_info_get_default_for_type gives (as a file manager opens a file),
// printed as its desktop id and its file. "setup TYPE": the file of the
// handler that Setup's lookup finds. An empty line where there is none.
// "both TYPE": Setup's line, then GIO's; Setup reads the desktop's files
// itself and asks GIO nothing of them, so that neither answer depends on
// the other, and a case costs one process.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <wx/init.h>

#include "setup/desktop_handler.h"
#include "setup/glib_memory.h"

namespace {

void PrintGio(const char* type) {
  const std::unique_ptr<GAppInfo, GObjectUnref> info(g_app_info_get_default_for_type(type, FALSE));
  const char* file = info && G_IS_DESKTOP_APP_INFO(info.get())
                         ? g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(info.get()))
                         : nullptr;
  if (info) std::printf("%s\t%s", g_app_info_get_id(info.get()), file != nullptr ? file : "");
  std::printf("\n");
}

void PrintSetup(const char* type) {
  const wxInitializer wx;
  const std::optional<DesktopHandler> handler = FindDesktopHandler(wxString::FromUTF8(type));
  if (handler) std::printf("%s", handler->location.utf8_string().c_str());
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string who = argc == 3 ? argv[1] : "";
  if (who != "gio" && who != "setup" && who != "both") {
    std::fprintf(stderr, "usage: %s gio|setup|both MIME-TYPE\n", argv[0]);
    return 2;
  }
  if (who != "gio") PrintSetup(argv[2]);
  if (who != "setup") PrintGio(argv[2]);
  return 0;
}
