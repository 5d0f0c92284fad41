// The main window on its own: start-up without a recorder, a recorder coming
// and going (with and without a card, of a known or an unknown model), the
// notifications' order while a box is open, and the tabs.

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/radiobut.h>

#include <set>

#include "app/page_registry.h"
#include "layout/banner.h"
#include "layout/page.h"
#include "layout/scrolled_panel.h"
#include "layout/status.h"
#include "layout/tab.h"
#include "platform/desktop/device_watcher.h"
#include "recorder/app_module_bridge.h"
#include "recorder/dvr_interface.h"
#include "recorder/module.h"
#include "shared/message_boxes.h"
#include "shared/model_table.h"
#include "shared/schedule_record.h"
#include "shared/settings_record.h"
#include "tests/app/app_fixture.h"
#include "tests/support/gui_test_support.h"

namespace {

using app_test::MainWindowTest;
using test_support::ScopedModalAnswer;
using test_support::ShownDialog;

// Gathers every page's m_state in page-id order 0 to PAGE_COUNT-1, so comparing the result with
// AllPages(state) checks all pages in one expectation, and a failure prints the index of the page
// that differs.
std::vector<int> PageStates(const wxMainFrame& frame) {
  std::vector<int> states;
  for (int id = 0; id < PAGE_COUNT; ++id) states.push_back(frame.Page(id)->m_state);
  return states;
}

// The expected side for PageStates: PAGE_COUNT copies of the one state every page should be in.
std::vector<int> AllPages(int state) { return std::vector<int>(PAGE_COUNT, state); }

// Which pages' content panels are shown.
std::vector<int> ShownPages(const wxMainFrame& frame) {
  std::vector<int> shown;
  for (int id = 0; id < PAGE_COUNT; ++id) {
    // Checks the content panel, not the page object, because the panel is what is shown or hidden.
    // A result of exactly {id} means that page is shown and every other page is hidden.
    if (frame.Page(id)->m_content->IsShown()) shown.push_back(id);
  }
  return shown;
}

// A stored mode of 7 matches neither known mode, so the window falls back to express, and the
// settings tab then leads to the profiles page rather than the settings page.
TEST_F(MainWindowTest, StartsOnTheDisabledDateTimePageWithTheSettingsTabOnTheDefaultModel) {
  const struct {
    int storedMode;
    int mode;
    int settingsPage;
  } cases[] = {
      {SETTINGS_MODE_EXPRESS, SETTINGS_MODE_EXPRESS, PAGE_ID_PROFILES_TM5073},
      {SETTINGS_MODE_CUSTOM, SETTINGS_MODE_CUSTOM, PAGE_ID_SETTINGS_TM5073},
      {7, SETTINGS_MODE_EXPRESS, PAGE_ID_PROFILES_TM5073},
  };
  // Each case opens its own window and closes it at the end, so no state carries over from the
  // previous stored mode.
  for (const auto& c : cases) {
    wxMainFrame& frame = Open(c.storedMode);
    EXPECT_EQ(frame.GetTitle(), "Kemrith");
    EXPECT_EQ(frame.GetClientSize(), wxSize(660, 586));
    EXPECT_EQ(frame.SettingsMode(), c.mode);
    EXPECT_EQ(frame.CurrentPage(), PAGE_ID_TIME);
    EXPECT_EQ(ShownPages(frame), std::vector<int>{PAGE_ID_TIME});
    // The date/time page is on show but its content takes no input while no recorder is present.
    EXPECT_FALSE(frame.Page(PAGE_ID_TIME)->m_content->IsThisEnabled());
    EXPECT_EQ(PageStates(frame), AllPages(PAGE_STATE_DISCONNECTED));
    EXPECT_EQ(StatusText(), "DVR Disconnected");
    EXPECT_EQ(SyncLabel(), "Sync Date Time to DVR");
    // The tab of the shown page is locked and drawn down; the settings tab stays unlocked so a
    // click can switch to it.
    EXPECT_TRUE(frame.Tab(TAB_TIME)->m_locked);
    EXPECT_EQ(frame.Tab(TAB_TIME)->m_state, BUTTON_STATE_DOWN);
    EXPECT_FALSE(frame.Tab(TAB_SETTINGS)->m_locked);
    EXPECT_EQ(frame.Tab(TAB_SETTINGS)->m_pageId, c.settingsPage);
    EXPECT_EQ(frame.Tab(TAB_OPTION)->m_pageId, PAGE_ID_OPTION);
    EXPECT_TRUE(frame.Banner()->m_modelText.empty());
    Close();
  }
}

TEST(ProgramPageRegistry, EveryPageIdHasItsKindAndACreator) {
  constexpr PageKind S = PAGE_KIND_SETTINGS, P = PAGE_KIND_PROFILES;
  // Expected kind by page id: ids 0 and 1 are the time and option pages, and every later id is a
  // settings (S) or profiles (P) page. The array has PAGE_COUNT elements, so more initializers
  // than that would not compile.
  constexpr PageKind kinds[PAGE_COUNT] = {PAGE_KIND_TIME, PAGE_KIND_OPTION,
                                          S, P, S, P, S, S, P, S, P, S, P, S,
                                          S, P, S, P, S, S, P, S, P, S, P, S, P};
  for (int id = 0; id < PAGE_COUNT; ++id) {
    EXPECT_EQ(ProgramPageRegistry()[id].kind, kinds[id]) << id;
    EXPECT_NE(ProgramPageRegistry()[id].creator, nullptr) << id;
  }
}

TEST_F(MainWindowTest, EveryPageIsItsOwnObjectOnTheTabOfItsKind) {
  wxMainFrame& frame = Open();
  std::set<const layout_Page*> distinct;
  // The set collects page pointers. Its size equalling PAGE_COUNT at the end proves that no two
  // ids share one page object.
  for (int id = 0; id < PAGE_COUNT; ++id) {
    const layout_Page* page = frame.Page(id);
    ASSERT_NE(page, nullptr) << id;
    distinct.insert(page);
    const PageKind kind = ProgramPageRegistry()[id].kind;
    // Settings and profiles pages both sit on the settings tab; only the time and option kinds
    // have tabs of their own.
    const int tab = kind == PAGE_KIND_TIME     ? TAB_TIME
                    : kind == PAGE_KIND_OPTION ? TAB_OPTION
                                               : TAB_SETTINGS;
    EXPECT_EQ(page->m_tab, frame.Tab(tab)) << id;
    EXPECT_EQ(page->m_content->GetParent(), &frame) << id;
  }
  EXPECT_EQ(distinct.size(), static_cast<size_t>(PAGE_COUNT));
}

TEST_F(MainWindowTest, ARecorderThatArrivesIsShownAndLoadedIntoItsModelsPages) {
  wxMainFrame& frame = Open(SETTINGS_MODE_CUSTOM);
  // Plug without SetIdentity: the banner below expects model TM-5073 and firmware 1.00 from this
  // recorder.
  Plug();
  Arrive();
  EXPECT_EQ(StatusText(), "DVR Connected");
  EXPECT_EQ(frame.Banner()->m_modelText, "TM-5073");
  EXPECT_EQ(frame.Banner()->m_firmwareText, "1.00");
  EXPECT_EQ(PageStates(frame), AllPages(PAGE_STATE_CONNECTED));
  EXPECT_TRUE(frame.Page(PAGE_ID_TIME)->m_content->IsThisEnabled());
  EXPECT_EQ(Gather(PAGE_ID_SETTINGS_TM5073), app_test::Tm5073Record());
  // The record is none of the presets: no profile is chosen.
  SettingsRecord none;
  // A record with every byte 0xFF is what the profiles page gathers when none of its presets
  // matches the recorder's record.
  none.fill(0xFF);
  EXPECT_EQ(Gather(PAGE_ID_PROFILES_TM5073), none);

  ClickTab(TAB_SETTINGS);
  EXPECT_EQ(frame.CurrentPage(), PAGE_ID_SETTINGS_TM5073);
  EXPECT_EQ(ShownPages(frame), std::vector<int>{PAGE_ID_SETTINGS_TM5073});
  EXPECT_TRUE(frame.Page(PAGE_ID_SETTINGS_TM5073)->m_content->IsThisEnabled());
  EXPECT_EQ(SyncLabel(), "Sync Settings to DVR");
}

TEST_F(MainWindowTest, TheRecordersModelNameChoosesBannerAndPagesUnknownNamesTheDefault) {
  const struct {
    const char* reported;
    const char* shown;
    int expressPage;
  } cases[] = {
      {"TM-5073", "TM-5073", PAGE_ID_PROFILES_TM5073},
      {"TM-5190", "TM-5190-442", PAGE_ID_PROFILES_TM5190},
      {"RQ2936", "RQ2936", PAGE_ID_PROFILES_RQ2936},
      {"XR-9999", "TM-5073", PAGE_ID_PROFILES_TM5073},
      {"TM-5073 ", "TM-5073", PAGE_ID_PROFILES_TM5073},  // compared exactly
  };
  for (const auto& c : cases) {
    // Open() with no mode gives express here, which is why every case expects a profiles page.
    wxMainFrame& frame = Open();
    Plug().SetIdentity(c.reported, "7.7");
    // The tab is clicked before the arrival, so the page on show must switch to the new model's
    // page when the recorder is read.
    ClickTab(TAB_SETTINGS);  // a settings page on show follows the new model
    Arrive();
    EXPECT_EQ(frame.Banner()->m_modelText, c.shown) << c.reported;
    EXPECT_EQ(frame.Banner()->m_firmwareText, "7.7") << c.reported;
    EXPECT_EQ(frame.Tab(TAB_SETTINGS)->m_pageId, c.expressPage) << c.reported;
    EXPECT_EQ(frame.CurrentPage(), c.expressPage) << c.reported;
    EXPECT_EQ(ShownPages(frame), std::vector<int>{c.expressPage}) << c.reported;
    EXPECT_EQ(frame.Page(c.expressPage)->m_state, PAGE_STATE_CONNECTED) << c.reported;
    Close();
    // Clears the fixture storage's 'D' entry before the next case plugs a recorder again.
    m_storage.Remove('D');
  }
}

TEST_F(MainWindowTest, ARemovedRecorderLeavesEveryPageDisconnected) {
  wxMainFrame& frame = Open();
  Plug();
  Arrive();
  ClickTab(TAB_SETTINGS);
  Unplug();
  EXPECT_EQ(StatusText(), "DVR Disconnected");
  EXPECT_EQ(PageStates(frame), AllPages(PAGE_STATE_DISCONNECTED));
  EXPECT_TRUE(frame.Banner()->m_modelText.empty());
  EXPECT_TRUE(frame.Banner()->m_firmwareText.empty());
  // The removal does not move the window off the page it showed; that page stays current but
  // disabled.
  EXPECT_EQ(frame.CurrentPage(), PAGE_ID_PROFILES_TM5073);
  EXPECT_FALSE(frame.Page(PAGE_ID_PROFILES_TM5073)->m_content->IsThisEnabled());
}

TEST_F(MainWindowTest, NoCardShowsItsStateWhileTheBoxIsOpenThenDisconnected) {
  wxMainFrame& frame = Open();
  Plug().SetCardPresent(false);
  int stateDuringBox = -1;
  wxString textDuringBox;
  // This callback runs while the warning box is modal. The values it records prove that the
  // no-card state is shown during the box, not only before it, and that the window turns
  // disconnected only after OK.
  ScopedModalAnswer answer([&](wxDialog&, const ShownDialog&) {
    stateDuringBox = StatusState();
    textDuringBox = StatusText();
    return wxID_OK;
  });
  Arrive();
  ASSERT_EQ(answer.shown().size(), 1u);
  EXPECT_EQ(answer.shown()[0].title, "Warning!!");
  EXPECT_TRUE(answer.shown()[0].message.StartsWith("SD card is not present in DVR."));
  EXPECT_EQ(stateDuringBox, PAGE_STATE_NO_SD_CARD);
  EXPECT_EQ(textDuringBox, "No SD Card Detected");
  EXPECT_EQ(StatusText(), "DVR Disconnected");
  EXPECT_EQ(PageStates(frame), AllPages(PAGE_STATE_DISCONNECTED));
  EXPECT_TRUE(frame.Banner()->m_modelText.empty());
}

TEST_F(MainWindowTest, NotificationsThatArriveWhileTheNoCardBoxIsOpenWaitTheirTurn) {
  wxMainFrame& frame = Open();
  Plug().SetCardPresent(false);
  const int before = frame.HandledNotifications();
  bool nestedWhileOpen = false;
  int handledWhileOpen = -1;
  // The three notifications sent here plus the arrival make the four that Arrive(4) waits for.
  ScopedModalAnswer answer([&](wxDialog&, const ShownDialog&) {
    // GTK hands queued events to the box's own loop: deliver two there.
    frame.OnDeviceNotify(MSG_DATA_READY, MessagePayload());
    frame.OnDeviceNotify(MSG_DISCONNECTED, MessagePayload());
    frame.OnDeviceNotify(MSG_DATA_READY, MessagePayload());
    test_support::Pump(std::chrono::milliseconds(30));
    // While the box is open the arrival is still being handled, and the count is unchanged. This
    // shows the three notifications were queued, not handled nested inside the box's loop.
    nestedWhileOpen = frame.HandlingNotification();
    handledWhileOpen = frame.HandledNotifications();
    return wxID_OK;
  });
  Arrive(4);
  EXPECT_EQ(answer.shown().size(), 1u);
  EXPECT_TRUE(nestedWhileOpen);
  EXPECT_EQ(handledWhileOpen, before);
  EXPECT_EQ(frame.HandledNotifications(), before + 4);
  // In order: gone, then connected, gone and connected again.
  EXPECT_EQ(PageStates(frame), AllPages(PAGE_STATE_CONNECTED));
  EXPECT_EQ(StatusText(), "DVR Connected");
  EXPECT_FALSE(frame.HandlingNotification());
}

// A scheduled settings sync of a kind-II recorder sends four requests, and
// each finds the card gone: the user hears of the loss once.
TEST_F(MainWindowTest, ACardPulledBeforeAScheduledSyncShowsOneBox) {
  wxMainFrame& frame = Open();
  test_support::EmulatedDrive& drive = Plug();
  drive.SetIdentity("TM-5190", "1.00");
  drive.SetScheduleKind(SCHEDULE_KIND_II);
  Arrive();
  ASSERT_EQ(StatusText(), "DVR Connected");
  drive.SetCardPresent(false);
  ScopedModalAnswer answer(wxID_OK);
  SettingsRecord settings = app_test::Tm5073Record();
  settings[SETTINGS_BYTE_START_MODE] = START_MODE_SCHEDULED;
  const int before = frame.HandledNotifications();
  // Only one notification is awaited, even though the sync sends four requests.
  frame.Bridge().SyncSettings(settings);
  ASSERT_TRUE(WaitForNotifications(1));
  // Both workers done: whatever they told is queued to the window by now.
  ASSERT_TRUE(test_support::PumpUntil(
      [&] { return frame.Devices().QueuedCount() == 0 && frame.Bridge().QueuedCount() == 0; }));
  // Once both queues are empty, this last pump lets any events already posted to the window run.
  // Without it, a second box or notification could come after the checks and go unseen.
  test_support::Pump();
  EXPECT_EQ(answer.shown().size(), 1u);
  EXPECT_EQ(frame.HandledNotifications(), before + 1);
  EXPECT_EQ(PageStates(frame), AllPages(PAGE_STATE_DISCONNECTED));
}

// Pulled out while its packets are read: gone, so "DVR Disconnected" and no
// box about its card (an unexpected box fails the test).
TEST_F(MainWindowTest, ARecorderPulledOutWhileItIsReadShowsDisconnectedWithoutTheBox) {
  wxMainFrame& frame = Open();
  test_support::EmulatedDrive& drive = Plug();
  drive.SetIdentity("TM-5190", "1.00");
  drive.SetScheduleKind(SCHEDULE_KIND_II);
  test_support::EmulatedFault unplug;
  // Removes the drive when the arrival reads subpage 1 of the schedule page, which is partway
  // through reading the recorder.
  unplug.action = test_support::EmulatedFault::Action::kRemove;
  unplug.kind = test_support::EmulatedCommandKind::kModeSense;
  unplug.page = test_support::EmulatedDrive::kPageSchedule;
  unplug.subpage = 1;
  drive.AddFault(unplug);
  Arrive();
  EXPECT_EQ(StatusText(), "DVR Disconnected");
  EXPECT_EQ(PageStates(frame), AllPages(PAGE_STATE_DISCONNECTED));
  EXPECT_TRUE(frame.Banner()->m_modelText.empty());

  // The removal's device event finds nothing more to tell.
  const int handled = frame.HandledNotifications();
  // The removal event is injected only after the storage entry is cleared, as the watcher would
  // see after a real removal. It must not add a notification, because the read already reported
  // the recorder gone.
  m_storage.Remove('D');
  frame.Watcher().Inject(DBT_DEVICEREMOVECOMPLETE);
  ASSERT_TRUE(test_support::PumpUntil([&] { return frame.Devices().QueuedCount() == 0; }));
  test_support::Pump();
  EXPECT_EQ(frame.HandledNotifications(), handled);
}

// Without its identity the recorder's model is unknown: read again, and if
// that fails too, not shown as any model at all.
TEST_F(MainWindowTest, ARecorderWhoseIdentityCannotBeReadIsNotShownAsAnotherModel) {
  // With times 1 the identity read fails once and a second read succeeds, giving TM-5190. With
  // times -1 the expectations show that every read fails, and no model is shown.
  for (const int times : {1, -1}) {
    SCOPED_TRACE(times);
    wxMainFrame& frame = Open();
    test_support::EmulatedDrive& drive = Plug();
    drive.SetIdentity("TM-5190", "7.7");
    test_support::EmulatedFault fault;
    fault.action = test_support::EmulatedFault::Action::kCheckCondition;
    fault.senseKey = 0x05;
    fault.kind = test_support::EmulatedCommandKind::kModeSense;
    fault.page = test_support::EmulatedDrive::kPageIdentity;
    fault.times = times;
    drive.AddFault(fault);
    // The settings tab is on show before the arrival, so the current page shows which model's
    // pages the window chose.
    ClickTab(TAB_SETTINGS);
    Arrive();
    if (times == 1) {
      EXPECT_EQ(frame.Banner()->m_modelText, "TM-5190-442");
      EXPECT_EQ(frame.CurrentPage(), PAGE_ID_PROFILES_TM5190);
      EXPECT_EQ(StatusText(), "DVR Connected");
    } else {
      EXPECT_TRUE(frame.Banner()->m_modelText.empty());
      EXPECT_EQ(frame.CurrentPage(), PAGE_ID_PROFILES_TM5073);
      EXPECT_EQ(PageStates(frame), AllPages(PAGE_STATE_DISCONNECTED));
      EXPECT_EQ(StatusText(), "DVR Disconnected");
    }
    Close();
    m_storage.Remove('D');
  }
}

TEST_F(MainWindowTest, TabsSwitchPagesAndTheShownTabIgnoresItsOwnClick) {
  wxMainFrame& frame = Open();
  const struct {
    int tab;
    int page;
    const char* syncLabel;
  } steps[] = {
      {TAB_SETTINGS, PAGE_ID_PROFILES_TM5073, "Sync Settings to DVR"},
      {TAB_SETTINGS, PAGE_ID_PROFILES_TM5073, "Sync Settings to DVR"},
      {TAB_OPTION, PAGE_ID_OPTION, "Save Option"},
      {TAB_TIME, PAGE_ID_TIME, "Sync Date Time to DVR"},
  };
  for (const auto& step : steps) {
    ClickTab(step.tab);
    EXPECT_EQ(frame.CurrentPage(), step.page);
    EXPECT_EQ(ShownPages(frame), std::vector<int>{step.page});
    EXPECT_EQ(SyncLabel(), step.syncLabel);
    // Only the clicked tab is locked and down; every other tab is out and can be clicked.
    for (int tab = 0; tab < TAB_COUNT; ++tab) {
      EXPECT_EQ(frame.Tab(tab)->m_locked, tab == step.tab) << tab;
      EXPECT_EQ(frame.Tab(tab)->m_state, tab == step.tab ? BUTTON_STATE_DOWN : BUTTON_STATE_OUT)
          << tab;
    }
  }
  // The option page is usable without a recorder.
  ClickTab(TAB_OPTION);
  EXPECT_TRUE(frame.Page(PAGE_ID_OPTION)->m_content->IsThisEnabled());
}

// The frame's default colours are asked of the toolkit once and again after
// the desktop's style changes: another theme gives others, and the first
// theme its own again. A dark variant keeps them light (the windows are kept
// light under it).
TEST_F(MainWindowTest, DefaultColoursFollowTheDesktopsStyle) {
  wxMainFrame& frame = Open();
  // The reference colour is taken under the theme the test starts with. Switching to Adwaita later
  // is expected to give the same colour back.
  const wxColour light = frame.GetDefaultAttributes().colBg;
  GtkSettings* settings = gtk_settings_get_default();
  g_object_set(settings, "gtk-theme-name", "HighContrast", nullptr);
  // Polled, because the frame asks the toolkit again only after GTK reports the style change.
  EXPECT_TRUE(test_support::PumpUntil([&] { return frame.GetDefaultAttributes().colBg != light; }));
  g_object_set(settings, "gtk-theme-name", "Adwaita", nullptr);
  EXPECT_TRUE(test_support::PumpUntil([&] { return frame.GetDefaultAttributes().colBg == light; }));
  g_object_set(settings, "gtk-application-prefer-dark-theme", TRUE, nullptr);
  test_support::Pump();
  EXPECT_EQ(frame.GetDefaultAttributes().colBg, light);
  // Resets the dark preference so later tests in the process start with the light variant.
  g_object_set(settings, "gtk-application-prefer-dark-theme", FALSE, nullptr);
}

TEST_F(MainWindowTest, ClosingWhileTheLinkIsBusyEndsTheWorkersFirst) {
  Open();
  test_support::EmulatedDrive& drive = Plug();
  // A 20 ms delay on each request keeps the arrival's reads running when Close is called after the
  // 30 ms pump. The event is injected directly rather than through Arrive, so the test does not
  // wait for the reads to finish.
  drive.SetLatency(std::chrono::milliseconds(20));
  m_frame->Watcher().Inject(DBT_DEVICEARRIVAL);
  test_support::Pump(std::chrono::milliseconds(30));
  Close();  // TearDown checks that no volume stayed open
}

}  // namespace
