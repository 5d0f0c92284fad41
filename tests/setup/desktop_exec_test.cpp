// A desktop entry's command line as Setup reads it: its Exec value split by
// the Desktop Entry rules, env's own words read as GNU env reads them, and
// the check that its program can be started.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <glib.h>
#include <gtest/gtest.h>

#include "setup/desktop_exec.h"
#include "setup/desktop_handler.h"
#include "tests/setup/scratch_desktop.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> ToStd(const wxArrayString& args) {
  std::vector<std::string> out;
  for (const wxString& a : args) out.push_back(a.utf8_string());
  return out;
}

wxArrayString FromStd(const std::vector<std::string>& args) {
  wxArrayString out;
  for (const std::string& a : args) out.Add(wxString::FromUTF8(a));
  return out;
}

DesktopHandler Handler(const std::string& exec, const char* icon = "fake-icon") {
  return {"Fake Opener", wxString::FromUTF8(exec), icon, "/apps/fake opener.desktop", ""};
}

TEST(DesktopHandler, ExecArgumentsByTheDesktopEntryRules) {
  const std::string f = "/w/K.msi";
  const setup_test::ScratchDesktop& desktop = setup_test::Desktop();
  std::string relativeEnv;  // from this folder
  for (const fs::path& name : fs::current_path().relative_path())
    if (!name.empty()) relativeEnv += "../";
  relativeEnv += "usr/bin/env";
  struct Case {
    std::string exec;               // as the key file gives it
    std::vector<std::string> args;  // empty: nothing may run
  };
  const Case cases[] = {
      {"env WINEPREFIX=\"/home/Alice/.Wine\" /opt/Wine/Bin/wine start /unix %f",
       {"env", "WINEPREFIX=/home/Alice/.Wine", "/opt/Wine/Bin/wine", "start", "/unix", f}},
      {"\"/opt/My Installer/Run\" --file=%f", {"/opt/My Installer/Run", "--file=" + f}},
      {R"(app "say \"hi\" \$HOME \\ \`id\`" %f)", {"app", R"(say "hi" $HOME \ `id`)", f}},
      {"app 100%% %F", {"app", "100%", f}},
      {"app %u", {"app", f}},
      {"app %U", {"app", f}},
      {"app %i %c %k %f", {"app", "--icon", "fake-icon", "Fake Opener", "/apps/fake opener.desktop", f}},
      // Deprecated codes are dropped, whole or inside a word.
      {"app %d %D %n %N %v %m x%dy %f", {"app", "xy", f}},
      {"app %z %f", {}},         // a code the rules do not define
      {"app %f %", {}},          // a lone % at the end
      {"app \"unclosed %f", {}},  // broken quoting
      // Without a field code for it the file goes last, as the desktop passes it.
      {"/usr/bin/installer", {"/usr/bin/installer", f}},
      {"wine start /unix", {"wine", "start", "/unix", f}},
      {"app --name=%c 100%%", {"app", "--name=Fake Opener", "100%", f}},
      {"%f", {}},                // the package itself is no program
      {"%f app", {}},
      {"", {}},
      {"   ", {}},
      // Nor is it one of the words that env reads itself, through which env
      // would start it: its program, options and their values, assignments.
      {"env A=B %f", {}},
      {"env %f", {}},
      {"env", {}},      // the file appended is env's program
      {"env A=B", {}},
      {"/usr/bin/env A=B %f", {}},
      {"env -i %f", {}},
      {"env - %f", {}},
      {"env -- %f", {}},
      {"env -u NAME %f", {}},
      {"env -uNAME %f", {}},
      {"env -iC /tmp %f", {}},
      {"env --chdir /tmp %f", {}},
      {"env --ch=/tmp %f", {}},
      {"env -u %f wine %f", {}},
      {"env %f=x wine", {}},
      {"env \"-S wine start\" %f", {}},  // env splits the string: any word may be its program
      {"env -S wine %f", {}},
      // A lone "-" where env's options end is its -i, also after "--".
      {"env -- - %f", {}},
      {"env -i -- - %f", {}},
      {"/usr/bin/env -- - A=B %f", {}},
      {"env -u X -- - %f", {}},
      {"env -iu X - %f", {}},
      {"env -C /tmp - A=B %f", {}},
      // Words env refuses, or after which it runs nothing: no word of the
      // command line may be the file then.
      {"env -x wine %f", {}},                // no such option
      {"env --ignore wine %f", {}},          // the start of two options
      {"env --i wine %f", {}},
      {"env --d wine %f", {}},               // --debug or --default-signal
      {"env --verbose wine %f", {}},
      {"env --debug=1 wine %f", {}},         // a value for an option without one
      {"env --list-signal-handling=x wine %f", {}},
      {"env --help wine %f", {}},
      {"env --vers wine %f", {}},
      {"env -0 wine %f", {}},                // --null with a program
      {"env \"-i wine\" %f", {}},            // a blank is no option
      {"env -i- wine %f", {}},
      {"env -u", {}},                        // the file appended would be -u's value
      {"env --chdir", {}},
      {"env --sp=wine %f", {}},              // --split-string
      {"env -iS wine %f", {}},
      {"env A=B wine %f", {"env", "A=B", "wine", f}},
      {"env -i wine %f", {"env", "-i", "wine", f}},
      {"env -u NAME -C /tmp wine %f", {"env", "-u", "NAME", "-C", "/tmp", "wine", f}},
      {"env --chdir=/tmp -- A=B wine start", {"env", "--chdir=/tmp", "--", "A=B", "wine", "start", f}},
      {"env -- - wine %f", {"env", "--", "-", "wine", f}},
      {"env - A=B wine %f", {"env", "-", "A=B", "wine", f}},
      {"env -i - - %f", {"env", "-i", "-", "-", f}},  // the second "-" is env's program
      {"env -- -i %f", {"env", "--", "-i", f}},       // so is an option after "--"
      {"env A=B -i %f", {"env", "A=B", "-i", f}},     // and after an assignment
      // Long options by any start that is theirs alone; a value that may
      // follow one comes only after its equals sign.
      {"env --ignore-e --un NAME --ch=/tmp --deb wine %f",
       {"env", "--ignore-e", "--un", "NAME", "--ch=/tmp", "--deb", "wine", f}},
      {"env --block-signal wine %f", {"env", "--block-signal", "wine", f}},
      {"env --default-signal=PIPE --ignore-signal= --list wine %f",
       {"env", "--default-signal=PIPE", "--ignore-signal=", "--list", "wine", f}},
      {"env -vu NAME -C/tmp wine %f", {"env", "-vu", "NAME", "-C/tmp", "wine", f}},
      {"env -u -- wine %f", {"env", "-u", "--", "wine", f}},  // "--" as -u's value
      // Any other program named env is a program like any other.
      {"/opt/x/env A=B %f", {"/opt/x/env", "A=B", f}},
      {"/opt/x/env", {"/opt/x/env", f}},
      // env that starts env again, found as env finds it (after its options
      // and assignments, on its PATH, from the folder of its -C): the words
      // of the env it starts may be any of the line's.
      {"env env %f", {}},
      {"env env wine %f", {}},
      {"env -- env -- %f", {}},
      {"env -i env %f", {}},                 // no PATH: env looks in /bin:/usr/bin
      {"env -u PATH env %f", {}},
      {"env PATH=/usr/bin env %f", {}},
      {"env A=B /usr/bin/env wine %f", {}},
      {"env -C /usr/bin ./env %f", {}},
      {"env --chdir=/ usr/bin/env %f", {}},
      {"env -C/usr -- bin/env A=B wine %f", {}},
      {"/usr/bin/env -- /bin/env -i %f", {}},
      {"env \"" + desktop.linkToEnv.string() + "\" wine %f", {}},
      // The system's env by another way than its name: a relative path to it,
      // a link to it: read as env.
      {relativeEnv + " %f", {}},
      {"\"" + desktop.linkToEnv.string() + "\" %f", {}},
      {"\"" + desktop.linkToEnv.string() + "\" -i wine %f", {desktop.linkToEnv.string(), "-i", "wine", f}},
      // Where env's search finds no env, nothing of env's runs again.
      {"env PATH=/kemrith-no-such-folder env wine %f", {"env", "PATH=/kemrith-no-such-folder", "env", "wine", f}},
      {"env -C /kemrith-no-such-folder ./env wine %f", {"env", "-C", "/kemrith-no-such-folder", "./env", "wine", f}},
      // Other programs that run their arguments are the handler's own choice.
      {"nice env %f", {"nice", "env", f}},
      {"sh -c 'exec \"$0\" \"$@\"' env %f", {"sh", "-c", "exec \"$0\" \"$@\"", "env", f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exec);
    EXPECT_EQ(ToStd(DesktopHandlerArguments(Handler(c.exec), f)), c.args);
  }
  // A relative path from the entry's folder (its Path), where the start runs it.
  DesktopHandler fromFolder = Handler("./env %f");
  fromFolder.workingDirectory = "/usr/bin";
  EXPECT_TRUE(DesktopHandlerArguments(fromFolder, f).IsEmpty());
  fromFolder.exec = "env -C .. bin/env %f";
  EXPECT_TRUE(DesktopHandlerArguments(fromFolder, f).IsEmpty());
  fromFolder.workingDirectory = "/";
  fromFolder.exec = "./env wine %f";  // no env there: not env, whatever its name
  EXPECT_EQ(ToStd(DesktopHandlerArguments(fromFolder, f)), (std::vector<std::string>{"./env", "wine", f}));
  // Without an icon %i gives no argument at all.
  EXPECT_EQ(ToStd(DesktopHandlerArguments(Handler("app %i %f", ""), f)),
            (std::vector<std::string>{"app", f}));
}

// Whatever the package is called, it reaches the opener as one argument, and
// its field codes are not filled in again.
TEST(DesktopHandler, HostilePackageNamesStayOneArgument) {
  const char* const names[] = {
      "/w/a b.msi",
      "/w/it's \"quoted\".msi",
      "/w/x; rm -rf ~; .msi",
      "/w/$(touch pwned) `id`.msi",
      "/w/back\\slash\\\".msi",
      "/w/--display=:0 && echo.msi",
      "/w/tab\there\nnewline.msi",
      "/w/*.msi",
      "/w/%f %i %% %z.msi",
  };
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ToStd(DesktopHandlerArguments(Handler("/opt/fake \"--flag x\" %f"),
                                            wxString::FromUTF8(name))),
              (std::vector<std::string>{"/opt/fake", "--flag x", name}));
  }
}

// The program is looked up as execvp would; for env, the program it starts.
TEST(DesktopHandler, ProgramToStart) {
  const setup_test::ScratchDesktop& desktop = setup_test::Desktop();
  const std::string installer = desktop.installer.string();
  const std::string gone = desktop.goneProgram.string();
  const fs::path plain = desktop.root / "Not Executable";
  std::ofstream(plain) << "#!/bin/sh\n";
  fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
  struct Case {
    std::vector<std::string> args;
    std::string program;
    bool found;
  };
  const Case cases[] = {
      {{installer, "/w/K.msi"}, installer, true},
      {{"sh", "-c", "x"}, "sh", true},
      {{gone, "/w/K.msi"}, gone, false},
      {{plain.string()}, plain.string(), false},
      {{desktop.root.string()}, desktop.root.string(), false},  // a folder
      {{"kemrith-no-such-program"}, "kemrith-no-such-program", false},
      {{"env", "WINEPREFIX=/x", "A=b c", installer, "start"}, installer, true},
      {{"/usr/bin/env", "WINEPREFIX=/x", gone, "/w/K.msi"}, gone, false},
      // With options, or a PATH of its own, env's program is env's to find.
      {{"env", "-i", gone}, "env", true},
      {{"env", "PATH=/opt/x", "wine"}, "env", true},
      {{"env", "A=b"}, "env", true},
      {{"env", "-", "A=b", installer}, "env", true},
      {{"env", "--", "-", installer}, "env", true},
      {{"env", "-x", installer}, "env", true},  // env refuses: nothing of env's runs
      // A wrapper of the user's named env is started as itself, with its own
      // arguments.
      {{desktop.wrapperEnv.string(), "A=B", installer, "/w/K.msi"}, desktop.wrapperEnv.string(), true},
      {{"/opt/x/env", "A=B", installer}, "/opt/x/env", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    const StartedProgram started = ProgramToStart(FromStd(c.args));
    EXPECT_EQ(started.name.utf8_string(), c.program);
    EXPECT_EQ(started.found, c.found);
    ASSERT_LT(started.index, c.args.size());
    EXPECT_EQ(c.args[started.index], c.program);
  }
  fs::remove(plain);

  // "env" is the system's only where PATH finds the system's.
  const std::string path = g_getenv("PATH");
  g_setenv("PATH", (desktop.wrapperEnv.parent_path().string() + ":" + path).c_str(), TRUE);
  const StartedProgram wrapped = ProgramToStart(FromStd({"env", "A=B", installer, "/w/K.msi"}));
  g_setenv("PATH", path.c_str(), TRUE);
  EXPECT_EQ(wrapped.name, "env");
  EXPECT_TRUE(wrapped.found);
  EXPECT_EQ(wrapped.index, 0u);
}

}  // namespace
