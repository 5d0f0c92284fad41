// The program itself, started as a user starts it: its command line is
// ignored, and the two start-up log messages go to standard error, never into
// a log dialog in front of the window; GTK's criticals and warnings never.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/app_fixture.h"
#include "tests/support/wait_limit.h"

namespace {

// Names of the X server's top-level windows that have one.
std::vector<std::string> TopLevelNames() {
  std::vector<std::string> names;
  FILE* pipe = popen("xwininfo -root -children 2>/dev/null", "r");
  if (pipe == nullptr) return names;
  char line[512];
  while (fgets(line, sizeof line, pipe) != nullptr) {
    const std::string text = line;
    const size_t open = text.find("0x");
    const size_t first = text.find('"');
    if (open == std::string::npos || first == std::string::npos) continue;
    const size_t second = text.find('"', first + 1);
    if (second != std::string::npos) names.push_back(text.substr(first + 1, second - first - 1));
  }
  pclose(pipe);
  return names;
}

// Whether the X server's window of that name is mapped.
bool Mapped(const std::string& name) {
  const std::string command = "xwininfo -name '" + name + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  bool viewable = false;
  char line[512];
  while (fgets(line, sizeof line, pipe) != nullptr)
    viewable = viewable || std::string(line).find("Map State: IsViewable") != std::string::npos;
  pclose(pipe);
  return viewable;
}

// Starts the program as a user does, in `folder` (no ./lang there), its
// output going to `output`; its command line is to be ignored.
pid_t StartProgram(const std::string& folder, const std::string& output) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    dup2(fd, 1);
    execl(KEMRITH_PROGRAM, KEMRITH_PROGRAM, "--display=:99", "--help", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Whether the main window came up before the program ended or the limit.
bool WaitForWindow(pid_t pid) {
  const auto end = std::chrono::steady_clock::now() + test_support::kWaitLimit;
  int status = 0;
  while (std::chrono::steady_clock::now() < end && waitpid(pid, &status, WNOHANG) == 0) {
    if (Mapped("Kemrith")) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

void Stop(pid_t pid) {
  int status = 0;
  kill(pid, SIGTERM);
  waitpid(pid, &status, 0);
}

TEST(Program, StartsInTheStoredLanguageWithItsMessagesOnStandardErrorOnly) {
  app_test::ScopedConfigHome home;
  std::filesystem::create_directories(home.path() + "/Tolvi");
  std::ofstream(home.StoreFile()) << "CurrentLanguage=sz:de_DE\n";
  const std::string errors = home.path() + "/stderr.txt";

  const pid_t pid = StartProgram(home.path(), errors);
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(WaitForWindow(pid)) << "no main window";
  // A log dialog would come at the first idle after start-up; nothing tells
  // from outside that it has passed, so give it a while.
  std::this_thread::sleep_for(std::chrono::seconds(1) * test_support::kTimeScale);
  // The program's frame and GTK's helper windows; the test's own helpers.
  for (const std::string& name : TopLevelNames()) {
    EXPECT_TRUE(name == "Kemrith" || name == "kemrith" || name == "test_app")
        << "another window: " << name;
  }
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the program ended on its own";
  Stop(pid);

  const std::string output = app_test::ReadTextFile(errors);
  EXPECT_NE(output.find("Error: Couldn't find/load the catalog for locale 'de_DE'."),
            std::string::npos)
      << output;
  // Nor does GTK or GLib have anything to complain about on the way.
  for (const char* kind : {"-CRITICAL **", "-WARNING **"})
    EXPECT_EQ(output.find(kind), std::string::npos) << output;
}

// With GTK's built-in theme at a scale of 1, the chosen radio buttons of
// every page draw their marks from pictures GTK carries ready: the window
// comes up without an SVG renderer in the process (some 8 MiB).
TEST(Program, ComesUpWithoutAnSvgRenderer) {
  app_test::ScopedConfigHome home;
  const pid_t pid = StartProgram(home.path(), home.path() + "/output.txt");
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitForWindow(pid)) << "no main window";
  const std::string maps = app_test::ReadTextFile("/proc/" + std::to_string(pid) + "/maps");
  Stop(pid);
  EXPECT_FALSE(maps.empty());
  EXPECT_EQ(maps.find("librsvg"), std::string::npos);
}

}  // namespace
