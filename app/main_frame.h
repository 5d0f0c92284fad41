#pragma once
// wxMainFrame: the tool's one top-level window. It owns the recorder state,
// both messaging modules, the pages and the clock timer, switches pages by
// tab and settings mode, and turns the bridge's notifications into banner
// texts, page data and page states.

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include <wx/frame.h>

#include "app/page_accounts.h"
#include "pages/page_factory.h"
#include "recorder/dvr_info.h"
#include "shared/settings_record.h"

class wxBoxSizer;
class wxDateEvent;
class wxEraseEvent;
class wxHyperlinkEvent;
class wxLocale;
class wxThreadEvent;
class wxTimer;
class wxTimerEvent;
class layout_Banner;
class layout_Page;
class layout_Status;
class layout_SyncButton;
class layout_Tab;
class app_module_bridge;
class dvr_interface;
class DeviceWatcher;
struct DeviceWatcherOptions;
class MessageBoxSet;
class MessagePayload;
class SchedulerDialog;
class UserNotice;
namespace platform {
class Storage;
}

// Where the window gets its drives and device events from; the defaults are
// the machine's. Tests bring an emulated recorder and inject the events.
struct MainFrameOptions {
  platform::Storage* storage = nullptr;  // null: the machine's drives
  bool watchDevices = true;              // false: only DeviceWatcher::Inject
  const DeviceWatcherOptions* watcher = nullptr;  // null: the machine's defaults
  // The device worker's time and its pauses for a recorder becoming ready;
  // null: the machine's clock, and sleeping.
  std::function<std::chrono::steady_clock::time_point()> deviceClock;
  std::function<void(std::chrono::milliseconds)> devicePause;
};

// What the main window takes from the DvrInfo when the bridge reports, so that
// the GUI thread never reads the record while the bridge's worker writes it.
struct DeviceNotification {
  int32_t id = 0;
  int modelId = 0;
  wxString firmwareText;
  int64_t clock = 0;
  int32_t utcOffset = 0;
  int32_t dstFlag = 0;
  bool clockKnown = false;  // false: written and not read back, or never read
  SettingsRecord settings{};
  uint8_t syncTag = 0;  // the sync whose re-read this is; 0 for none
  SyncResult result = SyncResult::kNone;  // what became of that sync's writes
};

class StyleWatch;

class wxMainFrame : public wxFrame {
 public:
  // Takes ownership of `locale`. Leaves the window hidden.
  wxMainFrame(const wxString& title, const wxSize& size, wxLocale* locale, int settingsMode,
              const MainFrameOptions& options = {});
  ~wxMainFrame() override;

  bool Show(bool show = true) override;
  void ShowPage(PageId id);

  // Every repaint of the frame (the clock's, each second) makes a DC for its
  // erase event, which asks for the frame's colours and font; for a
  // top-level window wx answers each time by making a toolkit window and
  // asking its style. Asked once, and again after the desktop's style changes.
  wxVisualAttributes GetDefaultAttributes() const override;

  // The callbacks of the tabs, the sync button and the bridge.
  void OnTabClicked(void* pageId);  // const int*: the tab's page id
  void OnSyncClicked(void*);
  void OnSyncLayout(void*);
  // The bridge's worker: copies the state under its lock and queues it.
  void OnDeviceNotify(int32_t id, const MessagePayload& payload);
  // A device arrived (DBT_DEVICEARRIVAL) or went away (DBT_DEVICEREMOVECOMPLETE):
  // what the window procedure did with WM_DEVICECHANGE.
  void OnDeviceChange(int kind);

  // For the tests and the benchmark.
  layout_Page* Page(int id) const { return m_pages[id].get(); }
  int CurrentPage() const { return m_currentPage; }
  int SettingsMode() const { return m_settingsMode; }
  layout_Banner* Banner() const { return m_banner; }
  layout_Status* Status() const { return m_status; }
  layout_SyncButton* SyncButton() const { return m_syncButton; }
  layout_Tab* Tab(int index) const { return m_tabs[index]; }
  DvrInfo& RecorderState() { return m_dvrInfo; }
  app_module_bridge& Bridge() const { return *m_bridge; }
  dvr_interface& Devices() const { return *m_dvr; }
  DeviceWatcher& Watcher() const { return *m_watcher; }
  MessageBoxSet& MessageBoxes() const { return *m_messageBoxes; }
  wxLocale* Locale() const { return m_locale.get(); }
  // The account of the edits on a page that writes to the recorder.
  const EditAccount& Account(int id) const { return m_accounts.Of(id); }
  // Notifications handled so far, and whether one is being handled.
  int HandledNotifications() const { return m_handledNotifications; }
  bool HandlingNotification() const { return m_handlingNotification; }

 private:
  void BuildLayout();
  void BuildPages();
  void PointSettingsTab(int modelId);
  layout_Tab* TabOf(int pageId) const;
  // The tab of `pageId` pressed and held down, any other raised.
  void SelectTabOf(int pageId);

  void OnControlChanged(wxCommandEvent& event);
  void OnDateChanged(wxDateEvent& event);
  void OnClockTimer(wxTimerEvent& event);
  void OnScheduleLink(wxHyperlinkEvent& event);
  void OnEraseBackground(wxEraseEvent& event);
  void OnNotificationQueued(wxThreadEvent& event);

  void HandleNotification(const DeviceNotification& note);
  void HandleGone(const DeviceNotification& note);
  void HandleLetGo(const DeviceNotification& note);
  void HandleDataReady(const DeviceNotification& note);
  // Banner emptied, every page disconnected, the shown one shown so.
  void ShowDisconnected(const DeviceNotification& note);
  // The model's settings and profile pages, which edit one record.
  static std::array<int, 2> ModelPages(int modelId);
  // The state a page shows for its account, as the accounts tell it.
  void ShowEditState(int id);

  wxBoxSizer* m_pageSizer = nullptr;
  wxBoxSizer* m_syncSizer = nullptr;
  layout_Banner* m_banner = nullptr;
  layout_Status* m_status = nullptr;
  layout_SyncButton* m_syncButton = nullptr;
  layout_Tab* m_tabs[TAB_COUNT] = {};
  std::array<std::unique_ptr<layout_Page>, PAGE_COUNT> m_pages;
  int m_currentPage = PAGE_ID_TIME;
  std::unique_ptr<wxLocale> m_locale;
  int m_settingsMode = SETTINGS_MODE_EXPRESS;
  DvrInfo m_dvrInfo;
  std::unique_ptr<wxTimer> m_timer;
  std::unique_ptr<MessageBoxSet> m_messageBoxes;
  SchedulerDialog* m_scheduler = nullptr;  // a window of ours, destroyed as wx wants
  std::unique_ptr<app_module_bridge> m_bridge;
  std::unique_ptr<dvr_interface> m_dvr;

  // Ours on Linux: the boxes behind the bridge's notice, the drives, the
  // device watcher standing in for WM_DEVICECHANGE.
  std::unique_ptr<UserNotice> m_notice;
  platform::Storage* m_storage = nullptr;
  std::unique_ptr<DeviceWatcher> m_watcher;
  // The size the window is made with: its client area where the desktop
  // draws no decorations, and on Wayland, where GTK draws them, too.
  wxSize m_clientSize;
  mutable std::optional<wxVisualAttributes> m_defaultAttributes;
  std::unique_ptr<StyleWatch> m_styleWatch;  // forgets them when the style changes

  // GTK hands queued events to a modal box's loop too: a notification that
  // arrives while an earlier one waits for MSGBOX_NO_SD_CARD is kept here and
  // handled after it, in order.
  std::deque<DeviceNotification> m_backlog;
  // What each page's user set, what its syncs sent and what the recorder
  // confirmed; the GUI thread's alone.
  PageAccounts m_accounts;
  bool m_handlingNotification = false;
  int m_handledNotifications = 0;
  // Set by a page switch (not by the page shown read anew, whose focus stays
  // where the user has it); the next erase of the frame moves the focus once.
  bool m_focusPending = false;

  wxDECLARE_EVENT_TABLE();
};
