#pragma once
// The test process's own desktop: XDG folders under a scratch root, so that
// what this machine has registered plays no part, holding the file-type
// openers the tests run. GLib reads the XDG folders once per process, and the
// toolkit's start may be the first to ask, so the environment is set and the
// files are written before main and stay until the process ends.
//
// Registered (types in the user's MIME database, openers in the applications
// cache and mimeapps.list, as update-mime-database and a desktop write them;
// a system's applications folder of the scratch root's before the system's
// own):
//   .msi        a Wine-like opener: env WINEPREFIX=<winePrefix> <installer> ... %f,
//               run in <handlerFolder>
//   .nofile     an opener whose Exec has no field code for the file
//   .gone       a Wine-like opener whose program (after env) does not exist
//   .broken     a Wine-like opener whose program (after env) is a script whose
//               interpreter does not exist: it exists, but cannot be executed
//   .brokendirect  the same script started without env
//   .nofolder, .relativefolder, .filefolder
//               openers whose Path does not exist, is relative, names a file
//   .badexec    an opener whose Exec has a field code the rules do not define
//   .tryexec    an opener whose TryExec does not exist (the desktop drops it)
//   .noprogram  an opener whose Exec's program does not exist (dropped too),
//               mimeapps.list's default rather than the cache's
//   .noentry    a type whose registered desktop entry does not exist
//   .nohandler  a type without an opener
//   .chosen     two openers; mimeapps.list makes the second the default
//   .envfile, .envalone, .envbare, .envassign, .envoption, .envchdir
//               openers that start env with the file where env takes its
//               program: env A=B %f, env %f, env, env A=B (the file appended),
//               env -i %f, /usr/bin/env -C <root> %f
//   .envdash, .envignoredash, .envdashassign, .envunsetdash
//               the same after "--" and a lone "-" (env's -i): env -- - %f,
//               env -i -- - %f, /usr/bin/env -- - A=B %f, env -u X -- - %f
//   .envenv, .envdashenv, .envignoreenv, .envchdirenv, .envrelative, .envlink
//               openers whose env starts env again, or whose program is env by
//               another way to it: env env %f, env -- env -- %f, env -i env %f,
//               env -C /usr/bin ./env %f, a path to /usr/bin/env relative to
//               the entry's Path, and <linkToEnv> %f
//   .wrapper    an opener whose program is a wrapper of the user's named env
//               (the fake installer under another name): <wrapperEnv> A=B
//               <installer> %f
//   .hidden     mimeapps.list's default is an entry marked Hidden, the only
//               one registered; .hiddennext: the applications cache also
//               lists "Chosen"
//   .deleted    the system's mimeapps.list makes an entry the default for the
//               type and for the type it is a kind of; the user's copy of it is
//               marked Hidden, the system's applications folder's is installed
//   .noexec     mimeapps.list's defaults are an entry without Exec, then "Chosen"
//   .longname   an opener with a 60,000-character Name that is not installed
//   .brokenquote  an opener whose Exec has broken quoting (GIO drops it)
//   .brokenloader an opener whose program is an ELF program whose loader
//               does not exist (when /bin/true could be copied so)
//   .outside, .absolute, .fifo
//               mimeapps.list names entries outside the applications folders:
//               ../outside.desktop, <root>/outside.desktop, <root>/outside-fifo.desktop
//               (a FIFO); .dashed: ..-outside.desktop, a plain id of no entry
//   .fifoentry  the applications cache registers an entry that is a FIFO
//   .hugeone, .hugetwenty  types for TwentyIds below
//   .flood      mimeapps.list lists a 400-dash id 5,000 times (4 MB), of an
//               entry 400 folders deep that is no application
//
// The theme folder holds two dark themes, Adwaita-dark and KemrithNight; with
// KEMRITH_TEST_PREFER_DARK=1 GTK's settings file asks for the dark variant.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>

#include "setup/desktop_handler.h"

namespace setup_test {

struct ScratchDesktop {
  std::filesystem::path root;
  std::filesystem::path dataHome;     // XDG_DATA_HOME
  std::filesystem::path configHome;   // XDG_CONFIG_HOME
  std::filesystem::path installer;    // the fake installer; capitals and blanks in its path
  std::filesystem::path winePrefix;   // what the .msi opener sets WINEPREFIX to
  std::filesystem::path handlerFolder;  // the .msi opener's Path
  std::filesystem::path goneProgram;  // the .gone opener's missing program
  std::filesystem::path brokenProgram;  // the .broken openers' script
  std::filesystem::path missingFolder;  // the .nofolder opener's Path
  std::filesystem::path wrapperEnv;   // the .wrapper opener's program, named env
  std::filesystem::path linkToEnv;    // a link of the user's to /usr/bin/env, named otherwise
  std::filesystem::path brokenLoaderProgram;  // the .brokenloader opener's program;
                                              // empty when it could not be made
  std::string missingLoader;          // the loader it names
  std::filesystem::path outsideFifo;  // the .fifo opener's entry
  std::filesystem::path fifoEntry;    // the .fifoentry opener's entry, a FIFO in the applications folder
  std::string floodId;                // the id the .flood list repeats
  std::filesystem::path record;       // the fake installer's WINEPREFIX, folder and arguments,
                                      // NUL-separated
  std::filesystem::path release;      // the fake installer ends once this exists
  // The .msi opener's Exec value (key-file escapes undone) and the words it
  // passes before the package.
  std::string msiExec;
  std::string msiTitleWord;  // a word with quotes, $, \ and % in the Exec value
};

const ScratchDesktop& Desktop();

// Twenty ids in a list of the applications folder (kemrith-many-*), for
// types .hugeone and .hugetwenty (one and twenty links to one hidden entry
// just within 16 MiB), .ownone and .owntwenty (one and twenty hidden
// entries of 60 KiB of their own), and .ownnext (the twenty, then "Chosen").
// Made for as long as it lives.
class TwentyIds {
 public:
  TwentyIds();
  ~TwentyIds();
  TwentyIds(const TwentyIds&) = delete;
  TwentyIds& operator=(const TwentyIds&) = delete;
};

// A FIFO in the place of a file of the desktop's, for as long as it lives;
// the file is put back afterwards.
class FifoInPlaceOf {
 public:
  explicit FifoInPlaceOf(std::filesystem::path file);
  ~FifoInPlaceOf();
  FifoInPlaceOf(const FifoInPlaceOf&) = delete;
  FifoInPlaceOf& operator=(const FifoInPlaceOf&) = delete;
  const std::filesystem::path& path() const { return m_file; }

 private:
  std::filesystem::path m_file, m_aside;
};

// Runs `lookup` on a thread of its own. Should it still wait after `limit`,
// a writer opens the FIFO and goes, over and over, until it ends (a blocking
// read of the FIFO ends with each): `waited` tells, and the test fails
// rather than hangs.
template <typename Lookup>
auto WithoutWaitingOn(const std::filesystem::path& fifo, std::chrono::milliseconds limit, bool& waited,
                      Lookup lookup);

// What `work` (lookups of the desktop's opener) reads of the desktop's files.
template <typename Work>
DesktopFilesRead FilesReadBy(Work work) {
  const DesktopFilesRead before = DesktopFilesReadSoFar();
  work();
  const DesktopFilesRead after = DesktopFilesReadSoFar();
  return {after.opened - before.opened, after.bytes - before.bytes, after.entries - before.entries,
          after.entryBytes - before.entryBytes};
}

template <typename Lookup>
auto WithoutWaitingOn(const std::filesystem::path& fifo, std::chrono::milliseconds limit, bool& waited,
                      Lookup lookup) {
  auto done = std::async(std::launch::async, lookup);
  waited = done.wait_for(limit) != std::future_status::ready;
  while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
  }
  return done.get();
}

}  // namespace setup_test
