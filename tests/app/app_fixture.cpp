/*
 * Helpers that drive the real main window over an emulated recorder in tests. ScopedConfigHome
 * points XDG_CONFIG_HOME at a fresh temporary folder for its lifetime and restores the earlier
 * value afterwards. MainWindowTest holds one of these, the emulated storage and the frame. Open
 * must run before the other window helpers, since they dereference m_frame. Open builds the frame
 * with device watching off and a recorder clock that moves only through the storage clock, and
 * TearDown closes the frame and checks that no storage handle is left open and no protocol error
 * was recorded. Control helpers send events through ProcessWindowEvent so handlers run at once,
 * while the waits pump the event loop until a counter reaches a target.
 */
#include "tests/app/app_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include <wx/dialog.h>
#include <wx/hyperlink.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/window.h>

#include "app/startup.h"
#include "layout/page.h"
#include "layout/scrolled_panel.h"
#include "layout/status.h"
#include "layout/tab.h"
#include "pages/app_page_settings.h"
#include "pages/control_ids.h"
#include "pages/option_group.h"
#include "pages/profile_item.h"
#include "pages/tables/model_page_tables.h"
#include "pages/tables/record_logic.h"
#include "schedule/scheduler_dialog.h"
#include "schedule/task_config_dialog.h"
#include "shared/schedule_record.h"
#include "platform/desktop/device_watcher.h"
#include "tests/support/gui_test_support.h"

namespace app_test {

ScopedConfigHome::ScopedConfigHome() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kemrith-app-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the buffer in place; if it fails, m_path stays empty, so the
  // variable is set to an empty string and the destructor removes nothing.
  if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
  // Whether the variable existed is kept apart from its value, so the destructor can tell an unset
  // variable from one set to an empty string.
  if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
    m_old = old;
    m_hadOld = true;
  }
  setenv("XDG_CONFIG_HOME", m_path.c_str(), 1);
}

ScopedConfigHome::~ScopedConfigHome() {
  if (m_hadOld) {
    setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
  std::error_code ignored;
  // This uses the error_code overload so that a failed removal does not throw out of a destructor.
  if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
}

wxLocale* MakeLocale(const wxString& code) {
  auto* locale = new wxLocale;
  wxLogNull quiet;  // a language without a system locale still translates
  SetUpLocale(*locale, code, KEMRITH_TEST_CATALOG_DIR);
  // The caller owns the returned locale; Open passes it straight to the wxMainFrame constructor.
  return locale;
}

void MainWindowTest::SetUp() {}

void MainWindowTest::TearDown() {
  Close();
  // Close runs first so that the frame's destruction has released its handles before they are
  // counted.
  EXPECT_EQ(m_storage.OpenHandles(), 0);
  EXPECT_TRUE(m_storage.TakeProtocolErrors().empty());
}

wxMainFrame& MainWindowTest::Open(int settingsMode, const wxString& language) {
  MainFrameOptions options;
  options.storage = &m_storage;
  options.watchDevices = false;
  // The recorder's time: it stands still unless the test moves it, and a
  // pause for a recorder becoming ready moves it.
  options.deviceClock = [this] {
    // This counter is atomic because it is read by WaitForTwoClockLooks on the test's thread.
    ++m_clockLooks;
    return m_storage.Clock().Now();
  };
  options.devicePause = [this](std::chrono::milliseconds pause) {
    // A pause moves the emulated clock instead of sleeping, so waiting for a recorder to become
    // ready takes no real time.
    m_storage.Clock().Advance(pause);
  };
  m_frame = new wxMainFrame("Kemrith", wxSize(660, 586), MakeLocale(language), settingsMode,
                            options);
  m_frame->Move(0, 0);
  m_frame->Show(true);
  test_support::Pump();
  return *m_frame;
}

void MainWindowTest::Close() {
  if (m_frame == nullptr) return;
  delete m_frame;
  m_frame = nullptr;
  // This short pump lets events queued by the frame's destruction be handled before a new frame is
  // opened or TearDown checks the storage.
  test_support::Pump(std::chrono::milliseconds(10));
}

bool MainWindowTest::WaitForNotifications(int count) {
  // The target is relative to the count at the call: with 3 notifications already handled and
  // count 1, the wait ends at 4.
  const int target = m_frame->HandledNotifications() + count;
  return test_support::PumpUntil([&] { return m_frame->HandledNotifications() >= target; });
}

bool MainWindowTest::WaitForTwoClockLooks() {
  // For example, with 7 looks counted at the call, the wait ends once the count reaches 9.
  const int from = m_clockLooks.load();
  return test_support::PumpUntil([&] { return m_clockLooks.load() >= from + 2; });
}

void MainWindowTest::DeviceEventAndWait(int kind, int count) {
  // The target is taken before Inject, so a notification that is handled quickly is still counted.
  const int target = m_frame->HandledNotifications() + count;
  m_frame->Watcher().Inject(kind);
  ASSERT_TRUE(
      test_support::PumpUntil([&] { return m_frame->HandledNotifications() >= target; }));
}

void MainWindowTest::Arrive(int count) { DeviceEventAndWait(DBT_DEVICEARRIVAL, count); }

test_support::EmulatedDrive& MainWindowTest::Plug(char letter) {
  test_support::EmulatedDrive& drive = m_storage.AddRecorder(letter);
  const SettingsRecord record = Tm5073Record();
  // The settings page holds every row on its last choice, a record no freshly built page shows, so
  // a page that has loaded it can be told apart.
  drive.SetPage(test_support::EmulatedDrive::kPageSettings,
                std::vector<uint8_t>(record.begin(), record.end()));
  return drive;
}

void MainWindowTest::Unplug(char letter) {
  // The drive is removed from storage before the event, so the window's re-check finds it gone.
  m_storage.Remove(letter);
  DeviceEventAndWait(DBT_DEVICEREMOVECOMPLETE, 1);
}

SettingsRecord MainWindowTest::Gather(int pageId) {
  SettingsRecord record{};
  // The cast gives null for a page that is not a settings page; that case fails the test and
  // returns the zero-initialised record.
  auto* page = dynamic_cast<app_pageSettings*>(m_frame->Page(pageId));
  EXPECT_NE(page, nullptr) << "page " << pageId;
  if (page != nullptr) page->GatherRecord(record);
  return record;
}

void MainWindowTest::Command(wxWindow& control, int eventType) {
  wxCommandEvent event(eventType, control.GetId());
  event.SetEventObject(&control);
  // An int of 1 marks the control as checked for handlers that read it from the event.
  event.SetInt(1);
  control.ProcessWindowEvent(event);
}

void MainWindowTest::ClickTab(int index) {
  int pageId = m_frame->Tab(index)->m_pageId;
  // OnTabClicked takes a pointer to the page id rather than the tab index.
  m_frame->OnTabClicked(&pageId);
  test_support::Pump(std::chrono::milliseconds(10));
}

void MainWindowTest::ClickSync() {
  m_frame->OnSyncClicked(nullptr);
}

void MainWindowTest::SyncAndWait() {
  ClickSync();
  ASSERT_TRUE(WaitForNotifications(1));
}

void MainWindowTest::ChooseOption(int pageId, int row, int choice) {
  auto* page = dynamic_cast<app_pageSettings*>(m_frame->Page(pageId));
  ASSERT_NE(page, nullptr);
  // at() throws std::out_of_range for a row or choice the page does not have.
  wxRadioButton* radio = page->m_groups.at(row)->m_items.at(choice)->m_radio;
  ASSERT_NE(radio, nullptr);
  radio->SetValue(true);
  // wxRadioButton::SetValue sends no event, so Command delivers the one a click would.
  Command(*radio, wxEVT_RADIOBUTTON);
}

void MainWindowTest::ChooseProfile(int pageId, int row) {
  auto* page = dynamic_cast<app_pageProfiles*>(m_frame->Page(pageId));
  ASSERT_NE(page, nullptr);
  wxRadioButton* radio = page->m_profiles.at(row)->m_radio;
  radio->SetValue(true);
  Command(*radio, wxEVT_RADIOBUTTON);
}

void MainWindowTest::ClickEditLink() {
  wxWindow* content = m_frame->Page(m_frame->CurrentPage())->m_content;
  // The search is limited to the current page's content, so a link with the same id on another
  // page is not found.
  wxWindow* link = wxWindow::FindWindowById(ID_SCHEDULE_LINK, content);
  ASSERT_NE(link, nullptr);
  wxHyperlinkEvent event(link, ID_SCHEDULE_LINK, "");
  link->ProcessWindowEvent(event);
}

wxString MainWindowTest::StatusText() const { return m_frame->Status()->m_text; }
int MainWindowTest::StatusState() const { return m_frame->Status()->m_state; }
wxString MainWindowTest::SyncLabel() const { return m_frame->SyncButton()->m_label; }

void ForEachEditor(wxMainFrame& frame,
                   const std::function<void(wxDialog& editor, const std::string& name)>& look) {
  auto show = [&](wxDialog* editor, const std::string& name) {
    editor->Show();
    test_support::Redraw(*editor);
    look(*editor, name);
    // Destroy on a top-level window is deferred to idle time, so the pump after it lets the dialog
    // actually go before the next one is built.
    editor->Destroy();
    test_support::Pump(std::chrono::milliseconds(10));
  };
  for (const ScheduleKind kind : {SCHEDULE_KIND_I, SCHEDULE_KIND_II, SCHEDULE_KIND_III}) {
    DvrInfo recorder;
    {
      // The schedule is set while holding the recorder's stateLock, the recursive mutex guarding
      // its state.
      std::lock_guard<std::recursive_mutex> guard(recorder.stateLock);
      recorder.schedule = MakeEmptySchedule(kind);
      recorder.schedule->caps.fill(1);
    }
    show(new SchedulerDialog(frame.Locale(), &frame, _("Schedule Settings"), recorder),
         "schedule_" + std::to_string(kind));
  }
  // The task editor gets ten capability entries, all set to 1.
  std::array<uint8_t, 10> caps;
  caps.fill(1);
  show(new TaskConfigDialog(&frame, _("Edit Task"), _("OK"), _("Cancel"), TaskSlot{}, caps),
       "task_editor");
}

std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  // If the file cannot be opened, nothing is copied and the result is an empty string.
  text << in.rdbuf();
  return text.str();
}

SettingsRecord Tm5073Record() {
  // Every row on its last choice: a record of the page's own codes that no
  // freshly built page shows.
  RowSelection selection;
  for (const OptionRow& row : kSettingsPageTM5073.rows)
    selection.push_back(static_cast<int>(row.choices.size()) - 1);
  return GatherSettings(kSettingsPageTM5073, selection);
}

}  // namespace app_test
