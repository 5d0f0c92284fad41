// Syncs from the main window down to the emulated recorder and back: settings
// option by option and as a profile, a write the recorder refuses, the clock
// from the PC and from a picked date, and the options with a restart.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/combobox.h>
#include <wx/dateevt.h>
#include <wx/hyperlink.h>
#include <wx/radiobut.h>
#include <wx/timectrl.h>

#include "app/startup.h"
#include "layout/button_state.h"
#include "layout/page.h"
#include "layout/scrolled_panel.h"
#include "layout/status.h"
#include "layout/tab.h"
#include "pages/app_page_option.h"
#include "pages/app_page_settings.h"
#include "pages/app_page_time.h"
#include "pages/control_ids.h"
#include "pages/option_group.h"
#include "pages/profile_item.h"
#include "pages/stored_options.h"
#include "pages/tables/model_page_tables.h"
#include "platform/desktop/device_watcher.h"
#include "platform/desktop/option_store.h"
#include "platform/desktop/pickers.h"
#include "recorder/clock_helpers.h"
#include "schedule/scheduler_events.h"
#include "tests/app/app_fixture.h"
#include "tests/support/gui_test_support.h"

namespace {

using app_test::MainWindowTest;
using test_support::EmulatedDrive;
using test_support::EmulatedFault;
using test_support::ScopedModalAnswer;

// The settings tab's page in each mode of a TM-5073.
struct ModePage {
  // Settings mode value; the mode-switch test also uses it as the index in the option page's mode
  // combo box.
  int mode;
  // Page id the "Settings" tab points at while that mode is active.
  int page;
};
// The order matters for the mode-switch test. It starts in express mode, so the first step
// (custom) and the second (back to express) both change the mode.
constexpr ModePage kModePages[] = {{SETTINGS_MODE_CUSTOM, PAGE_ID_SETTINGS_TM5073},
                                   {SETTINGS_MODE_EXPRESS, PAGE_ID_PROFILES_TM5073}};

// m_drive is null until OpenConnected or an explicit Plug() sets it. Each loop iteration in the
// tests below reopens the window and so resets it.
class SyncTest : public MainWindowTest {
 protected:
  // A connected window showing the "Settings" tab in `mode`.
  void OpenConnected(int mode) {
    // The window is opened, the drive plugged and its arrival delivered, all before the tab is
    // clicked, so the settings page is shown with a recorder already present.
    Open(mode);
    m_drive = &Plug();
    Arrive();
    ClickTab(TAB_SETTINGS);
  }

  // SetSelection alone raises no event, so Command sends wxEVT_COMBOBOX to run the page's handler
  // as a user's choice would.
  void ChooseInCombo(wxComboBox& combo, int index) {
    combo.SetSelection(index);
    Command(combo, wxEVT_COMBOBOX);
  }

  // An option chosen on the settings page, or a profile on the profile page:
  // the record the page now sends.
  SettingsRecord EditInMode(const ModePage& c) {
    // Custom mode picks choice 0 of option 0; express mode picks profile row 2. Either way the
    // page becomes changed.
    if (c.mode == SETTINGS_MODE_CUSTOM) {
      ChooseOption(c.page, 0, 0);
    } else {
      ChooseProfile(c.page, 2);
    }
    // Gather returns the record the page would send, so callers compare it with the drive's bytes
    // after a sync.
    return Gather(c.page);
  }

  std::vector<uint8_t> RecorderSettings() const {
    // Raw bytes the emulated drive holds for its settings page.
    return m_drive->Page(EmulatedDrive::kPageSettings);
  }

  EmulatedDrive* m_drive = nullptr;
};

// Copies the record element by element so it compares directly with the drive's byte vector.
std::vector<uint8_t> Bytes(const SettingsRecord& record) {
  return std::vector<uint8_t>(record.begin(), record.end());
}

TEST_F(SyncTest, AnEditedOptionIsNotSyncedUntilTheRecorderHoldsTheGatheredRecord) {
  OpenConnected(SETTINGS_MODE_CUSTOM);
  ASSERT_EQ(m_frame->CurrentPage(), PAGE_ID_SETTINGS_TM5073);
  ChooseOption(PAGE_ID_SETTINGS_TM5073, 0, 0);
  // The edit alone marks the page changed, before any sync runs.
  EXPECT_EQ(StatusState(), PAGE_STATE_CHANGED);
  EXPECT_EQ(StatusText(), "Settings Not Sync");
  const SettingsRecord gathered = Gather(PAGE_ID_SETTINGS_TM5073);
  // The edit must differ from the record the emulated drive starts with; otherwise the byte check
  // after the sync would prove nothing.
  EXPECT_NE(gathered, app_test::Tm5073Record());

  // Clearing the log first means the trace counted below holds only this sync's commands.
  m_drive->ClearLog();
  SyncAndWait();
  EXPECT_EQ(RecorderSettings(), Bytes(gathered));
  EXPECT_EQ(StatusText(), "Settings Saved");
  // Both of the model's pages are synced, and both show what was read back.
  EXPECT_EQ(m_frame->Page(PAGE_ID_SETTINGS_TM5073)->m_state, PAGE_STATE_SYNCED);
  EXPECT_EQ(m_frame->Page(PAGE_ID_PROFILES_TM5073)->m_state, PAGE_STATE_SYNCED);
  // The time page is not part of a settings sync, so it stays connected rather than synced.
  EXPECT_EQ(m_frame->Page(PAGE_ID_TIME)->m_state, PAGE_STATE_CONNECTED);
  // The page's record after the read-back equals what it sent.
  EXPECT_EQ(Gather(PAGE_ID_SETTINGS_TM5073), gathered);
  const std::vector<std::string> trace = m_drive->Trace();
  // Exactly one "SELECT 25" entry appears in this sync's trace.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "SELECT 25"), 1);
}

TEST_F(SyncTest, AChosenProfileIsWrittenWholeAndLoadsIntoTheSettingsPage) {
  OpenConnected(SETTINGS_MODE_EXPRESS);
  ASSERT_EQ(m_frame->CurrentPage(), PAGE_ID_PROFILES_TM5073);
  // Two rows in the same window, so the second choice must replace the first on the drive and on
  // both pages.
  for (int row : {2, 5}) {
    ChooseProfile(PAGE_ID_PROFILES_TM5073, row);
    EXPECT_EQ(StatusText(), "Settings Not Sync") << row;
    SyncAndWait();
    // The preset table entry for the row is what the drive must hold, byte for byte.
    const SettingsRecord& preset = kProfilePresetsTM5073[row];
    EXPECT_EQ(RecorderSettings(), Bytes(preset)) << row;
    EXPECT_EQ(StatusText(), "Settings Saved") << row;
    EXPECT_EQ(Gather(PAGE_ID_PROFILES_TM5073), preset) << row;
    // The chosen profile also loads into the settings page, so both pages gather the preset.
    EXPECT_EQ(Gather(PAGE_ID_SETTINGS_TM5073), preset) << row;
  }
}

TEST_F(SyncTest, AProfilePageWithNoChoiceSendsNothingButTheBox) {
  OpenConnected(SETTINGS_MODE_EXPRESS);
  // Snapshot taken so the test can show the refused sync wrote nothing.
  const std::vector<uint8_t> before = RecorderSettings();
  // Answers any modal box shown while in scope with OK and records it.
  ScopedModalAnswer answer(wxID_OK);
  ClickSync();
  // ClickSync rather than SyncAndWait, because no write is expected. The pump gives the box time
  // to appear.
  test_support::Pump(std::chrono::milliseconds(150));
  ASSERT_EQ(answer.shown().size(), 1u);
  EXPECT_EQ(answer.shown()[0].message, "Please choose one profile before sync settings.");
  EXPECT_EQ(RecorderSettings(), before);
  // The status falls back to the connected text rather than a saved or changed one.
  EXPECT_EQ(StatusText(), "DVR Connected");
}

// A write the recorder refuses is not saved: the page keeps what the user
// set, says so, and its next sync sends it.
TEST_F(SyncTest, AWriteTheRecorderRefusesKeepsTheUsersValuesForTheNextSync) {
  // Each mode runs in its own window. Close and Remove('D') at the end of the loop let the next
  // OpenConnected plug the drive again.
  for (const ModePage& c : kModePages) {
    SCOPED_TRACE(c.page);
    OpenConnected(c.mode);
    const SettingsRecord edited = EditInMode(c);
    ASSERT_NE(edited, app_test::Tm5073Record());
    // A mode select sent to the settings page is answered with a check condition, so the write is
    // refused.
    EmulatedFault fault;
    fault.action = EmulatedFault::Action::kCheckCondition;
    fault.kind = test_support::EmulatedCommandKind::kModeSelect;
    fault.page = EmulatedDrive::kPageSettings;
    // Sense key 0x05 (ILLEGAL REQUEST).
    fault.senseKey = 0x05;  // ILLEGAL REQUEST: a refusal, not a reason to try again
    m_drive->AddFault(fault);
    SyncAndWait();
    // The drive still holds its starting record.
    EXPECT_EQ(RecorderSettings(), Bytes(app_test::Tm5073Record()));
    EXPECT_EQ(StatusState(), PAGE_STATE_CHANGED);
    EXPECT_EQ(StatusText(), "Settings Not Sync");
    EXPECT_EQ(Gather(c.page), edited) << "the recorder's old record must not replace the edit";
    // The page's account records the refusal, which is what lets the retry resend without a new
    // choice.
    EXPECT_EQ(m_frame->Account(c.page).State(), EditState::kRefused);

    // The retry, with nothing chosen anew, sends the same record.
    ScopedModalAnswer noBox(wxID_OK);
    // Any box shown here is recorded. In express mode an empty list proves the earlier profile
    // choice still counts.
    SyncAndWait();
    EXPECT_TRUE(noBox.shown().empty()) << "no profile box over a chosen profile";
    EXPECT_EQ(RecorderSettings(), Bytes(edited));
    EXPECT_EQ(StatusText(), "Settings Saved");
    EXPECT_EQ(Gather(c.page), edited);
    Close();
    // Takes drive 'D' out of the emulated storage before the next iteration plugs it again.
    m_storage.Remove('D');
  }
}

// A page's edits that no sync has sent yet outlive the re-read that another
// page's sync causes; the page's own sync then shows what the recorder holds.
TEST_F(SyncTest, AChangedSettingsPageKeepsItsEditsOverTheReReadOfAClockSync) {
  for (const ModePage& c : kModePages) {
    SCOPED_TRACE(c.page);
    OpenConnected(c.mode);
    const SettingsRecord edited = EditInMode(c);
    ASSERT_NE(edited, app_test::Tm5073Record());

    // A successful clock sync re-reads the recorder, which could overwrite the settings pages.
    ClickTab(TAB_TIME);
    SyncAndWait();
    EXPECT_EQ(StatusText(), "Date Time Updated");
    ClickTab(TAB_SETTINGS);
    // Back on the settings tab, the unsent edit still marks the page changed.
    EXPECT_EQ(StatusText(), "Settings Not Sync");
    EXPECT_EQ(Gather(c.page), edited);
    // The clock sync did not write the settings page.
    EXPECT_EQ(RecorderSettings(), Bytes(app_test::Tm5073Record()));

    SyncAndWait();
    EXPECT_EQ(StatusText(), "Settings Saved");
    EXPECT_EQ(RecorderSettings(), Bytes(edited));
    EXPECT_EQ(Gather(c.page), edited);
    Close();
    m_storage.Remove('D');
  }
}

// After a sync that worked, one that the recorder refuses: the page that
// sent it is not saved, whatever it showed before.
TEST_F(SyncTest, AWriteRefusedAfterOneThatWorkedIsNotShownAsSaved) {
  // Each case gives the tab to sync, whether the custom time is used, the drive page the fault
  // targets and the status expected after the refusal.
  const struct {
    const char* what;
    int tab;
    bool customTime;
    uint8_t page;
    const char* notSaved;
  } cases[] = {
      {"PC time", TAB_TIME, false, EmulatedDrive::kPageClock, "DVR Connected"},
      {"custom time", TAB_TIME, true, EmulatedDrive::kPageClock, "Custom Time Not Sync"},
      {"settings", TAB_SETTINGS, false, EmulatedDrive::kPageSettings, "Settings Not Sync"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpenConnected(SETTINGS_MODE_CUSTOM);
    ClickTab(c.tab);
    // Default text for the settings tab; the time tab overrides it below.
    const char* saved = "Settings Saved";
    if (c.tab == TAB_SETTINGS) {
      ChooseOption(PAGE_ID_SETTINGS_TM5073, 0, 0);
    } else {
      saved = "Date Time Updated";
      auto* time = dynamic_cast<app_pageTime*>(m_frame->Page(PAGE_ID_TIME));
      ASSERT_NE(time, nullptr);
      if (c.customTime) {
        // The radio change followed by a picked date marks the time page changed with a custom
        // time. The pump lets the date event arrive.
        time->m_customRadio->SetValue(true);
        Command(*time->m_customRadio, wxEVT_RADIOBUTTON);
        time->m_datePicker->PickDate(wxDateTime(17, wxDateTime::May, 2024));
        test_support::Pump(std::chrono::milliseconds(10));
      }
    }
    // The first sync must succeed, so the refusal that follows is judged against a saved page.
    SyncAndWait();
    EXPECT_EQ(StatusText(), saved);

    EmulatedFault fault;
    fault.action = EmulatedFault::Action::kCheckCondition;
    fault.kind = test_support::EmulatedCommandKind::kModeSelect;
    fault.page = c.page;
    // Same refusal sense key as above, aimed at this case's page.
    fault.senseKey = 0x05;
    m_drive->AddFault(fault);
    SyncAndWait();
    EXPECT_EQ(StatusText(), c.notSaved);
    // Whatever it showed before, the page that sent the refused write is not synced.
    EXPECT_NE(m_frame->Page(m_frame->CurrentPage())->m_state, PAGE_STATE_SYNCED);
    Close();
    m_storage.Remove('D');
  }
}

TEST_F(SyncTest, TheOptionPagesModeSwitchesTheSettingsTabBetweenTheModelsTwoPages) {
  OpenConnected(SETTINGS_MODE_EXPRESS);
  ClickTab(TAB_OPTION);
  auto* option = dynamic_cast<app_pageOption*>(m_frame->Page(PAGE_ID_OPTION));
  ASSERT_NE(option, nullptr);
  for (const ModePage& step : kModePages) {
    // The mode value doubles as the combo index.
    ChooseInCombo(*option->m_modeCombo, step.mode);
    EXPECT_EQ(StatusText(), "Option Not Saved");
    // Saving options needs no recorder exchange, so the status is checked right after the click.
    ClickSync();
    EXPECT_EQ(StatusText(), "Option Saved");
    EXPECT_EQ(m_frame->SettingsMode(), step.mode);
    EXPECT_EQ(m_frame->Tab(TAB_SETTINGS)->m_pageId, step.page);
    // The mode change only re-points the tab; the settings page is not shown until the tab is
    // clicked.
    EXPECT_EQ(m_frame->CurrentPage(), PAGE_ID_OPTION);  // nothing else is shown yet
    ClickTab(TAB_SETTINGS);
    EXPECT_EQ(m_frame->CurrentPage(), step.page);
    // The newly shown page reads as connected, not synced.
    EXPECT_EQ(m_frame->Page(step.page)->m_state, PAGE_STATE_CONNECTED);
    ClickTab(TAB_OPTION);
  }
}

TEST_F(SyncTest, StoredOptionsTakeEffectAtTheNextStart) {
  // Opened with no drive, since only stored options are saved here.
  Open();
  ClickTab(TAB_OPTION);
  auto* option = dynamic_cast<app_pageOption*>(m_frame->Page(PAGE_ID_OPTION));
  ASSERT_NE(option, nullptr);
  ChooseInCombo(*option->m_languageCombo, 4);  // German
  ChooseInCombo(*option->m_modeCombo, SETTINGS_MODE_CUSTOM);
  {
    // Saving a language change shows one box titled "Information"; its scope ends before the
    // status check.
    ScopedModalAnswer answer(wxID_OK);
    ClickSync();
    ASSERT_EQ(answer.shown().size(), 1u);
    EXPECT_EQ(answer.shown()[0].title, "Information");
  }
  EXPECT_EQ(StatusText(), "Option Saved");
  const std::string stored = app_test::ReadTextFile(m_configHome.StoreFile());
  // The store file holds both entries as text.
  EXPECT_NE(stored.find("CurrentLanguage=sz:de_DE"), std::string::npos) << stored;
  EXPECT_NE(stored.find("CurrentSettingsMode=dword:1"), std::string::npos) << stored;
  // The running window keeps its language.
  EXPECT_EQ(SyncLabel(), "Save Option");
  Close();

  OptionKey key;
  // Reads the options back as the next start would, through an OptionKey.
  const StoredOptions options = ReadStoredOptions(key);
  ASSERT_EQ(options.language, "de_DE");
  ASSERT_EQ(options.settingsMode, SETTINGS_MODE_CUSTOM);
  // Reopens the window with the stored mode and language, standing for a restart.
  wxMainFrame& frame = Open(options.settingsMode, options.language);
  EXPECT_EQ(frame.Locale()->GetCanonicalName(), "de_DE");
  EXPECT_EQ(StatusText(), "DVR getrennt");
  // German layout positions and point sizes for the status panel and the sync button.
  EXPECT_EQ(frame.Status()->m_textPos, wxPoint(44, 11));
  EXPECT_EQ(frame.Status()->m_pointSize, 9);
  EXPECT_EQ(frame.SyncButton()->m_pointSize, 9);
  EXPECT_EQ(frame.SyncButton()->m_labelPos, wxPoint(44, 10));
  EXPECT_NE(SyncLabel(), "Sync Date Time to DVR");
  // The stored custom mode points the "Settings" tab at the settings page.
  EXPECT_EQ(frame.Tab(TAB_SETTINGS)->m_pageId, PAGE_ID_SETTINGS_TM5073);
  test_support::SaveScreenshot(frame, "app_de_DE_disconnected");
}

// The clock the recorder was given: page 0x24 bytes 0..3, little-endian.
int64_t RecorderClock(const EmulatedDrive& drive) {
  // A page shorter than 4 bytes yields -1, which fails the range checks below. Example: bytes 10
  // 27 00 00 (hex) give 0x2710 = 10000.
  const std::vector<uint8_t> page = drive.Page(EmulatedDrive::kPageClock);
  if (page.size() < 4) return -1;
  // page[3] is cast to uint32_t before the shift by 24, because a byte of 0x80 or more shifted as
  // an int would overflow. The result stays below 2^32, so it fits int64_t unchanged.
  return static_cast<int64_t>(page[0] | page[1] << 8 | page[2] << 16 |
                              static_cast<uint32_t>(page[3]) << 24);
}

TEST_F(SyncTest, TheClockIsSetFromThePcsTimeOrFromAPickedDate) {
  Open();
  m_drive = &Plug();
  Arrive();
  auto* time = dynamic_cast<app_pageTime*>(m_frame->Page(PAGE_ID_TIME));
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(StatusText(), "DVR Connected");

  // The PC time is sampled before and after the sync, so the clock written must lie between the
  // two samples.
  const int64_t before = CurrentTimeAsLocalStandard();
  SyncAndWait();
  const int64_t after = CurrentTimeAsLocalStandard();
  EXPECT_GE(RecorderClock(*m_drive), before);
  EXPECT_LE(RecorderClock(*m_drive), after);
  EXPECT_EQ(StatusText(), "Date Time Updated");

  // Switching to the custom time marks nothing; picking a date does.
  time->m_customRadio->SetValue(true);
  Command(*time->m_customRadio, wxEVT_RADIOBUTTON);
  // Selecting the custom radio alone leaves the status at "Date Time Updated".
  EXPECT_EQ(StatusText(), "Date Time Updated");
  const wxDateTime picked(17, wxDateTime::May, 2024);
  time->m_datePicker->PickDate(picked);
  test_support::Pump(std::chrono::milliseconds(10));
  EXPECT_EQ(StatusText(), "Custom Time Not Sync");
  // The time picker is set after the date, and ReadCustomTime combines both into one value.
  time->m_timePicker->SetTime(13, 45, 30);
  const std::optional<int64_t> custom = time->ReadCustomTime();
  ASSERT_TRUE(custom.has_value());
  EXPECT_EQ(*custom, DateTimeToTime(wxDateTime(17, wxDateTime::May, 2024, 13, 45, 30)));
  SyncAndWait();
  // The drive's clock equals the custom time exactly.
  EXPECT_EQ(RecorderClock(*m_drive), *custom);
  EXPECT_EQ(StatusText(), "Date Time Updated");
}

}  // namespace

namespace {

// Cancel runs first so the page is still connected when checked; then OK marks it changed.
TEST_F(SyncTest, TheScheduleEditorsOkMarksThePageChangedAndItsCancelDoesNot) {
  OpenConnected(SETTINGS_MODE_CUSTOM);
  const struct {
    int answer;
    int state;
  } cases[] = {{wxID_CANCEL, PAGE_STATE_CONNECTED}, {wxID_OK, PAGE_STATE_CHANGED}};
  for (const auto& c : cases) {
    ScopedModalAnswer answer(c.answer);
    // Opens the schedule editor as a modal box, which the scoped answer intercepts.
    ClickEditLink();
    ASSERT_EQ(answer.shown().size(), 1u);
    EXPECT_EQ(answer.shown()[0].title, "Schedule Settings");
    EXPECT_EQ(StatusState(), c.state) << c.answer;
  }
  // Lets the closed editors finish their deferred destruction before the fixture tears down.
  test_support::Pump(std::chrono::milliseconds(20));  // the editors' deferred destruction
}

TEST_F(SyncTest, UnpluggingEndsAnOpenScheduleEditorAsCancelled) {
  OpenConnected(SETTINGS_MODE_CUSTOM);
  // The page is already changed, so only the removal can bring every page to disconnected.
  ChooseOption(PAGE_ID_SETTINGS_TM5073, 0, 0);  // changed before the editor opens
  bool ranForReal = false;
  // Returning wxID_NONE lets the editor run its own modal loop instead of being answered.
  ScopedModalAnswer answer([&](wxDialog&, const test_support::ShownDialog&) {
    ranForReal = true;
    // Pulled out while the editor runs: its own loop handles the removal.
    wxTheApp->CallAfter([this] {
      m_storage.Remove('D');
      m_frame->Watcher().Inject(DBT_DEVICEREMOVECOMPLETE);
    });
    return wxID_NONE;
  });
  // Counts handled notifications so the removal is shown to be handled exactly once.
  const int before = m_frame->HandledNotifications();
  ClickEditLink();
  EXPECT_TRUE(ranForReal);
  EXPECT_EQ(m_frame->HandledNotifications(), before + 1);
  // Cancelled: nothing marked it changed again after the removal.
  for (int id = 0; id < PAGE_COUNT; ++id)
    EXPECT_EQ(m_frame->Page(id)->m_state, PAGE_STATE_DISCONNECTED) << id;
  // Lets the closed editor finish its deferred destruction.
  test_support::Pump(std::chrono::milliseconds(20));
}

TEST_F(SyncTest, TheSettingsPageKeepsItsPlaceAcrossTheScheduleEditor) {
  OpenConnected(SETTINGS_MODE_CUSTOM);
  auto* settings = dynamic_cast<app_pageSettings*>(m_frame->Page(PAGE_ID_SETTINGS_TM5073));
  ASSERT_NE(settings, nullptr);
  layout_ScolledPanel* content = settings->m_content;
  ASSERT_TRUE(test_support::PumpUntil(
      [&] { return wxWindow::FindFocus() == settings->m_focusSink.get(); }));
  // Scrolled to the bottom; place must be above 0, so a reset to the top would be caught.
  content->Scroll(0, content->MaxPosition());  // down at the "Edit..." link
  const int place = content->GetViewStart().y;
  ASSERT_GT(place, 0);
  // Four runs, each of which must return to the same scroll place.
  for (int run = 0; run < 4; ++run) {
    SCOPED_TRACE(run);
    ScopedModalAnswer answer([](wxDialog& dialog, const test_support::ShownDialog&) {
      // The editor runs for real; its OK comes through its own loop.
      wxTheApp->CallAfter([&dialog] {
        // The editor's OK event, from its image button, is processed by the dialog's own handler.
        wxCommandEvent ok(kSchedulerOkEventType, ID_IMG_BUTTON);
        dialog.GetEventHandler()->ProcessEvent(ok);
      });
      return wxID_NONE;
    });
    ClickEditLink();
    ASSERT_EQ(answer.shown().size(), 1u);
    EXPECT_EQ(StatusState(), PAGE_STATE_CHANGED);
    // The window has the focus back where it was: on the page's sink.
    EXPECT_TRUE(test_support::PumpUntil(
        [&] { return wxWindow::FindFocus() == settings->m_focusSink.get(); }));
    // Both the panel's view start and its own m_yPos must keep the place.
    EXPECT_EQ(content->GetViewStart().y, place);
    EXPECT_EQ(content->m_yPos, place);
  }
}

TEST_F(SyncTest, ThePageSwitchMovesTheFocusOffThePagesControls) {
  OpenConnected(SETTINGS_MODE_CUSTOM);
  auto* settings = dynamic_cast<app_pageSettings*>(m_frame->Page(PAGE_ID_SETTINGS_TM5073));
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(test_support::PumpUntil(
      [&] { return wxWindow::FindFocus() == settings->m_focusSink.get(); }));
  // After the unplug, focus moves to the "Settings" tab and off the page's controls.
  Unplug();
  EXPECT_TRUE(test_support::PumpUntil(
      [&] { return wxWindow::FindFocus() == m_frame->Tab(TAB_SETTINGS); }));
}

}  // namespace
