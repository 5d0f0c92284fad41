// The program itself, started as a user starts it: its command line is
// ignored, and the two start-up log messages go to standard error, never into
// a log dialog in front of the window.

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

TEST(Program, StartsInTheStoredLanguageWithItsMessagesOnStandardErrorOnly) {
  app_test::ScopedConfigHome home;
  std::filesystem::create_directories(home.path() + "/Tolvi");
  std::ofstream(home.StoreFile()) << "CurrentLanguage=sz:de_DE\n";
  // Started elsewhere than its own folder: no ./lang there.
  const std::string errors = home.path() + "/stderr.txt";

  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(home.path().c_str()) != 0) _exit(126);
    const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    dup2(fd, 1);
    execl(KEMRITH_PROGRAM, KEMRITH_PROGRAM, "--display=:99", "--help", static_cast<char*>(nullptr));
    _exit(127);
  }
  // Generous: an ASan build on a busy machine takes well over 10 s to show it.
  bool up = false;
  for (int i = 0; i < 600 && !up; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (const std::string& name : TopLevelNames()) up = up || name == "Kemrith";
  }
  EXPECT_TRUE(up) << "no main window";
  // A log dialog would come at the first idle after start-up.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  // The program's frame and GTK's helper windows; the test's own helpers.
  for (const std::string& name : TopLevelNames()) {
    EXPECT_TRUE(name == "Kemrith" || name == "kemrith" || name == "test_app")
        << "another window: " << name;
  }
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the program ended on its own";
  kill(pid, SIGTERM);
  waitpid(pid, &status, 0);

  const std::string output = app_test::ReadTextFile(errors);
  EXPECT_NE(output.find("Error: Couldn't find/load the catalog for locale 'de_DE'."),
            std::string::npos)
      << output;
}

}  // namespace
