#include "setup/handler_process.h"

#include <elf.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <glib.h>
#include <wx/evtloop.h>

#include "setup/desktop_exec.h"
#include "setup/glib_memory.h"
#include "setup/regular_file.h"
#include "setup/setup_command.h"

namespace {

bool ReadAt(int fd, void* buffer, size_t size, off_t offset) {
  return pread(fd, buffer, size, offset) == static_cast<ssize_t>(size);
}

// An ELF program's loader (its PT_INTERP), or empty.
template <typename Header, typename ProgramHeader>
std::string ElfInterpreter(int fd) {
  Header header;
  if (!ReadAt(fd, &header, sizeof header, 0) || header.e_phentsize != sizeof(ProgramHeader)) return {};
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    ProgramHeader segment;
    if (!ReadAt(fd, &segment, sizeof segment, static_cast<off_t>(header.e_phoff + i * sizeof segment)))
      return {};
    if (segment.p_type != PT_INTERP) continue;
    if (segment.p_filesz == 0 || segment.p_filesz > PATH_MAX) return {};
    std::string name(segment.p_filesz, '\0');
    if (!ReadAt(fd, name.data(), name.size(), static_cast<off_t>(segment.p_offset))) return {};
    return name.c_str();  // up to its terminating zero
  }
  return {};
}

// What exec loads to run the program: the interpreter of its #! line, read as
// the kernel reads it, or an ELF program's loader. Empty when it names none
// or cannot be read.
std::string ProgramInterpreter(const char* path) {
  const RegularFile file(path);
  if (!file.IsOpen()) return {};
  char head[256];
  const ssize_t size = pread(file.Descriptor(), head, sizeof head, 0);
  if (size >= 2 && head[0] == '#' && head[1] == '!') {
    const std::string line(head + 2, static_cast<size_t>(size) - 2);
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) return {};
    return line.substr(start, line.find_first_of(std::string(" \t\n\0", 4), start) - start);
  }
  if (size < EI_NIDENT || std::memcmp(head, ELFMAG, SELFMAG) != 0) return {};
  const unsigned char ownOrder = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
  if (static_cast<unsigned char>(head[EI_DATA]) != ownOrder) return {};
  if (head[EI_CLASS] == ELFCLASS64) return ElfInterpreter<Elf64_Ehdr, Elf64_Phdr>(file.Descriptor());
  if (head[EI_CLASS] == ELFCLASS32) return ElfInterpreter<Elf32_Ehdr, Elf32_Phdr>(file.Descriptor());
  return {};
}

// Why a program that exists cannot be found by exec: the interpreter it
// names is missing. Empty when that is not the reason.
wxString MissingInterpreter(const char* program, const char* folder) {
  const std::unique_ptr<gchar, GFree> path(g_find_program_in_path(program));
  if (!path) return wxString();
  const std::string interpreter = ProgramInterpreter(path.get());
  if (interpreter.empty()) return wxString();
  // A relative one is taken from the folder the program runs in.
  const std::unique_ptr<gchar, GFree> resolved(
      g_path_is_absolute(interpreter.c_str()) || folder == nullptr
          ? g_strdup(interpreter.c_str())
          : g_build_filename(folder, interpreter.c_str(), nullptr));
  if (g_file_test(resolved.get(), G_FILE_TEST_EXISTS)) return wxString();
  wxString name(interpreter.c_str(), *wxConvFileName);
  if (name.empty()) name = wxString::FromUTF8(interpreter.c_str());
  return wxString::Format("its interpreter \"%s\" cannot be found", name);
}

// GLib's reasons quote names with the language's marks (“ ” in English);
// Setup's own text around them has plain ones, and a message keeps to one kind.
wxString WithPlainQuotes(wxString text) {
  for (const wchar_t mark : {L'\u201C', L'\u201D', L'\u201E', L'\u201F', L'\u00AB', L'\u00BB'})
    text.Replace(wxString(mark), "\"");
  return text;
}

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
    if (g_error_matches(error, G_SPAWN_ERROR, G_SPAWN_ERROR_NOENT))
      m_error = MissingInterpreter(argv[0], folder.empty() ? nullptr : folderBytes.data());
    if (m_error.empty()) {
      m_error = error != nullptr ? WithPlainQuotes(wxString::FromUTF8(error->message))
                                 : wxString("it failed to start");
    }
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
