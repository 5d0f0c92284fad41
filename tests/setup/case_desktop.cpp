/*
 * Sets up a throwaway desktop for each test case and asks a separate probe program which handler
 * opens a MIME type there. CaseDesktop owns a scratch folder with the XDG folders and removes it
 * when destroyed. Ask starts the probe with an environment whose XDG variables point into that
 * folder, and reads back exactly the lines it expects. MIME databases are kept apart from the
 * cases: the process-wide g_mimeDatabases builds each one by name with update-mime-database, keeps
 * it for reuse, and deletes them all when the process exits.
 */
#include "tests/setup/case_desktop.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <glib.h>

namespace fs = std::filesystem;

namespace setup_test {
namespace {

// mkdtemp replaces the trailing XXXXXX in place and creates the folder, so the returned pattern is
// the folder's real path; if it fails, this throws instead of returning a path that was never
// made.
fs::path ScratchFolder(const char* name) {
  std::string pattern = (fs::temp_directory_path() / name).string() + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
  return pattern;
}

// A file of its own: a link in its place, or another name of its file, is
// left as it was.
void WriteFile(const fs::path& path, const std::string& text) {
  // Missing parent folders are created first, so relative paths such as "mime/packages/x.xml" can
  // be written into an empty root.
  fs::create_directories(path.parent_path());
  std::error_code ec;
  fs::remove(path, ec);
  std::ofstream(path, std::ios::binary) << text;
}

// The MIME databases made for the process, removed as it ends.
class MimeDatabases {
 public:
  // m_root stays empty until the first Get, so a process that never made a database has nothing to
  // remove; removal errors are ignored.
  ~MimeDatabases() {
    std::error_code ec;
    if (!m_root.empty()) fs::remove_all(m_root, ec);
  }
  // Looks up and builds under one mutex, keyed by name alone: a later call with the same name
  // returns the first path even if mimeTypes differ. A build that throws stores nothing, so the
  // next call for that name tries again.
  fs::path Get(const std::string& name, const std::string& mimeTypes) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (const auto made = m_made.find(name); made != m_made.end()) return made->second;
    if (m_root.empty()) m_root = ScratchFolder("kemrith-mime");
    // The layout is root/name/mime, and the package goes in its packages folder, which is where
    // update-mime-database reads its sources.
    const fs::path mime = m_root / name / "mime";
    WriteFile(mime / "packages" / "kemrith-case.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n" +
                  mimeTypes + "</mime-info>\n");
    const std::string folder = mime.string();
    gchar* argv[] = {const_cast<gchar*>("update-mime-database"), const_cast<gchar*>(folder.c_str()),
                     nullptr};
    gint status = 0;
    // update-mime-database is found on PATH and its output is discarded; a failed spawn and a
    // non-zero exit both throw.
    if (!g_spawn_sync(nullptr, argv, nullptr,
                      static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                                               G_SPAWN_STDERR_TO_DEV_NULL),
                      nullptr, nullptr, nullptr, nullptr, &status, nullptr) ||
        !g_spawn_check_wait_status(status, nullptr))
      throw std::runtime_error("update-mime-database failed (shared-mime-info)");
    return m_made.emplace(name, mime).first->second;
  }

 private:
  std::mutex m_mutex;
  fs::path m_root;
  std::map<std::string, fs::path> m_made;
};

// Static storage, so its destructor removes every database when the process ends.
MimeDatabases g_mimeDatabases;

}  // namespace

// Creates the seven short-named folders. mime-system/mime links to the system's /usr/share/mime,
// so that data dir offers only the MIME database.
CaseDesktop::CaseDesktop() : m_root(ScratchFolder("kemrith-case")) {
  for (const char* folder : {"cfg", "etc", "etc2", "data", "sys", "sys2", "mime-system"})
    fs::create_directories(m_root / folder);
  fs::create_symlink("/usr/share/mime", m_root / "mime-system" / "mime");
}

CaseDesktop::~CaseDesktop() {
  std::error_code ec;
  fs::remove_all(m_root, ec);
}

void CaseDesktop::Write(const std::string& relative, const std::string& text) const {
  WriteFile(m_root / relative, text);
}

// Whatever data/mime was before, a link or a folder, is removed first, because create_symlink
// fails if the name already exists.
void CaseDesktop::UseMimeDatabase(const fs::path& database) const {
  std::error_code ec;
  fs::remove_all(m_root / "data" / "mime", ec);
  fs::create_symlink(database, m_root / "data" / "mime");
}

namespace {

// Splits at the first tab: "a.desktop\t/x/a.desktop" gives id "a.desktop" and file "/x/a.desktop".
// Any later tabs stay in file, and a line with no tab gives both fields empty.
CaseDesktop::Answer GioAnswer(const std::string& line) {
  const size_t tab = line.find('\t');
  if (tab == std::string::npos) return {};
  return {line.substr(0, tab), line.substr(tab + 1)};
}

}  // namespace

CaseDesktop::Answer CaseDesktop::AskGio(const std::string& type) const {
  // Ask has already checked that "gio" produced exactly one line, so [0] exists.
  return GioAnswer(Ask("gio", type)[0]);
}

std::string CaseDesktop::AskSetup(const std::string& type) const { return Ask("setup", type)[0]; }

std::pair<std::string, CaseDesktop::Answer> CaseDesktop::AskBoth(const std::string& type) const {
  const std::vector<std::string> lines = Ask("both", type);
  // With "both" the probe prints Setup's line first and GIO's second.
  return {lines[0], GioAnswer(lines[1])};
}

std::vector<std::string> CaseDesktop::Ask(const char* who, const std::string& type) const {
  // This process's environment, with the case's folders for the desktop's.
  std::unique_ptr<gchar*, decltype(&g_strfreev)> env(g_get_environ(), &g_strfreev);
  const auto set = [&](const char* name, const fs::path& value) {
    env.reset(g_environ_setenv(env.release(), name, value.c_str(), TRUE));
  };
  set("HOME", m_root);
  set("XDG_CONFIG_HOME", m_root / "cfg");
  set("XDG_CONFIG_DIRS", (m_root / "etc").string() + ":" + (m_root / "etc2").string());
  set("XDG_DATA_HOME", m_root / "data");
  set("XDG_DATA_DIRS", (m_root / "sys").string() + ":" + (m_root / "sys2").string() + ":" +
                           (m_root / "mime-system").string());
  // The variable is removed first, so without m_currentDesktop the probe sees no
  // XDG_CURRENT_DESKTOP at all rather than this process's value.
  env.reset(g_environ_unsetenv(env.release(), "XDG_CURRENT_DESKTOP"));
  if (m_currentDesktop) set("XDG_CURRENT_DESKTOP", *m_currentDesktop);
  // GIO warns of lists it leaves out, as the desktop's own programs do.
  env.reset(g_environ_unsetenv(env.release(), "G_DEBUG"));

  gchar* argv[] = {const_cast<gchar*>(KEMRITH_OPENER_PROBE), const_cast<gchar*>(who),
                   const_cast<gchar*>(type.c_str()), nullptr};
  gchar* out = nullptr;
  gint status = 0;
  // Without a folder or descriptors to close, GLib spawns without a fork of
  // this large process.
  const GSpawnFlags flags =
      static_cast<GSpawnFlags>(G_SPAWN_STDERR_TO_DEV_NULL | G_SPAWN_LEAVE_DESCRIPTORS_OPEN);
  // Only a failure to start throws. The exit status is not checked, so a probe that exits non-zero
  // but printed the right lines still counts as an answer.
  if (!g_spawn_sync(nullptr, argv, env.get(), flags, nullptr, nullptr, &out, nullptr, &status,
                    nullptr))
    throw std::runtime_error("the opener probe did not start");
  // Frees the captured output when the function returns, including when it returns by the throw
  // below.
  const std::unique_ptr<gchar, decltype(&g_free)> owned(out, &g_free);
  // Its lines, whatever its end: a sanitizer's leak report may follow them.
  std::vector<std::string> lines;
  const std::string text(out);
  // Only newline-terminated lines are taken; any text after the last newline is dropped.
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  // "both" must give exactly two lines and any other who exactly one; fewer or more throws.
  if (lines.size() != (std::string(who) == "both" ? 2u : 1u))
    throw std::runtime_error(std::string("the opener probe gave no answer: ") + who);
  return lines;
}

// All callers share the one cache, so the same name gives the same folder across test cases.
fs::path MimeDatabase(const std::string& name, const std::string& mimeTypes) {
  return g_mimeDatabases.Get(name, mimeTypes);
}

std::string Normal(const std::string& path) {
  // An empty path is returned as is; otherwise dots are resolved lexically, for example
  // "/a/./b/../c" becomes "/a/c", without touching the disk.
  return path.empty() ? path : fs::path(path).lexically_normal().string();
}

}  // namespace setup_test
