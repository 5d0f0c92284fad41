#pragma once
// A test window for the date/time and option pages: the shared status panel,
// sync button and tabs, the page registry with those two pages, and the
// recorder link running for real against the emulated recorder. The window
// routes the page controls' events as the main window does for its shown
// page, and its sync does what the main window's sync does.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <wx/frame.h>

#include "app/page_factory.h"
#include "layout/page.h"
#include "recorder/app_module_bridge.h"
#include "recorder/dvr_interface.h"
#include "recorder/user_notice.h"
#include "shared/message_boxes.h"
#include "tests/support/emulated_recorder.h"
#include "tests/support/scoped_time_zone.h"

class wxDateEvent;
class wxLocale;
class layout_Status;
class layout_SyncButton;
class layout_Tab;

namespace timeopt_test {

// The frame the pages' content panels sit on; it plays the main window's
// part in routing the page controls' events to the shown page.
class PageFrame : public wxFrame {
 public:
  PageFrame();
  layout_Page* shown = nullptr;
  bool shownOnTimeTab = false;
  std::vector<int> controlEvents;  // window ids, in the order they arrived

 private:
  void OnControlChanged(wxCommandEvent& event);
  void OnDateChanged(wxDateEvent& event);
};

// Shows the standard boxes the bridge asks for.
class BoxNotice : public UserNotice {
 public:
  MessageBoxSet* boxes = nullptr;
  void ShowMessageBox(int id) override;
};

class PageTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Sets TZ; call before the page is made and the link started.
  void SetTimeZone(const char* tz) { m_zone.emplace(tz); }
  // Replaces the PC's "now" (seconds since 1970, UTC).
  void SetNow(int64_t utcSeconds);
  // A locale whose canonical name is `name` (no system locale needed);
  // call before making the option page.
  void SetLocaleName(const std::string& name);

  // Makes the page of `id` (PAGE_ID_TIME or PAGE_ID_OPTION) and shows it.
  layout_Page* MakePage(PageId id);

  // Plugs a recorder in on D, starts the link and waits until its data has
  // arrived; then sets the page to PAGE_STATE_CONNECTED as the main window
  // does. False when the data did not arrive.
  bool ConnectRecorder();
  // The sync button's click as the main window handles it.
  void Sync();
  // Waits until the emulated recorder has taken `count` clock writes and
  // the link is quiet again; gives the last clock written, or none.
  std::optional<uint32_t> WaitForClockWrite(int count = 1);
  // Clock writes the recorder received so far.
  int ClockWrites() const;
  // Until the link has nothing left to do.
  bool Settle();

  // The status panel's state and text now.
  int StatusState() const;
  wxString StatusText() const;

  std::string Screenshot(const std::string& name);

  PageFrame* frame = nullptr;
  layout_Status* status = nullptr;
  layout_SyncButton* syncButton = nullptr;
  layout_Tab* tabs[TAB_COUNT] = {};
  wxLocale* locale = nullptr;
  int settingsMode = SETTINGS_MODE_EXPRESS;
  std::unique_ptr<MessageBoxSet> boxes;
  test_support::EmulatedStorage storage;
  test_support::EmulatedDrive* recorder = nullptr;
  DvrInfo info;
  BoxNotice notice;
  std::unique_ptr<app_module_bridge> bridge;
  std::unique_ptr<dvr_interface> device;
  std::unique_ptr<layout_Page> page;

 private:
  void OnNotify(int32_t id);
  bool WaitForNotifications(size_t count);
  void StopLink();

  std::optional<test_support::ScopedTimeZone> m_zone;
  bool m_linkStarted = false;
  bool m_nowSet = false;
  std::mutex m_lock;
  std::condition_variable m_signal;
  std::vector<int32_t> m_notifications;
};

}  // namespace timeopt_test
