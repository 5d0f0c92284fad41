/*
 * Builds a throwaway XDG desktop in a fresh temporary folder and points the process's XDG
 * variables at it, so that GLib, GTK and Setup's own lookup all read test entries, MIME types and
 * mimeapps.list defaults instead of the user's. The single global ScratchDesktopOwner does all of
 * this during static initialization, before any test runs, and removes the whole folder on exit.
 * Desktop() hands tests the paths it made. TwentyIds and FifoInPlaceOf are scoped helpers that
 * change the desktop for one test and undo the change in their destructors.
 */
#include "tests/setup/scratch_desktop.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "tests/support/wait_limit.h"

namespace fs = std::filesystem;

namespace setup_test {
namespace {

// Creates every missing parent folder first, so callers can name files many levels deep; an
// existing file is replaced, as the stream opens in truncating mode.
void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A copy of /bin/true whose loader (its ELF interpreter) is a path that does
// not exist: exec says of it "no such file" although it is there.
void MakeBrokenLoaderProgram(ScratchDesktop& d) {
  // The whole binary is held as one string so that the interpreter path inside it can be found and
  // overwritten in place.
  std::ifstream in("/bin/true", std::ios::binary);
  std::string program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t loader = program.find("/ld-linux");
  // The interpreter string starts just after the NUL that precedes "/ld-linux"; when that name is
  // absent, start stays npos and the function returns below.
  const size_t start = loader == std::string::npos ? loader : program.rfind('\0', loader);
  // Only an interpreter path beginning with "/lib" is replaced; otherwise no broken-loader program
  // is made and both of its fields keep the values they had.
  if (start == std::string::npos || program.compare(start + 1, 4, "/lib") != 0) return;
  const size_t length = program.find('\0', start + 1) - (start + 1);
  // The new path must have exactly the old length. For a 27-character interpreter, the 19
  // characters of "/kemrith-no-loader/" are kept and 8 'x' are added; for a 10-character one, the
  // prefix is cut to "/kemrith-n".
  d.missingLoader = std::string("/kemrith-no-loader/").substr(0, length);
  d.missingLoader.resize(length, 'x');
  // Replacing in place with an equal length keeps the file's size and every offset in the ELF
  // headers unchanged, so only the loader lookup fails.
  program.replace(start + 1, length, d.missingLoader);
  d.brokenLoaderProgram = d.root / "Program Files" / "Broken Loader" / "wine";
  WriteFile(d.brokenLoaderProgram, program);
  // Read, write and execute for the owner alone, which is enough for exec to try the file.
  fs::permissions(d.brokenLoaderProgram, fs::perms::owner_all);
}

// "../" as many times as it takes from the folder to the root.
std::string RelativeToRoot(const fs::path& folder) {
  // Counts the folder's names below the root: for "/tmp/x/Home Of Alice", relative_path gives
  // three names and the result is "../../../".
  std::string up;
  for (const fs::path& name : folder.relative_path()) {
    // A trailing separator yields an empty last name, which must not add another "../".
    if (!name.empty()) up += "../";
  }
  return up;
}

struct Opener {
  const char* extension;
  const char* mimeType;
  const char* desktopIds;  // for the applications cache, ';'-terminated; empty: none
  const char* kindOf = nullptr;  // the type it is a kind of
};

class ScratchDesktopOwner {
 public:
  ScratchDesktopOwner() {
    // mkdtemp rewrites the six X's in place, which std::string::data permits, and creates the
    // folder with owner-only access.
    std::string pattern = (fs::temp_directory_path() / "kemrith-setup-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
    ScratchDesktop& d = m_desktop;
    d.root = pattern;
    d.dataHome = d.root / "data-home";
    d.configHome = d.root / "config-home";
    d.installer = d.root / "Program Files" / "Fake Wine" / "Bin" / "Fake Installer";
    // Spaces and capitals in these names check that paths are quoted and passed on unchanged.
    d.winePrefix = d.root / "Home Of Alice" / ".Wine";
    d.handlerFolder = d.root / "Home Of Alice";
    fs::create_directories(d.handlerFolder);
    d.goneProgram = d.root / "Program Files" / "Gone Wine" / "Bin" / "wine";
    d.brokenProgram = d.root / "Program Files" / "Broken Wine" / "Bin" / "wine";
    d.missingFolder = d.root / "No Such Folder";
    d.record = d.root / "arguments";
    d.release = d.root / "release";
    // The system's data folders stay: GTK needs their MIME database and icons.
    // What is registered there for .msi ranks below the user's own, and below
    // a system folder of the test's.
    setenv("XDG_DATA_HOME", d.dataHome.c_str(), 1);
    // The test's own system-data folder comes first, so its entries rank above those installed in
    // /usr/local/share and /usr/share.
    setenv("XDG_DATA_DIRS",
           ((d.root / "system-data").string() + ":/usr/local/share:/usr/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", d.configHome.c_str(), 1);
    // Only the test's config folder is searched, so no mimeapps.list from the real system
    // configuration takes part.
    setenv("XDG_CONFIG_DIRS", (d.root / "config-dirs").c_str(), 1);
    unsetenv("XDG_CURRENT_DESKTOP");  // no desktop's own mimeapps.list
    fs::create_directories(d.root / "config-dirs");

    // The fake installer writes the prefix, its working folder and every argument NUL-separated to
    // a temporary file, then renames it, so a test never reads a half-written record. It keeps
    // running until the release file exists or kWaitLimit's count of seconds has passed.
    WriteFile(d.installer,
              "#!/bin/sh\n"
              "# Records how it was started, then runs until the test lets it end.\n"
              "printf '%s\\0' \"${WINEPREFIX-(unset)}\" \"$(pwd)\" \"$@\" > '" + d.record.string() + ".tmp'\n"
              "mv '" + d.record.string() + ".tmp' '" + d.record.string() + "'\n"
              "end=$(($(date +%s) + " + std::to_string(test_support::kWaitLimit.count()) + "))\n"
              "while [ ! -e '" + d.release.string() + "' ] && [ $(date +%s) -lt $end ]; do\n"
              "  sleep 0.01\n"
              "done\n");
    fs::permissions(d.installer, fs::perms::owner_all);
    // A script whose #! interpreter does not exist, so exec reports "no such file" for a file that
    // is there.
    WriteFile(d.brokenProgram, "#!" + (d.root / "no-such-interpreter" / "sh").string() + "\n");
    fs::permissions(d.brokenProgram, fs::perms::owner_all);
    d.wrapperEnv = d.root / "Wrapper Bin" / "env";
    fs::create_directories(d.wrapperEnv.parent_path());
    // A link named env that leads to the installer, not to the real env, so an entry's program
    // cannot be judged by its name alone.
    fs::create_symlink(d.installer, d.wrapperEnv);
    d.linkToEnv = d.root / "My Bin" / "run-it";
    fs::create_directories(d.linkToEnv.parent_path());
    // The real env reached through a link with a different name.
    fs::create_symlink("/usr/bin/env", d.linkToEnv);
    MakeBrokenLoaderProgram(d);
    d.outsideFifo = d.root / "outside-fifo.desktop";
    // A FIFO named like a desktop entry, outside the applications folder; opening it for reading
    // would block until a writer appears.
    if (mkfifo(d.outsideFifo.c_str(), 0600) != 0) throw std::runtime_error("no FIFO");
    const std::string outside = "[Desktop Entry]\nType=Application\nName=Outside\nExec=\"" +
                                d.goneProgram.string() + "\" %f\n";
    // This copy is what both "../outside.desktop" and the dashed id "..-outside.desktop" reach
    // from the applications folder; the copy in the root is reached by the absolute path in
    // mimeapps.list.
    WriteFile(d.dataHome / "outside.desktop", outside);
    WriteFile(d.root / "outside.desktop", outside);
    // A FIFO as the entry of a registered id, in the applications folder.
    d.fifoEntry = d.dataHome / "applications" / "kemrith-fifo-entry.desktop";
    fs::create_directories(d.fifoEntry.parent_path());
    // Unlike the outside FIFO, this one is a registered id in the applications cache.
    if (mkfifo(d.fifoEntry.c_str(), 0600) != 0) throw std::runtime_error("no FIFO");

    // In the file: \\ before " $ \ (the key file's escape of the Exec quoting's
    // backslash) and %% for a per cent sign.
    const std::string title = R"("/Title=Kemrith \\"Setup\\" \\$1 \\\\ 100%%")";
    // The single argument the installer should receive after both levels of unescaping.
    d.msiTitleWord = R"(/Title=Kemrith "Setup" $1 \ 100%)";
    const std::string wine = "env WINEPREFIX=\"" + d.winePrefix.string() + "\" ";
    const std::string installer = "\"" + d.installer.string() + "\"";
    const std::string msiExecInFile = wine + installer + " " + title + " start /unix %f";
    // The Exec value as the key file reader returns it: the key file escapes are removed, while
    // the Exec quoting and %% remain.
    d.msiExec = wine + installer + R"( "/Title=Kemrith \"Setup\" \$1 \\ 100%%" start /unix %f)";

    // Nearly as long as an entry that the lookup reads may be (64 KiB).
    const std::string longName(60000, 'N');
    // more holds extra key lines, each ending in a newline, appended after the common keys.
    struct Entry {
      const char* id;
      const char* name;
      std::string exec;
      std::string more = "";
    };
    // Each entry is one case for the lookup: missing or broken programs, Path values that are
    // missing, relative or a file, an unknown %z field code, an unclosed quote, TryExec naming a
    // missing program, Hidden entries, and many ways of starting a program through env, with
    // options, --, - and chained env.
    const Entry entries[] = {
        {"kemrith-fake-wine.desktop", "Fake Wine Installer", msiExecInFile,
         "Path=" + d.handlerFolder.string() + "\n"},
        {"kemrith-no-file.desktop", "Fake Installer Without File", installer + " start /unix"},
        {"kemrith-gone-wine.desktop", "Gone Wine",
         wine + "\"" + d.goneProgram.string() + "\" start /unix %f"},
        {"kemrith-broken-wine.desktop", "Broken Wine",
         wine + "\"" + d.brokenProgram.string() + "\" start /unix %f"},
        {"kemrith-broken-direct.desktop", "Broken Direct",
         "\"" + d.brokenProgram.string() + "\" start /unix %f"},
        {"kemrith-no-folder.desktop", "No Folder", installer + " %f",
         "Path=" + d.missingFolder.string() + "\n"},
        {"kemrith-relative-folder.desktop", "Relative Folder", installer + " %f",
         "Path=" + d.handlerFolder.filename().string() + "\n"},
        {"kemrith-file-folder.desktop", "File Folder", installer + " %f",
         "Path=" + d.installer.string() + "\n"},
        {"kemrith-bad-exec.desktop", "Bad Exec", installer + " %z %f"},
        {"kemrith-try-exec.desktop", "Try Exec", installer + " %f",
         "TryExec=" + d.goneProgram.string() + "\n"},
        {"kemrith-no-program.desktop", "No Program",
         "\"" + d.goneProgram.string() + "\" start /unix %f"},
        {"kemrith-listed-first.desktop", "Listed First", installer + " first %f"},
        {"kemrith-chosen.desktop", "Chosen", installer + " chosen %f"},
        {"kemrith-env-file.desktop", "Env File", "env A=B %f"},
        {"kemrith-env-alone.desktop", "Env Alone", "env %f"},
        {"kemrith-env-bare.desktop", "Env Bare", "env"},
        {"kemrith-env-assign.desktop", "Env Assign", "env A=B"},
        {"kemrith-env-option.desktop", "Env Option", "env -i %f"},
        {"kemrith-env-chdir.desktop", "Env Chdir", "/usr/bin/env -C \"" + d.root.string() + "\" %f"},
        {"kemrith-env-dash.desktop", "Env Dash", "env -- - %f"},
        {"kemrith-env-ignore-dash.desktop", "Env Ignore Dash", "env -i -- - %f"},
        {"kemrith-env-dash-assign.desktop", "Env Dash Assign", "/usr/bin/env -- - A=B %f"},
        {"kemrith-env-unset-dash.desktop", "Env Unset Dash", "env -u X -- - %f"},
        {"kemrith-env-env.desktop", "Env Env", "env env %f"},
        {"kemrith-env-dash-env.desktop", "Env Dash Env", "env -- env -- %f"},
        {"kemrith-env-ignore-env.desktop", "Env Ignore Env", "env -i env %f"},
        {"kemrith-env-chdir-env.desktop", "Env Chdir Env", "env -C /usr/bin ./env %f"},
        {"kemrith-env-relative.desktop", "Env Relative", RelativeToRoot(d.handlerFolder) + "usr/bin/env %f",
         "Path=" + d.handlerFolder.string() + "\n"},
        {"kemrith-env-link.desktop", "Env Link", "\"" + d.linkToEnv.string() + "\" %f"},
        {"kemrith-wrapper-env.desktop", "Wrapper Env",
         "\"" + d.wrapperEnv.string() + "\" A=B " + installer + " %f"},
        {"kemrith-hidden.desktop", "Hidden Opener", installer + " hidden %f", "Hidden=true\n"},
        {"kemrith-deleted.desktop", "Deleted Opener", installer + " deleted %f", "Hidden=true\n"},
        {"kemrith-long-name.desktop", longName.c_str(),
         "\"" + d.goneProgram.string() + "\" %f"},
        {"kemrith-broken-quote.desktop", "Broken Quoting", installer + " \"start /unix %f"},
        {"kemrith-broken-loader.desktop", "Broken Loader",
         "\"" + d.brokenLoaderProgram.string() + "\" %f"},
    };
    // Every entry gets the same icon and NoDisplay=true, and its extra keys come last.
    for (const Entry& e : entries)
      WriteFile(d.dataHome / "applications" / e.id,
                std::string("[Desktop Entry]\nType=Application\nName=") + e.name +
                    "\nIcon=kemrith-fake-wine\nExec=" + e.exec + "\nNoDisplay=true\n" + e.more);
    // An entry without an Exec key, listed first for the noexec type so that the next id must be
    // used.
    WriteFile(d.dataHome / "applications" / "kemrith-no-exec.desktop",
              "[Desktop Entry]\nType=Application\nName=No Exec\nNoDisplay=true\n");
    // The entry the user's copy above deletes.
    WriteFile(d.root / "system-data" / "applications" / "kemrith-deleted.desktop",
              "[Desktop Entry]\nType=Application\nName=Deleted Opener\nExec=" + installer +
                  " deleted %f\n");
    // These system-wide defaults name kemrith-deleted.desktop, whose user copy is Hidden; the
    // deletedkind default reaches the deleted type through its parent type.
    WriteFile(d.root / "config-dirs" / "mimeapps.list",
              "[Default Applications]\napplication/x-kemrith-deleted=kemrith-deleted.desktop\n"
              "application/x-kemrith-deletedkind=kemrith-deleted.desktop\n");

    const Opener openers[] = {
        {"msi", "application/x-msi", "kemrith-fake-wine.desktop;"},
        {"nofile", "application/x-kemrith-nofile", "kemrith-no-file.desktop;"},
        {"gone", "application/x-kemrith-gone", "kemrith-gone-wine.desktop;"},
        {"broken", "application/x-kemrith-broken", "kemrith-broken-wine.desktop;"},
        {"brokendirect", "application/x-kemrith-brokendirect", "kemrith-broken-direct.desktop;"},
        {"nofolder", "application/x-kemrith-nofolder", "kemrith-no-folder.desktop;"},
        {"relativefolder", "application/x-kemrith-relativefolder", "kemrith-relative-folder.desktop;"},
        {"filefolder", "application/x-kemrith-filefolder", "kemrith-file-folder.desktop;"},
        {"badexec", "application/x-kemrith-badexec", "kemrith-bad-exec.desktop;"},
        {"tryexec", "application/x-kemrith-tryexec", "kemrith-try-exec.desktop;"},
        {"noprogram", "application/x-kemrith-noprogram", ""},  // mimeapps.list's default
        {"noentry", "application/x-kemrith-noentry", "kemrith-not-there.desktop;"},
        {"nohandler", "application/x-kemrith-nohandler", ""},
        {"chosen", "application/x-kemrith-chosen", "kemrith-listed-first.desktop;kemrith-chosen.desktop;"},
        {"envfile", "application/x-kemrith-envfile", "kemrith-env-file.desktop;"},
        {"envalone", "application/x-kemrith-envalone", "kemrith-env-alone.desktop;"},
        {"envbare", "application/x-kemrith-envbare", "kemrith-env-bare.desktop;"},
        {"envassign", "application/x-kemrith-envassign", "kemrith-env-assign.desktop;"},
        {"envoption", "application/x-kemrith-envoption", "kemrith-env-option.desktop;"},
        {"envchdir", "application/x-kemrith-envchdir", "kemrith-env-chdir.desktop;"},
        {"envdash", "application/x-kemrith-envdash", "kemrith-env-dash.desktop;"},
        {"envignoredash", "application/x-kemrith-envignoredash", "kemrith-env-ignore-dash.desktop;"},
        {"envdashassign", "application/x-kemrith-envdashassign", "kemrith-env-dash-assign.desktop;"},
        {"envunsetdash", "application/x-kemrith-envunsetdash", "kemrith-env-unset-dash.desktop;"},
        {"envenv", "application/x-kemrith-envenv", "kemrith-env-env.desktop;"},
        {"envdashenv", "application/x-kemrith-envdashenv", "kemrith-env-dash-env.desktop;"},
        {"envignoreenv", "application/x-kemrith-envignoreenv", "kemrith-env-ignore-env.desktop;"},
        {"envchdirenv", "application/x-kemrith-envchdirenv", "kemrith-env-chdir-env.desktop;"},
        {"envrelative", "application/x-kemrith-envrelative", "kemrith-env-relative.desktop;"},
        {"envlink", "application/x-kemrith-envlink", "kemrith-env-link.desktop;"},
        {"wrapper", "application/x-kemrith-wrapper", "kemrith-wrapper-env.desktop;"},
        {"hidden", "application/x-kemrith-hidden", ""},          // mimeapps.list's default
        {"hiddennext", "application/x-kemrith-hiddennext", "kemrith-chosen.desktop;"},
        {"deleted", "application/x-kemrith-deleted", "", "application/x-kemrith-deletedkind"},
        {"noexec", "application/x-kemrith-noexec", ""},  // mimeapps.list's defaults
        {"longname", "application/x-kemrith-longname", "kemrith-long-name.desktop;"},
        {"brokenquote", "application/x-kemrith-brokenquote", "kemrith-broken-quote.desktop;"},
        {"brokenloader", "application/x-kemrith-brokenloader", "kemrith-broken-loader.desktop;"},
        {"outside", "application/x-kemrith-outside", ""},        // the rest: mimeapps.list's
        {"absolute", "application/x-kemrith-absolute", ""},
        {"fifo", "application/x-kemrith-fifo", ""},
        {"dashed", "application/x-kemrith-dashed", ""},
        {"flood", "application/x-kemrith-flood", ""},
        {"hugeone", "application/x-kemrith-hugeone", ""},  // TwentyIds' list
        {"hugetwenty", "application/x-kemrith-hugetwenty", ""},
        {"fifoentry", "application/x-kemrith-fifoentry", "kemrith-fifo-entry.desktop;"},
    };
    // The types as a package (or Wine) adds them to the user's MIME database;
    // .msi is the system's own.
    std::string types = "  <mime-type type=\"application/x-kemrith-deletedkind\"/>\n";
    std::string cache = "[MIME Cache]\n";
    for (const Opener& o : openers) {
      // application/x-msi is skipped because the system MIME database already defines it.
      if (std::string(o.extension) != "msi")
        types += std::string("  <mime-type type=\"") + o.mimeType + "\"><glob pattern=\"*." +
                 o.extension + "\"/>" +
                 (o.kindOf ? std::string("<sub-class-of type=\"") + o.kindOf + "\"/>" : "") +
                 "</mime-type>\n";
      // Types with an empty id list are left out of the cache, so their handlers can only come
      // from mimeapps.list or, for nohandler, from nowhere.
      if (*o.desktopIds != '\0') cache += std::string(o.mimeType) + "=" + o.desktopIds + "\n";
    }
    WriteFile(d.dataHome / "mime" / "packages" / "kemrith-test.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n" +
                  types + "</mime-info>\n");
    // update-mime-database compiles the package into the user's MIME folder; without it the
    // extensions above map to no type.
    const std::string update =
        "update-mime-database '" + (d.dataHome / "mime").string() + "' >/dev/null 2>&1";
    // A failure is only reported, and the scratch desktop is still built, so the tests that need
    // the types fail on their own.
    if (std::system(update.c_str()) != 0)
      std::fprintf(stderr, "update-mime-database failed: the test types are unknown (shared-mime-info)\n");
    // This file serves as the user applications folder's cache, listing which ids open which
    // types.
    WriteFile(d.dataHome / "applications" / "mimeinfo.cache", cache);
    // An id with 400 dashes names an entry 400 folders deep, one that is no
    // application (the desktop leaves it out).
    fs::path deep = d.dataHome / "applications";
    // Each step adds one folder "k" to the path and "k-" to the id, so the id maps to the nested
    // file.
    for (int i = 0; i < 400; ++i) {
      deep /= "k";
      d.floodId += "k-";
    }
    d.floodId += "flood.desktop";
    WriteFile(deep / "flood.desktop",
              "[Desktop Entry]\nType=Link\nName=Flood\nURL=https://example.org/\n");
    std::string flood;
    // One default list of 5000 copies of an 813-character id plus its ';', that is 4,070,000 bytes
    // on one line.
    for (int i = 0; i < 5000; ++i) flood += d.floodId + ";";
    // The user's defaults: chosen overrides the first id in the cache, hidden and hiddennext name
    // a Hidden entry, noexec names an entry without Exec and then a working one, and outside,
    // absolute, fifo and dashed name files outside the applications folder.
    WriteFile(d.configHome / "mimeapps.list",
              "[Default Applications]\napplication/x-kemrith-chosen=kemrith-chosen.desktop\n"
              "application/x-kemrith-noprogram=kemrith-no-program.desktop\n"
              "application/x-kemrith-hidden=kemrith-hidden.desktop\n"
              "application/x-kemrith-hiddennext=kemrith-hidden.desktop\n"
              "application/x-kemrith-noexec=kemrith-no-exec.desktop;kemrith-chosen.desktop\n"
              "application/x-kemrith-outside=../outside.desktop\n"
              "application/x-kemrith-absolute=" + (d.root / "outside.desktop").string() + "\n"
              "application/x-kemrith-fifo=" + d.outsideFifo.string() + "\n"
              "application/x-kemrith-dashed=..-outside.desktop\n"
              "application/x-kemrith-flood=" + flood + "\n");

    // Dark themes in the theme folder, as a desktop's are: Adwaita-dark as
    // GNOME's dark style names it for GTK 3 programs, and one without a
    // light member. GTK reads its folders once.
    for (const char* theme : {"Adwaita-dark", "KemrithNight"})
      WriteFile(d.dataHome / "themes" / theme / "gtk-3.0" / "gtk.css",
                "@import url(\"resource:///org/gtk/libgtk/theme/Adwaita/gtk-contained-dark.css\");\n");
    // The desktop's dark preference in GTK's settings file, for a run that
    // asks for it (tests/setup/CMakeLists.txt).
    if (const char* dark = std::getenv("KEMRITH_TEST_PREFER_DARK"); dark != nullptr && *dark == '1')
      WriteFile(d.configHome / "gtk-3.0" / "settings.ini",
                "[Settings]\ngtk-application-prefer-dark-theme=1\n");
  }

  // Errors are ignored, since removal runs at program exit and cannot report them to a test.
  ~ScratchDesktopOwner() {
    std::error_code ec;
    fs::remove_all(m_desktop.root, ec);
  }

  const ScratchDesktop& desktop() const { return m_desktop; }

 private:
  ScratchDesktop m_desktop;
};

// Before main: see the header.
const ScratchDesktopOwner g_desktop;

// The folder whose dashed ids are the kemrith-many-<name>.desktop entries made by TwentyIds.
fs::path ManyFolder() { return g_desktop.desktop().dataHome / "applications" / "kemrith-many"; }
// A mimeapps.list inside the applications folder, added and removed by TwentyIds alone.
fs::path ManyList() { return g_desktop.desktop().dataHome / "applications" / "mimeapps.list"; }

}  // namespace

const ScratchDesktop& Desktop() { return g_desktop.desktop(); }

// Every padded entry is Hidden, so a lookup that skips hidden entries has to read each listed id
// in turn.
TwentyIds::TwentyIds() {
  const fs::path folder = ManyFolder();  // ids kemrith-many-<name>.desktop
  fs::create_directories(folder);
  // Pads the entry to exactly size bytes: the header, the key, size minus both minus one 'x', and
  // a newline; size must exceed the header plus the key plus one.
  const auto entry = [](size_t size) {
    std::string text = "[Desktop Entry]\nType=Application\nName=Many\nExec=true %f\nHidden=true\n";
    const std::string key = "X-Padding=";
    text += key + std::string(size - text.size() - key.size() - 1, 'x') + "\n";
    return text;
  };
  // Just within what a lookup read of one entry before.
  WriteFile(folder / "huge.desktop", entry((size_t{16} << 20) - 1024));
  std::string hugeIds, ownIds;
  for (int i = 0; i < 20; ++i) {
    const std::string n = std::to_string(i);
    // Twenty links to the one huge file: a list of twenty ids that would cost about 320 MiB if
    // each entry were read in full.
    fs::create_symlink("huge.desktop", folder / ("link-" + n + ".desktop"));
    // Each own entry is 61440 bytes.
    WriteFile(folder / ("own-" + n + ".desktop"), entry(60 << 10));  // within an entry's bound
    hugeIds += "kemrith-many-link-" + n + ".desktop;";
    ownIds += "kemrith-many-own-" + n + ".desktop;";
  }
  // Associations rather than defaults: GIO reads every one of them in full
  // when the first, its default, is hidden.
  WriteFile(ManyList(),
            "[Added Associations]\n"
            "application/x-kemrith-hugeone=kemrith-many-link-0.desktop\n"
            "application/x-kemrith-hugetwenty=" + hugeIds + "\n"
            "application/x-kemrith-ownone=kemrith-many-own-0.desktop\n"
            "application/x-kemrith-owntwenty=" + ownIds + "\n"
            "application/x-kemrith-ownnext=" + ownIds + "kemrith-chosen.desktop\n");
}

// Removes only what the constructor added, so later tests see the base scratch desktop again.
TwentyIds::~TwentyIds() {
  std::error_code ec;
  fs::remove_all(ManyFolder(), ec);
  fs::remove(ManyList(), ec);
}

// When the file cannot be moved aside, for instance because it does not exist, m_aside is cleared
// so that the destructor restores nothing.
FifoInPlaceOf::FifoInPlaceOf(fs::path file) : m_file(std::move(file)), m_aside(m_file.string() + ".aside") {
  std::error_code ec;
  fs::rename(m_file, m_aside, ec);
  if (ec) m_aside.clear();
  if (mkfifo(m_file.c_str(), 0600) != 0) throw std::runtime_error("no FIFO");
}

// The FIFO is removed first, so that the file set aside can take its path back.
FifoInPlaceOf::~FifoInPlaceOf() {
  std::error_code ec;
  fs::remove(m_file, ec);
  if (!m_aside.empty()) fs::rename(m_aside, m_file, ec);
}

}  // namespace setup_test
