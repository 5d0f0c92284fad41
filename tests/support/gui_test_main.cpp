// main() of the GUI test binaries. Test discovery (--gtest_list_tests) runs
// without a display, so wx starts only after it.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Each test process gets an X server of its own: windows of tests that run in
// parallel never overlap, so screenshots and pointer input are its own. Set
// KEMRITH_TEST_SHARED_DISPLAY=1 to use $DISPLAY instead (to watch a test).
class PrivateDisplay {
 public:
  bool Start() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid < 0) return false;
    if (m_pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlive a crashed test
      if (getppid() != parent) _exit(1);
      const int devnull = open("/dev/null", O_RDWR);
      dup2(devnull, 1);
      dup2(devnull, 2);
      const int displayFd = dup(fds[1]);  // without O_CLOEXEC
      const std::string fd = std::to_string(displayFd);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
      Stop();
      return false;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
  }
  void Stop() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }
  ~PrivateDisplay() { Stop(); }

 private:
  pid_t m_pid = -1;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

  PrivateDisplay display;
  const char* shared = std::getenv("KEMRITH_TEST_SHARED_DISPLAY");
  if ((shared == nullptr || std::string(shared) != "1") && !display.Start())
    std::fprintf(stderr, "No private Xvfb; using DISPLAY=%s\n", std::getenv("DISPLAY"));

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
  display.Stop();
  return result;
}
