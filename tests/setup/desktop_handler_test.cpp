// The desktop's opener as Setup reads it: the registered handler found as the
// desktop finds it, its Exec value split by the Desktop Entry rules, and the
// check that its program can be started.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include <glib.h>
#include <gtest/gtest.h>

#include "setup/desktop_handler.h"
#include "tests/setup/scratch_desktop.h"
#include "tests/support/wait_limit.h"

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

TEST(DesktopHandler, FindsTheRegisteredOpenerAsWritten) {
  const setup_test::ScratchDesktop& desktop = setup_test::Desktop();
  const std::optional<DesktopHandler> msi = FindDesktopHandler("application/x-msi");
  ASSERT_TRUE(msi);
  // Every capital kept: wx 3.2's open command lower-cases the whole line.
  EXPECT_EQ(msi->exec.utf8_string(), desktop.msiExec);
  EXPECT_EQ(msi->name, "Fake Wine Installer");
  EXPECT_EQ(msi->icon, "kemrith-fake-wine");
  EXPECT_EQ(msi->location.utf8_string(),
            (desktop.dataHome / "applications" / "kemrith-fake-wine.desktop").string());
  EXPECT_EQ(msi->workingDirectory.utf8_string(), desktop.handlerFolder.string());

  // mimeapps.list's default wins over the order of the applications cache.
  const std::optional<DesktopHandler> chosen = FindDesktopHandler("application/x-kemrith-chosen");
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->name, "Chosen");
  EXPECT_TRUE(chosen->workingDirectory.empty());

  for (const char* type : {"application/x-kemrith-nohandler", "application/x-kemrith-unheard-of"}) {
    EXPECT_FALSE(FindDesktopHandler(type)) << type;
  }
}

TEST(DesktopHandler, ExecArgumentsByTheDesktopEntryRules) {
  const std::string f = "/w/K.msi";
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
      {"env A=B wine %f", {"env", "A=B", "wine", f}},
      {"env -i wine %f", {"env", "-i", "wine", f}},
      {"env -u NAME -C /tmp wine %f", {"env", "-u", "NAME", "-C", "/tmp", "wine", f}},
      {"env --chdir=/tmp -- A=B wine start", {"env", "--chdir=/tmp", "--", "A=B", "wine", "start", f}},
      // Any other program named env is a program like any other.
      {"/opt/x/env A=B %f", {"/opt/x/env", "A=B", f}},
      {"/opt/x/env", {"/opt/x/env", f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exec);
    EXPECT_EQ(ToStd(DesktopHandlerArguments(Handler(c.exec), f)), c.args);
  }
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

// An entry marked Hidden is one the user deleted, even where GIO still gives
// it as the default: the type's next handler counts, or none.
TEST(DesktopHandler, AHiddenDefaultIsNotTheHandler) {
  EXPECT_FALSE(FindDesktopHandler("application/x-kemrith-hidden"));
  const std::optional<DesktopHandler> next = FindDesktopHandler("application/x-kemrith-hiddennext");
  ASSERT_TRUE(next);
  EXPECT_EQ(next->name, "Chosen");
}

// A type whose registered opener the desktop leaves out because it is not
// installed: what is missing is named.
TEST(DesktopHandler, NamesWhatIsMissingOfAnOpenerThatIsNotInstalled) {
  const setup_test::ScratchDesktop& desktop = setup_test::Desktop();
  struct Case {
    const char* type;
    UninstalledHandler::Fault fault;
    const char* id;
    const char* name;
    std::string program;
    std::string location;
  };
  using Fault = UninstalledHandler::Fault;
  const auto entry = [&](const char* id) {
    return (desktop.dataHome / "applications" / id).string();
  };
  const Case cases[] = {
      {"application/x-kemrith-tryexec", Fault::kProgramMissing, "kemrith-try-exec.desktop", "Try Exec",
       desktop.goneProgram.string(), entry("kemrith-try-exec.desktop")},
      {"application/x-kemrith-noprogram", Fault::kProgramMissing, "kemrith-no-program.desktop",
       "No Program", desktop.goneProgram.string(), entry("kemrith-no-program.desktop")},
      {"application/x-kemrith-noentry", Fault::kEntryGone, "kemrith-not-there.desktop", "", "", ""},
      // Its Exec cannot be split, so the desktop leaves it out.
      {"application/x-kemrith-brokenquote", Fault::kUnusableCommandLine, "kemrith-broken-quote.desktop",
       "Broken Quoting", "", entry("kemrith-broken-quote.desktop")},
      // A plain id, of no entry: "..-" is no way out of the folder.
      {"application/x-kemrith-dashed", Fault::kEntryGone, "..-outside.desktop", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_FALSE(FindDesktopHandler(c.type));  // as the desktop sees it
    const std::optional<UninstalledHandler> missing = FindUninstalledHandler(c.type);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->fault, c.fault);
    EXPECT_EQ(missing->desktopId, c.id);
    EXPECT_EQ(missing->name, c.name);
    EXPECT_EQ(missing->program.utf8_string(), c.program);
    EXPECT_EQ(missing->location.utf8_string(), c.location);
  }
  // Nothing registered, or an opener that is installed: nothing is missing.
  for (const char* type : {"application/x-kemrith-nohandler", "application/x-kemrith-unheard-of",
                           "application/x-msi"}) {
    EXPECT_FALSE(FindUninstalledHandler(type)) << type;
  }
}

// Ids that are paths name no entry: as the desktop does, nothing outside the
// applications folders is read, and a FIFO there cannot hold the lookup up.
TEST(DesktopHandler, AnIdThatIsAPathIsNoOpener) {
  const setup_test::ScratchDesktop& desktop = setup_test::Desktop();
  for (const char* type : {"application/x-kemrith-outside", "application/x-kemrith-absolute"}) {
    SCOPED_TRACE(type);
    EXPECT_FALSE(FindDesktopHandler(type));
    EXPECT_FALSE(FindUninstalledHandler(type));
  }
  std::future<std::optional<UninstalledHandler>> lookup = std::async(
      std::launch::async, [] { return FindUninstalledHandler("application/x-kemrith-fifo"); });
  if (lookup.wait_for(test_support::kWaitLimit) != std::future_status::ready) {
    ADD_FAILURE() << "the lookup waits for a writer of " << desktop.outsideFifo;
    // A writer that comes and goes ends each read, until the lookup ends.
    do {
      const int writer = open(desktop.outsideFifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) close(writer);
    } while (lookup.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready);
  }
  EXPECT_FALSE(lookup.get());
}

// A mimeapps.list that repeats one long id with many dashes thousands of times
// (4 MB) is read in about the time the desktop takes for it.
TEST(DesktopHandler, AFloodOfIdsIsLookedUpOnce) {
  const auto start = std::chrono::steady_clock::now();
  const std::optional<UninstalledHandler> missing = FindUninstalledHandler("application/x-kemrith-flood");
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(missing);  // its entry is found, and is no application
  // GIO reads it in a tenth of a second; what Setup did took a minute.
  EXPECT_LT(took, std::chrono::seconds(3 * test_support::kTimeScale))
      << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

}  // namespace
