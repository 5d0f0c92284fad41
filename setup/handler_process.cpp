#include "setup/handler_process.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <glib.h>
#include <wx/evtloop.h>

#include "setup/desktop_handler.h"
#include "setup/setup_command.h"

namespace {

struct GStrvFree {
  void operator()(gchar** strings) const { g_strfreev(strings); }
};

// Told only from inside the loop's run: GLib dispatches its sources there.
void ChildEnded(GPid pid, gint /*status*/, gpointer loop) {
  g_spawn_close_pid(pid);
  static_cast<wxGUIEventLoop*>(loop)->ScheduleExit();
}

}  // namespace

bool HandlerProcess::Start(const wxArrayString& args, const StartedProgram& program,
                           const wxString& folder) {
  m_error.clear();
  if (args.empty() || program.index >= args.size()) {
    m_error = "there is nothing to start";
    return false;
  }
  const wxCharBuffer folderBytes = ArgumentBytes(folder);
  // The desktop would take a relative folder from wherever it runs: not a
  // place to run an installer in.
  if (!folder.empty() && !g_path_is_absolute(folderBytes.data())) {
    m_error = wxString::Format("its folder \"%s\" is not a full path", folder);
    return false;
  }

  std::vector<wxCharBuffer> buffers;
  buffers.reserve(args.size());
  std::vector<gchar*> argv;
  for (size_t i = program.index; i < args.size(); ++i) {
    buffers.push_back(ArgumentBytes(args[i]));
    argv.push_back(buffers.back().data());
  }
  argv.push_back(nullptr);
  // env NAME=VALUE...: the same assignments on top of this environment.
  std::unique_ptr<gchar*, GStrvFree> environment(g_get_environ());
  for (size_t i = 1; i < program.index; ++i) {
    const wxCharBuffer assignment = ArgumentBytes(args[i]);
    const char* equals = std::strchr(assignment.data(), '=');
    if (equals == nullptr) continue;
    const std::string name(assignment.data(), equals);
    environment.reset(g_environ_setenv(environment.release(), name.c_str(), equals + 1, TRUE));
  }

  GPid pid = 0;
  GError* error = nullptr;
  const GSpawnFlags flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD);
  if (!g_spawn_async(folder.empty() ? nullptr : folderBytes.data(), argv.data(),
                     program.index > 0 ? environment.get() : nullptr, flags, nullptr, nullptr,
                     &pid, &error)) {
    m_error = error != nullptr ? wxString::FromUTF8(error->message) : wxString("it failed to start");
    g_clear_error(&error);
    return false;
  }
  m_pid = pid;
  return true;
}

void HandlerProcess::Wait() {
  if (m_pid == 0) return;
  wxGUIEventLoop loop;
  g_child_watch_add(m_pid, ChildEnded, &loop);
  m_pid = 0;
  // GTK's main loop is GLib's: the watch is told while this loop runs.
  loop.Run();
}
