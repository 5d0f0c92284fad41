// main() of the GUI test binaries. Test discovery (--gtest_list_tests) runs
// without a display, so wx starts only after it.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/image.h>
#include <wx/init.h>

#ifndef KEMRITH_TEST_TOOLKIT_AS_STARTED
#include "platform/desktop/toolkit_setup.h"
#endif
#include "tests/support/private_display.h"

namespace test_support {
void InstallModalHook();
void InstallTestLog();
void InstallGLibMessageCheck();
int GLibMessagesOutsideTests();
}  // namespace test_support

namespace {

class TestApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

// A wx assertion is a test failure, never a modal box.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
  ADD_FAILURE_AT(file.utf8_str().data(), line)
      << "wx assertion in " << func.utf8_string() << ": " << cond.utf8_string() << " "
      << msg.utf8_string();
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

  // Each test process gets a display server of its own: windows of tests that
  // run in parallel never overlap, so screenshots and pointer input are its
  // own. KEMRITH_TEST_SHARED_DISPLAY=1 uses $DISPLAY instead (to watch a test).
  // KEMRITH_TEST_WM=metacity: with a window manager on the private X server.
  using test_support::PrivateDisplay;
  PrivateDisplay display(PrivateDisplay::Requested());
  const char* shared = std::getenv("KEMRITH_TEST_SHARED_DISPLAY");
  if (display.kind() == PrivateDisplay::Kind::kWayland) {
    if (!display.Start()) {
      std::fprintf(stderr, "Could not start a private Wayland compositor (weston)\n");
      return 1;
    }
  } else if (shared == nullptr || std::string(shared) != "1") {
    if (!display.Start()) {
      std::fprintf(stderr, "No private Xvfb; using DISPLAY=%s\n", std::getenv("DISPLAY"));
    } else if (const std::string wm = PrivateDisplay::RequestedWindowManager();
               !wm.empty() && !display.StartWindowManager(wm)) {
      std::fprintf(stderr, "Could not start the window manager %s\n", wm.c_str());
      return 1;
    }
  }

  // Before GTK starts: its own start-up may already complain.
  test_support::InstallGLibMessageCheck();

  wxApp::SetInstance(new TestApp);
  int wxArgc = 1;  // GTK must not see gtest's flags
  char* wxArgv[] = {argv[0], nullptr};
  if (!wxEntryStart(wxArgc, wxArgv)) {
    std::fprintf(stderr, "Could not start wxWidgets: is DISPLAY set?\n");
    return 1;
  }
  wxSetAssertHandler(FailOnAssert);
#ifndef KEMRITH_TEST_TOOLKIT_AS_STARTED
  // As in the program: idle events only where asked, the same theme marks.
  PrepareToolkit();
#endif
  test_support::InstallTestLog();
  test_support::InstallModalHook();
  wxInitAllImageHandlers();
  // GTK finds its icon theme and the MIME database (which its image loading
  // needs) in the desktop's data folders once, at the first icon, as in a
  // program whose environment never changes. Tests that later point
  // XDG_DATA_DIRS at a scratch folder (Setup's opener) must not take them away.
  wxArtProvider::GetBitmap(wxART_GO_DOWN, wxART_MENU);
  wxTheApp->CallOnInit();

  int result = RUN_ALL_TESTS();

  wxTheApp->OnExit();
  wxEntryCleanup();
  display.Stop();
  if (const int outside = test_support::GLibMessagesOutsideTests(); outside > 0) {
    std::fprintf(stderr, "%d GLib critical(s) or warning(s) outside the tests (see above)\n",
                 outside);
    result = 1;
  }
  return result;
}
