// main() of the GUI test binaries. Test discovery (--gtest_list_tests) runs
// without a display, so wx starts only after it.

#include <cstdio>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

namespace test_support {
void InstallModalHook();
void InstallTestLog();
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

  wxApp::SetInstance(new TestApp);
  int wxArgc = 1;  // GTK must not see gtest's flags
  char* wxArgv[] = {argv[0], nullptr};
  if (!wxEntryStart(wxArgc, wxArgv)) {
    std::fprintf(stderr, "Could not start wxWidgets: is DISPLAY set?\n");
    return 1;
  }
  wxSetAssertHandler(FailOnAssert);
  test_support::InstallTestLog();
  test_support::InstallModalHook();
  wxInitAllImageHandlers();
  wxTheApp->CallOnInit();

  const int result = RUN_ALL_TESTS();

  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}
