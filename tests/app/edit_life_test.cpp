// An edit's life in the real window, against the emulated recorder with the
// device worker held at a gate: a write refused once, an edit made while its
// own sync runs, a sync answered while another page is shown, a packet read
// while the schedule editor is open, a recorder busy for a moment, letting a
// command time out or failing each of the link's tries, a profile the
// recorder keeps with bytes of its own. What the user set stays until the
// recorder has taken it, and the status panel tells of the page on screen.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "layout/banner.h"
#include "layout/page.h"
#include "layout/status.h"
#include "layout/tab.h"
#include "schedule/scheduler_dialog.h"
#include "schedule/scheduler_events.h"
#include "schedule/table.h"
#include "platform/desktop/device_watcher.h"
#include "recorder/drive_state.h"
#include "tests/app/app_fixture.h"
#include "tests/recorder/recorder_schedule.h"
#include "tests/support/gui_test_support.h"

namespace {

using app_test::MainWindowTest;
using recorder_test::HeldTasks;
using recorder_test::Model;
using recorder_test::RecorderTasks;
using recorder_test::Slots;
using test_support::CommandGate;
using test_support::EmulatedCommandKind;
using test_support::EmulatedDrive;
using test_support::EmulatedFault;
using test_support::NotReadyFault;
using test_support::ScopedModalAnswer;
using test_support::SelectOf;
using test_support::TimedOutFault;

constexpr Model kTm5190 = recorder_test::kModelII;
// The recorder's week: tasks in each of the three packets of kind II.
const Slots kRecorderWeek = {3, 10, 59, 115};

Slots Joined(Slots a, const Slots& b) {
  a.insert(a.end(), b.begin(), b.end());
  std::sort(a.begin(), a.end());
  return a;
}

std::vector<uint8_t> Bytes(const SettingsRecord& record) {
  return std::vector<uint8_t>(record.begin(), record.end());
}

class EditLifeTest : public MainWindowTest {
 protected:
  // A connected window on the "Settings" tab in custom mode; a TM-5190 with
  // `kRecorderWeek` and scheduled recording, or the fixture's TM-5073.
  EmulatedDrive& OpenConnected(bool tm5190, int mode = SETTINGS_MODE_CUSTOM,
                               const std::function<void(EmulatedDrive&)>& before = {}) {
    Open(mode);
    EmulatedDrive& drive = Plug();
    if (tm5190) {
      drive.SetIdentity(kTm5190.name, "1.0");
      recorder_test::SetRecorderTasks(drive, kTm5190.kind, kRecorderWeek);
      SettingsRecord settings = app_test::Tm5073Record();
      settings[SETTINGS_BYTE_START_MODE] = START_MODE_SCHEDULED;
      drive.SetPage(EmulatedDrive::kPageSettings,
                    std::vector<uint8_t>(settings.begin(), settings.end()));
    }
    if (before) before(drive);
    Arrive();
    ClickTab(TAB_SETTINGS);
    return drive;
  }

  // Opens the schedule editor, puts a task in each of `add` and clicks OK,
  // all inside the editor's own modal run; `inside` runs there first.
  void EditSchedule(const Slots& add, const std::function<void()>& inside = {}) {
    bool ran = false;
    ScopedModalAnswer answer([&](wxDialog& dialog, const test_support::ShownDialog&) {
      auto* editor = dynamic_cast<SchedulerDialog*>(&dialog);
      if (editor == nullptr) return static_cast<int>(wxID_OK);
      wxTheApp->CallAfter([&, editor] {
        if (inside) inside();
        for (int s : add) editor->table->schedule->slots[s].task = 1;
        wxCommandEvent ok(kSchedulerOkEventType, ID_IMG_BUTTON);
        editor->GetEventHandler()->ProcessEvent(ok);
        ran = true;
      });
      return static_cast<int>(wxID_NONE);
    });
    ClickEditLink();
    EXPECT_TRUE(ran);
    test_support::Pump(std::chrono::milliseconds(20));  // the editor's deferred destruction
  }

  // The sync button's click with the device worker held at `gate`'s command:
  // `meanwhile` runs while the recorder has not answered; then the answer.
  void SyncWhile(CommandGate& gate, const std::function<void()>& meanwhile) {
    const int target = m_frame->HandledNotifications() + 1;
    ClickSync();
    ASSERT_TRUE(test_support::PumpUntil([&] { return gate.Held(); }));
    meanwhile();
    EXPECT_EQ(m_frame->HandledNotifications(), target - 1) << "answered before the gate opened";
    gate.Open();
    ASSERT_TRUE(test_support::PumpUntil([&] { return m_frame->HandledNotifications() >= target; }));
  }

  std::vector<uint8_t> RecorderSettings(const EmulatedDrive& drive) const {
    return drive.Page(EmulatedDrive::kPageSettings);
  }

  // The user's edit on the page OpenConnected left: a task in each packet of
  // the TM-5190's week, else on the TM-5073 "Video Quality" set to "Medium"
  // (2) in custom mode or the third profile in express mode.
  void EditThePage(bool tm5190, int mode, const Slots& tasks) {
    if (tm5190) {
      EditSchedule(tasks);
    } else if (mode == SETTINGS_MODE_CUSTOM) {
      ChooseOption(PAGE_ID_SETTINGS_TM5073, 0, 1);
    } else {
      ChooseProfile(PAGE_ID_PROFILES_TM5073, 2);
    }
  }

  // The next sync, the recorder answering again, saves what the user set.
  void ExpectTheNextSyncSaves(const EmulatedDrive& drive, const SettingsRecord& chosen,
                              bool tm5190, const Slots& edited) {
    SyncAndWait();
    EXPECT_EQ(StatusText(), "Settings Saved");
    EXPECT_EQ(RecorderSettings(drive), Bytes(chosen));
    if (tm5190) {
      EXPECT_EQ(RecorderTasks(drive, kTm5190.kind), edited);
    }
  }
};

// One packet's write refused once: the week the user set stays, in the
// window's state and for the retry, which sends it whole.
TEST_F(EditLifeTest, AScheduleWriteRefusedOnceKeepsTheWeekAndTheRetrySendsIt) {
  for (int packet = 0; packet < 3; ++packet) {
    SCOPED_TRACE("packet " + std::to_string(packet));
    EmulatedDrive& drive = OpenConnected(true);
    ASSERT_EQ(m_frame->CurrentPage(), PAGE_ID_SETTINGS_TM5190);
    const Slots added = {20, 70, 130};  // one in each packet
    EditSchedule(added);
    EXPECT_EQ(StatusText(), "Settings Not Sync");
    const Slots edited = Joined(kRecorderWeek, added);

    drive.AddFault(NotReadyFault(EmulatedCommandKind::kModeSelect, EmulatedDrive::kPageSchedule,
                                  2 - packet));  // packets go 2, 1, 0
    SyncAndWait();
    EXPECT_EQ(StatusText(), "Settings Not Sync");
    EXPECT_NE(RecorderTasks(drive, kTm5190.kind), edited);
    EXPECT_EQ(HeldTasks(m_frame->RecorderState()), edited) << "the re-read took the edit back";

    SyncAndWait();
    EXPECT_EQ(StatusText(), "Settings Saved");
    EXPECT_EQ(RecorderTasks(drive, kTm5190.kind), edited);
    Close();
    m_storage.Remove('D');
  }
}

// The user acts before the recorder has answered the sync: the newer edit
// survives that answer, is not shown as saved, and goes with the next sync.
TEST_F(EditLifeTest, AnEditMadeWhileItsSyncRunsSurvivesTheAnswer) {
  struct Case {
    const char* what;
    bool tm5190;
    int mode;
    std::function<void()> first;
    std::function<void()> second;
    uint8_t gatePage;
  };
  const Case cases[] = {
      {"an option", false, SETTINGS_MODE_CUSTOM,
       [this] { ChooseOption(PAGE_ID_SETTINGS_TM5073, 0, 0); },
       [this] { ChooseOption(PAGE_ID_SETTINGS_TM5073, 1, 0); },
       EmulatedDrive::kPageSettings},
      {"a profile", false, SETTINGS_MODE_EXPRESS,
       [this] { ChooseProfile(PAGE_ID_PROFILES_TM5073, 2); },
       [this] { ChooseProfile(PAGE_ID_PROFILES_TM5073, 5); },
       EmulatedDrive::kPageSettings},
      {"the schedule", true, SETTINGS_MODE_CUSTOM,
       [this] { EditSchedule({20}); },
       [this] { EditSchedule({70}); },
       EmulatedDrive::kPageSchedule},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmulatedDrive& drive = OpenConnected(c.tm5190, c.mode);
    const int page = m_frame->CurrentPage();
    c.first();
    const SettingsRecord firstRecord = Gather(page);
    {
      CommandGate gate(drive, SelectOf(c.gatePage));
      SyncWhile(gate, c.second);
    }
    const SettingsRecord secondRecord = Gather(page);
    EXPECT_EQ(StatusText(), "Settings Not Sync");
    EXPECT_EQ(m_frame->Page(page)->m_state, PAGE_STATE_CHANGED);
    if (c.tm5190) {
      EXPECT_EQ(HeldTasks(m_frame->RecorderState()), Joined(kRecorderWeek, {20, 70}));
      EXPECT_EQ(RecorderTasks(drive, kTm5190.kind), Joined(kRecorderWeek, {20}));
    } else {
      EXPECT_NE(secondRecord, firstRecord) << "the answer loaded the sent record over the edit";
      EXPECT_EQ(RecorderSettings(drive), Bytes(firstRecord));
    }

    SyncAndWait();
    EXPECT_EQ(StatusText(), "Settings Saved");
    EXPECT_EQ(Gather(page), secondRecord);
    if (c.tm5190) {
      EXPECT_EQ(RecorderTasks(drive, kTm5190.kind), Joined(kRecorderWeek, {20, 70}));
    } else {
      EXPECT_EQ(RecorderSettings(drive), Bytes(secondRecord));
    }
    Close();
    m_storage.Remove('D');
  }
}

// The settings page syncs, and the user goes to the "Date Time" tab before
// the recorder answers: the answer is the settings page's, saved or not, and
// the status panel keeps telling of the date/time page.
TEST_F(EditLifeTest, ASyncsAnswerGoesToThePageThatSentIt) {
  struct Case {
    const char* what;
    bool refused;
    const char* settingsStatus;
  } cases[] = {{"saved", false, "Settings Saved"}, {"refused", true, "Settings Not Sync"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmulatedDrive& drive = OpenConnected(false);
    ChooseOption(PAGE_ID_SETTINGS_TM5073, 0, 0);
    if (c.refused) {
      drive.AddFault(NotReadyFault(EmulatedCommandKind::kModeSelect, EmulatedDrive::kPageSettings));
    }
    {
      CommandGate gate(drive, SelectOf(EmulatedDrive::kPageSettings));
      SyncWhile(gate, [&] { ClickTab(TAB_TIME); });
    }
    EXPECT_EQ(m_frame->CurrentPage(), PAGE_ID_TIME);
    EXPECT_EQ(StatusText(), "DVR Connected");
    EXPECT_EQ(m_frame->Page(PAGE_ID_TIME)->m_state, PAGE_STATE_CONNECTED)
        << "no clock was written";
    ClickTab(TAB_SETTINGS);
    EXPECT_EQ(StatusText(), c.settingsStatus);
    Close();
    m_storage.Remove('D');
  }
}

// The recorder answers the settings write GOOD and keeps something else:
// the page keeps what the user set and says it is not saved, the recorder
// state holds what was read, and the next sync sends the user's values
// again. A fixed byte the recorder keeps its own way is no such case.
TEST_F(EditLifeTest, SettingsTheRecorderDidNotKeepAreNotSaved) {
  struct Case {
    const char* what;
    int mode;
    EmulatedFault::Action action;
    uint8_t at;
    uint8_t value;
    bool saved;
  } cases[] = {
      {"an option, not kept", SETTINGS_MODE_CUSTOM, EmulatedFault::Action::kNotKept, 0, 0, false},
      {"an option, kept otherwise", SETTINGS_MODE_CUSTOM, EmulatedFault::Action::kKeptChanged,
       0, 4, false},
      {"a profile, kept otherwise", SETTINGS_MODE_EXPRESS, EmulatedFault::Action::kKeptChanged,
       1, 0, false},
      {"the fixed byte kept otherwise", SETTINGS_MODE_CUSTOM,
       EmulatedFault::Action::kKeptChanged, 14, 9, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmulatedDrive& drive = OpenConnected(false, c.mode);
    const int page = m_frame->CurrentPage();
    if (c.mode == SETTINGS_MODE_CUSTOM) {
      ChooseOption(PAGE_ID_SETTINGS_TM5073, 0, 1);  // "Video Quality": "Medium", 2
    } else {
      ChooseProfile(PAGE_ID_PROFILES_TM5073, 2);
    }
    const SettingsRecord chosen = Gather(page);
    EmulatedFault fault;
    fault.action = c.action;
    fault.kind = EmulatedCommandKind::kModeSelect;
    fault.page = EmulatedDrive::kPageSettings;
    fault.at = c.at;
    fault.value = c.value;
    drive.AddFault(fault);
    SyncAndWait();
    if (c.saved) {
      EXPECT_EQ(StatusText(), "Settings Saved");
      Close();
      m_storage.Remove('D');
      continue;
    }
    EXPECT_EQ(StatusText(), "Settings Not Sync");
    EXPECT_EQ(m_frame->Page(page)->m_state, PAGE_STATE_CHANGED);
    EXPECT_EQ(Gather(page), chosen) << "the page loaded the recorder's values over the user's";
    {
      DvrInfo& state = m_frame->RecorderState();
      std::lock_guard<std::recursive_mutex> guard(state.stateLock);
      EXPECT_EQ(Bytes(state.settings), RecorderSettings(drive)) << "what the recorder holds";
    }
    EXPECT_NE(RecorderSettings(drive), Bytes(chosen));

    SyncAndWait();
    EXPECT_EQ(StatusText(), "Settings Saved");
    EXPECT_EQ(RecorderSettings(drive), Bytes(chosen));
    Close();
    m_storage.Remove('D');
  }
}

// The recorder answers a packet's write GOOD and keeps its old packet: the
// window's week stays the user's, not saved, also over the re-read of a
// clock sync, and the next settings sync sends it again.
TEST_F(EditLifeTest, APacketTheRecorderDidNotKeepLeavesTheWeekNotSaved) {
  EmulatedDrive& drive = OpenConnected(true);
  ASSERT_EQ(m_frame->CurrentPage(), PAGE_ID_SETTINGS_TM5190);
  EditSchedule({70});
  const Slots edited = Joined(kRecorderWeek, {70});
  EmulatedFault fault;
  fault.action = EmulatedFault::Action::kNotKept;
  fault.kind = EmulatedCommandKind::kModeSelect;
  fault.page = EmulatedDrive::kPageSchedule;
  fault.skip = 1;  // packets go 2, 1, 0: slot 70 is packet 1's
  drive.AddFault(fault);
  SyncAndWait();
  EXPECT_EQ(StatusText(), "Settings Not Sync");
  EXPECT_EQ(HeldTasks(m_frame->RecorderState()), edited);
  EXPECT_EQ(RecorderTasks(drive, kTm5190.kind), kRecorderWeek);

  ClickTab(TAB_TIME);
  SyncAndWait();
  ClickTab(TAB_SETTINGS);
  EXPECT_EQ(HeldTasks(m_frame->RecorderState()), edited) << "the old packet came back";
  EXPECT_EQ(StatusText(), "Settings Not Sync");

  SyncAndWait();
  EXPECT_EQ(StatusText(), "Settings Saved");
  EXPECT_EQ(RecorderTasks(drive, kTm5190.kind), edited);
}

// A packet that could not be read at connect is read while the schedule
// editor is open (the re-read of a clock sync sent just before). The
// editor's OK keeps that packet's tasks, and the next sync sends them.
TEST_F(EditLifeTest, APacketReadWhileTheEditorIsOpenKeepsItsTasksOverItsOk) {
  EmulatedDrive& drive = OpenConnected(true, SETTINGS_MODE_CUSTOM, [](EmulatedDrive& d) {
    EmulatedFault unread;
    unread.action = EmulatedFault::Action::kCheckCondition;
    unread.kind = EmulatedCommandKind::kModeSense;
    unread.page = EmulatedDrive::kPageSchedule;
    unread.subpage = 1;
    unread.senseKey = 0x05;
    unread.times = 3;  // every try of the connect's read
    d.AddFault(unread);
  });
  ASSERT_EQ(HeldTasks(m_frame->RecorderState()), (Slots{3, 10, 115}));

  ClickTab(TAB_TIME);
  {
    CommandGate gate(drive, SelectOf(EmulatedDrive::kPageClock));
    ClickSync();
    ASSERT_TRUE(test_support::PumpUntil([&] { return gate.Held(); }));
    ClickTab(TAB_SETTINGS);
    const int target = m_frame->HandledNotifications() + 1;
    EditSchedule({150}, [&] {
      gate.Open();
      ASSERT_TRUE(
          test_support::PumpUntil([&] { return m_frame->HandledNotifications() >= target; }));
    });
  }
  EXPECT_EQ(HeldTasks(m_frame->RecorderState()), (Slots{3, 10, 59, 115, 150}));
  EXPECT_EQ(StatusText(), "Settings Not Sync");
  SyncAndWait();
  EXPECT_EQ(StatusText(), "Settings Saved");
  EXPECT_EQ(RecorderTasks(drive, kTm5190.kind), (Slots{3, 10, 59, 115, 150}));
}

// The recorder cannot say who it is before the sync's first write: NOT
// READY three times in a row, or "becoming ready" for longer than a read
// waits. That is no other recorder: the connection stays, nothing is written,
// the page says "Not Sync" and keeps what the user set, and the next sync,
// with the recorder answering again, saves it.
TEST_F(EditLifeTest, AnEditMetByABusyRecorderIsNotSavedAndStaysForTheNextSync) {
  EmulatedFault becoming = test_support::BecomingReadyFault(EmulatedCommandKind::kModeSense,
                                                            EmulatedDrive::kPageIdentity);
  becoming.busyFor = std::chrono::seconds(3);
  const struct Busy {
    const char* what;
    EmulatedFault fault;
  } busies[] = {
      {"NOT READY three times",
       NotReadyFault(EmulatedCommandKind::kModeSense, EmulatedDrive::kPageIdentity, 0, 3)},
      {"becoming ready for 3 s", becoming},
  };
  const struct Edit {
    const char* what;
    bool tm5190;
    int mode;
  } edits[] = {
      {"an option", false, SETTINGS_MODE_CUSTOM},
      {"a profile", false, SETTINGS_MODE_EXPRESS},
      {"the schedule", true, SETTINGS_MODE_CUSTOM},
  };
  for (const Busy& busy : busies) {
    for (const Edit& edit : edits) {
      SCOPED_TRACE(std::string(busy.what) + ", " + edit.what);
      EmulatedDrive& drive = OpenConnected(edit.tm5190, edit.mode);
      const int page = m_frame->CurrentPage();
      const wxString model = m_frame->Banner()->m_modelText;
      const std::vector<uint8_t> before = RecorderSettings(drive);
      const Slots edited = Joined(kRecorderWeek, {40, 96, 152});
      EditThePage(edit.tm5190, edit.mode, {40, 96, 152});
      const SettingsRecord chosen = Gather(page);
      drive.AddFault(busy.fault);
      const int handled = m_frame->HandledNotifications();
      SyncAndWait();
      EXPECT_EQ(m_frame->HandledNotifications(), handled + 1) << "one answer, no reconnect";
      EXPECT_EQ(StatusText(), "Settings Not Sync");
      EXPECT_EQ(m_frame->Page(page)->m_state, PAGE_STATE_CHANGED);
      EXPECT_EQ(m_frame->Banner()->m_modelText, model) << "still the connected recorder";
      EXPECT_EQ(Gather(page), chosen) << "what the user set";
      EXPECT_EQ(RecorderSettings(drive), before) << "nothing written";
      if (edit.tm5190) {
        EXPECT_EQ(HeldTasks(m_frame->RecorderState()), edited);
        EXPECT_EQ(RecorderTasks(drive, kTm5190.kind), kRecorderWeek);
      }
      if (edit.what == std::string("an option")) {
        test_support::SaveScreenshot(*m_frame, "busy_recorder_not_sync");
      }

      m_storage.Clock().Advance(std::chrono::seconds(5));  // the busy time is over
      ExpectTheNextSyncSaves(drive, chosen, edit.tm5190, edited);
      Close();
      m_storage.Remove('D');
    }
  }
}

// A USB stick is plugged in while the recorder is busy with a sync: the
// event's re-check cannot read who answers. The recorder stays connected,
// and the sync, whose write went out, is answered and saved.
TEST_F(EditLifeTest, ADeviceEventWhileTheRecorderIsBusyLeavesTheSyncSaved) {
  EmulatedDrive& drive = OpenConnected(false);
  ChooseOption(PAGE_ID_SETTINGS_TM5073, 0, 1);
  const SettingsRecord chosen = Gather(PAGE_ID_SETTINGS_TM5073);
  {
    CommandGate gate(drive, SelectOf(EmulatedDrive::kPageSettings));
    SyncWhile(gate, [&] {
      drive.AddFault(
          NotReadyFault(EmulatedCommandKind::kModeSense, EmulatedDrive::kPageIdentity, 0, 3));
      m_storage.AddDrive('G', true);
      // What the window procedure does with the event, at once: its re-check
      // is queued before the sync's re-read.
      m_frame->OnDeviceChange(DBT_DEVICEARRIVAL);
    });
  }
  EXPECT_EQ(StatusText(), "Settings Saved");
  EXPECT_EQ(RecorderSettings(drive), Bytes(chosen));
  EXPECT_EQ(m_frame->Page(PAGE_ID_SETTINGS_TM5073)->m_state, PAGE_STATE_SYNCED);
}

// Express mode: the recorder keeps every byte the profile sets and stores
// fixed byte 14 or filler byte 30 its own way. The sync is saved, the page
// shows the profile it saved still chosen, and the next click syncs it again
// rather than asking for a profile.
TEST_F(EditLifeTest, AProfileTheRecorderConfirmedStaysChosen) {
  const struct Case {
    const char* what;
    uint8_t at;
    uint8_t value;
  } cases[] = {{"fixed byte 14 kept as 9", 14, 9}, {"filler byte 30 kept as 0", 30, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmulatedDrive& drive = OpenConnected(false, SETTINGS_MODE_EXPRESS);
    ASSERT_EQ(m_frame->CurrentPage(), PAGE_ID_PROFILES_TM5073);
    ChooseProfile(PAGE_ID_PROFILES_TM5073, 2);
    const SettingsRecord chosen = Gather(PAGE_ID_PROFILES_TM5073);
    EmulatedFault fault;
    fault.action = EmulatedFault::Action::kKeptChanged;
    fault.kind = EmulatedCommandKind::kModeSelect;
    fault.page = EmulatedDrive::kPageSettings;
    fault.times = -1;
    fault.at = c.at;
    fault.value = c.value;
    drive.AddFault(fault);
    SyncAndWait();
    EXPECT_EQ(StatusText(), "Settings Saved");
    EXPECT_EQ(RecorderSettings(drive)[c.at], c.value);
    EXPECT_EQ(Gather(PAGE_ID_PROFILES_TM5073), chosen) << "the profile saved is shown chosen";

    ScopedModalAnswer boxes(wxID_OK);
    ClickSync();
    ASSERT_TRUE(boxes.shown().empty()) << boxes.shown()[0].message;
    ASSERT_TRUE(WaitForNotifications(1));
    EXPECT_EQ(StatusText(), "Settings Saved");
    Close();
    m_storage.Remove('D');
  }
}

// The open schedule editor, if any.
SchedulerDialog* OpenEditor() {
  for (wxWindow* window : wxTopLevelWindows) {
    if (auto* editor = dynamic_cast<SchedulerDialog*>(window)) return editor;
  }
  return nullptr;
}

// A command of the sync gets no answer: the identity check before its first
// write, or a write itself. The link lets the recorder go ("DVR
// Disconnected", the banner empty) and takes it back at its retry, 2 s on,
// with no event. The option chosen and the week edited are still on the
// page, not saved, and the next sync writes them.
TEST_F(EditLifeTest, AnEditKeptAcrossATimeOutIsWrittenByTheNextSync) {
  const struct Edit {
    const char* what;
    bool tm5190;
  } edits[] = {{"an option", false}, {"the schedule", true}};
  const struct TimeOut {
    const char* what;
    EmulatedCommandKind kind;
    uint8_t optionPage;    // the page whose command times out, editing an option
    uint8_t schedulePage;  // and editing the schedule
    int scheduleSkip;
  } timeOuts[] = {
      {"the identity check", EmulatedCommandKind::kModeSense, EmulatedDrive::kPageIdentity,
       EmulatedDrive::kPageIdentity, 0},
      // The settings write; the second packet's.
      {"a write", EmulatedCommandKind::kModeSelect, EmulatedDrive::kPageSettings,
       EmulatedDrive::kPageSchedule, 1},
  };
  bool looked = false;
  for (const Edit& edit : edits) {
    for (const TimeOut& timeOut : timeOuts) {
      SCOPED_TRACE(std::string(edit.what) + ", " + timeOut.what);
      EmulatedDrive& drive = OpenConnected(edit.tm5190);
      const int page = m_frame->CurrentPage();
      const wxString model = m_frame->Banner()->m_modelText;
      const Slots edited = Joined(kRecorderWeek, {40, 96, 152});
      EditThePage(edit.tm5190, SETTINGS_MODE_CUSTOM, {40, 96, 152});
      const SettingsRecord chosen = Gather(page);
      drive.AddFault(edit.tm5190 ? TimedOutFault(timeOut.kind, timeOut.schedulePage,
                                                 timeOut.scheduleSkip)
                                 : TimedOutFault(timeOut.kind, timeOut.optionPage));
      ClickSync();
      ASSERT_TRUE(test_support::PumpUntil([&] { return StatusText() == "DVR Disconnected"; }));
      EXPECT_TRUE(m_frame->Banner()->m_modelText.empty());
      EXPECT_EQ(m_frame->Page(page)->m_state, PAGE_STATE_DISCONNECTED);
      if (!looked) test_support::SaveScreenshot(*m_frame, "let_go_disconnected");

      m_storage.Clock().Advance(std::chrono::seconds(2));  // the link's retry
      ASSERT_TRUE(test_support::PumpUntil(
          [&] { return m_frame->Page(page)->m_state != PAGE_STATE_DISCONNECTED; }));
      EXPECT_EQ(StatusText(), "Settings Not Sync");
      EXPECT_EQ(m_frame->Page(page)->m_state, PAGE_STATE_CHANGED);
      EXPECT_EQ(m_frame->Banner()->m_modelText, model) << "the same recorder";
      EXPECT_EQ(Gather(page), chosen) << "what the user set";
      if (edit.tm5190) {
        EXPECT_EQ(HeldTasks(m_frame->RecorderState()), edited);
      }
      if (!std::exchange(looked, true)) {
        test_support::SaveScreenshot(*m_frame, "let_go_taken_back");
      }

      ExpectTheNextSyncSaves(drive, chosen, edit.tm5190, edited);
      Close();
      m_storage.Remove('D');
    }
  }
}

// The identity check of a sync times out, and the recorder then never
// answers for its second schedule packet: each of the link's tries takes it
// back as far as that packet. The tries are five, then none until a device
// event; the window says "DVR Disconnected" throughout and keeps the week
// edited. Once the recorder answers, the event takes it back with the week,
// and the next sync writes it.
TEST_F(EditLifeTest, AnEditKeptAcrossTheLinksFiveTriesIsWrittenAfterTheNextEvent) {
  EmulatedDrive& drive = OpenConnected(true);
  const int page = m_frame->CurrentPage();
  const Slots edited = Joined(kRecorderWeek, {40, 96, 152});
  EditThePage(true, SETTINGS_MODE_CUSTOM, {40, 96, 152});
  const SettingsRecord chosen = Gather(page);
  drive.AddFault(TimedOutFault(EmulatedCommandKind::kModeSense, EmulatedDrive::kPageIdentity));
  EmulatedFault packet =
      TimedOutFault(EmulatedCommandKind::kModeSense, EmulatedDrive::kPageSchedule, 0, -1);
  packet.subpage = 1;
  drive.AddFault(packet);
  ClickSync();
  ASSERT_TRUE(test_support::PumpUntil([&] { return StatusText() == "DVR Disconnected"; }));

  const std::string timedOut = "SENSE 28/01";
  int tries = 0;
  for (const std::chrono::seconds pause : kConnectRetryPauses) {
    drive.ClearLog();
    m_storage.Clock().Advance(pause);
    ASSERT_TRUE(test_support::PumpUntil([&] {
      const std::vector<std::string> trace = drive.Trace();
      return std::find(trace.begin(), trace.end(), timedOut) != trace.end();
    })) << "no try after " << pause.count() << " s";
    const std::vector<std::string> trace = drive.Trace();
    tries += static_cast<int>(std::count(trace.begin(), trace.end(), "INQUIRY"));
  }
  drive.ClearLog();
  for (int step = 0; step < 10; ++step) {  // five minutes more
    m_storage.Clock().Advance(std::chrono::seconds(30));
    ASSERT_TRUE(WaitForTwoClockLooks());
  }
  const std::vector<std::string> quiet = drive.Trace();
  tries += static_cast<int>(std::count(quiet.begin(), quiet.end(), "INQUIRY"));
  EXPECT_EQ(tries, 5);
  EXPECT_TRUE(quiet.empty()) << "the tries are spent";
  EXPECT_EQ(StatusText(), "DVR Disconnected");
  EXPECT_EQ(HeldTasks(m_frame->RecorderState()), edited);

  drive.ClearFaults();  // it answers again; a stick pulled out
  m_frame->Watcher().Inject(DBT_DEVICEREMOVECOMPLETE);
  ASSERT_TRUE(test_support::PumpUntil(
      [&] { return m_frame->Page(page)->m_state != PAGE_STATE_DISCONNECTED; }));
  EXPECT_EQ(StatusText(), "Settings Not Sync");
  EXPECT_EQ(m_frame->Page(page)->m_state, PAGE_STATE_CHANGED);
  EXPECT_EQ(Gather(page), chosen);
  EXPECT_EQ(HeldTasks(m_frame->RecorderState()), edited);
  ExpectTheNextSyncSaves(drive, chosen, true, edited);
}

// The schedule editor is open when the recorder lets a stick's re-check
// time out: the editor stays open through the let-go and the link's retry,
// its OK keeps the week edited, and the next sync writes it.
TEST_F(EditLifeTest, AnOpenScheduleEditorLosesNothingByATimeOut) {
  EmulatedDrive& drive = OpenConnected(true);
  const int page = m_frame->CurrentPage();
  const Slots edited = Joined(kRecorderWeek, {40, 96, 152});
  EditSchedule({40, 96, 152}, [&] {
    drive.AddFault(TimedOutFault(EmulatedCommandKind::kModeSense, EmulatedDrive::kPageIdentity));
    m_storage.AddDrive('G', true);
    m_frame->OnDeviceChange(DBT_DEVICEARRIVAL);
    ASSERT_TRUE(test_support::PumpUntil([&] { return StatusText() == "DVR Disconnected"; }));
    ASSERT_NE(OpenEditor(), nullptr);
    EXPECT_TRUE(OpenEditor()->IsModal()) << "the editor ended";
    m_storage.Clock().Advance(std::chrono::seconds(2));  // the link's retry
    ASSERT_TRUE(test_support::PumpUntil([&] { return StatusText() != "DVR Disconnected"; }));
    EXPECT_TRUE(OpenEditor()->IsModal()) << "the editor ended";
  });
  EXPECT_EQ(HeldTasks(m_frame->RecorderState()), edited);
  EXPECT_EQ(m_frame->Page(page)->m_state, PAGE_STATE_CHANGED);
  EXPECT_EQ(StatusText(), "Settings Not Sync");
  SyncAndWait();
  EXPECT_EQ(StatusText(), "Settings Saved");
  EXPECT_EQ(RecorderTasks(drive, kTm5190.kind), edited);
}

}  // namespace
