// Setup's window as a user sees it, started again and again as a program of
// its own: what the screen shows where its client area lies (the root
// window's pixels, not the window's own, which a window manager's frame
// keeps apart from the screen) is the whole 270 x 120 panel from its first
// showing, and GTK and GLib complain about nothing. Run again under a window
// manager (tests/setup/CMakeLists.txt), where the fault was.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <wx/colour.h>

#include "tests/setup/scratch_desktop.h"
#include "tests/support/gui_test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kTitle = "Kemrith Setup";
const wxSize kClientSize{270, 120};
const wxColour kPanelGrey(240, 240, 240);

// Starts Setup in `folder` as a user does, its output going to `output`.
pid_t StartSetup(const fs::path& folder, const fs::path& output) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    FILE* out = std::freopen(output.c_str(), "w", stderr);
    if (out == nullptr || dup2(fileno(out), 1) < 0) _exit(126);
    execl(KEMRITH_SETUP_PROGRAM, KEMRITH_SETUP_PROGRAM, static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

void Stop(pid_t pid) {
  int status = 0;
  kill(pid, SIGTERM);
  waitpid(pid, &status, 0);
}

// The panel's grey from the client area's top edge to above the list, and
// from below the buttons to its bottom edge: its whole height is painted.
bool ShowsThePanel(const wxImage& shot) {
  if (!shot.IsOk()) return false;
  for (int y = 0; y < shot.GetHeight(); ++y) {
    if (y >= 10 && y < 75) continue;  // the list and the buttons
    for (int x = 0; x < shot.GetWidth(); ++x) {
      if (wxColour(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)) != kPanelGrey)
        return false;
    }
  }
  return true;
}

TEST(SetupOnScreen, TheWholeClientAreaIsOnTheScreenFromItsFirstShowing) {
  const fs::path folder = setup_test::Desktop().root / "On Screen";
  fs::create_directories(folder);
  const fs::path output = folder / "output.txt";
  // The first start finds the pointer where the X server put it, in the
  // middle of the screen; each next one where the list's text came up
  // before, where a user who starts Setup again may well have left it.
  wxPoint pointer(640, 512);
  for (int start = 1; start <= 6; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    ASSERT_TRUE(test_support::MovePointerTo(pointer));
    const pid_t pid = StartSetup(folder, output);
    ASSERT_GT(pid, 0);
    // Where the window stands now: without a window manager it is mapped
    // first and centred afterwards.
    wxRect client;
    wxImage shot;
    const bool painted = test_support::PumpUntil([&] {
      client = test_support::ProgramWindowOnScreen(kTitle);
      if (client.IsEmpty()) return false;
      shot = test_support::ScreenPixels(client);
      return ShowsThePanel(shot);
    });
    Stop(pid);
    // Its window gone with it, so that the next start's is not taken for it.
    EXPECT_TRUE(test_support::PumpUntil(
        [&] { return test_support::ProgramWindowOnScreen(kTitle).IsEmpty(); }));
    ASSERT_FALSE(client.IsEmpty()) << "no window";
    EXPECT_EQ(client.GetSize(), kClientSize);
    EXPECT_TRUE(painted) << "the screen does not show the panel at its client area, " << client.x
                         << ", " << client.y << ", " << client.width << " x " << client.height;
    if (!painted) test_support::SaveScreenPixels(shot, "setup_on_screen_" + std::to_string(start));
    std::ifstream in(output);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* kind : {"-CRITICAL **", "-WARNING **"})
      EXPECT_EQ(said.find(kind), std::string::npos) << said;
    if (!painted) break;  // each such start waits out the limit
    pointer = client.GetTopLeft() + wxPoint(60, 23);
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace
