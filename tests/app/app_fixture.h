#pragma once
// The real main window over an emulated recorder: device events are injected
// through the window's device watcher, the option store lives in a temporary
// folder, and the window is torn down after every test.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_frame.h"
#include "tests/support/emulated_recorder.h"

class wxDialog;
class wxLocale;
class wxWindow;
class layout_Page;

namespace app_test {

// A temporary folder as XDG_CONFIG_HOME for the scope.
class ScopedConfigHome {
 public:
  ScopedConfigHome();
  ~ScopedConfigHome();
  ScopedConfigHome(const ScopedConfigHome&) = delete;
  ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;
  const std::string& path() const { return m_path; }
  std::string StoreFile() const { return m_path + "/Tolvi/Kemrith.conf"; }

 private:
  std::string m_path;
  std::string m_old;
  bool m_hadOld = false;
};

// A locale set up for `code` as start-up does, with the build's catalogs.
wxLocale* MakeLocale(const wxString& code = "en_US");

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes and shows the window (once per test; SetUp does not).
  wxMainFrame& Open(int settingsMode = 0, const wxString& language = "en_US");
  void Close();

  // Plugs a TM-5073 recorder under `letter`, tells the window and waits for
  // its data to be shown.
  test_support::EmulatedDrive& Plug(char letter = 'D');
  // The device event, then a wait until `count` more notifications are handled.
  void Arrive(int count = 1);
  void Unplug(char letter = 'D');
  // Injects a device event and waits until `count` more notifications are handled.
  void DeviceEventAndWait(int kind, int count);
  bool WaitForNotifications(int count);

  // The settings and profile pages' record as the page would send it.
  SettingsRecord Gather(int pageId);

  // Sends the command event a control of the current page would send.
  void Command(wxWindow& control, int eventType);
  void ClickTab(int index);
  void ClickSync();
  // The sync button's click, then the recorder's answer.
  void SyncAndWait();
  // Checks a choice of a settings page's row, or a profile page's row, as a
  // click would.
  void ChooseOption(int pageId, int row, int choice);
  void ChooseProfile(int pageId, int row);
  // What a click on the "Edit..." link of the shown settings page sends.
  void ClickEditLink();

  wxString StatusText() const;
  int StatusState() const;
  wxString SyncLabel() const;

  // Until the device worker has looked at its clock twice more: at least one
  // whole idle look, which takes the retries due, came after the caller
  // moved the clock.
  bool WaitForTwoClockLooks();

  ScopedConfigHome m_configHome;
  test_support::EmulatedStorage m_storage;
  wxMainFrame* m_frame = nullptr;
  std::atomic<int> m_clockLooks{0};  // the device worker's
};

// The schedule editor in each of its three layouts with every trigger and
// its legend entry, then the task editor with every trigger: each shown over
// the window and drawn, handed to `look` with its name ("schedule_<kind>",
// "task_editor"), and closed.
void ForEachEditor(wxMainFrame& frame,
                   const std::function<void(wxDialog& editor, const std::string& name)>& look);

// The whole text of a file; empty when it cannot be read.
std::string ReadTextFile(const std::string& path);

// A record with a recorder's own codes for the TM5073 settings page.
SettingsRecord Tm5073Record();

}  // namespace app_test
