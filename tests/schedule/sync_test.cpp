// End to end on the emulated recorder: connect, edit the schedule in the
// editor, OK, sync the settings with scheduled recording, and read what the
// recorder now holds; with a clock sync in between, whose re-read must not
// take the edit back.

#include <wx/frame.h>
#include <wx/toplevel.h>

#include "layout/img.h"
#include "recorder/schedule_codec.h"
#include "shared/settings_record.h"
#include "tests/recorder/link_fixture.h"
#include "tests/schedule/schedule_fixture.h"

namespace schedule_test {
namespace {

using namespace std::chrono_literals;

class SyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(0, 0), wxSize(200, 100));
    frame->Show();
  }
  void TearDown() override {
    frame->Destroy();
    EXPECT_TRUE(test_support::PumpUntil([] { return wxTopLevelWindows.IsEmpty(); }));
  }
  wxFrame* frame = nullptr;
};

struct Case {
  const char* model;
  ScheduleKind kind;
};
constexpr Case kCases[] = {{"TM-5073", SCHEDULE_KIND_I},
                           {"TM-5190", SCHEDULE_KIND_II},
                           {"QVT-42", SCHEDULE_KIND_III}};

// Drags slots 1 to 3 into a task in the real editor and clicks its OK.
void EditSlotsOneToThree(wxFrame* frame, DvrInfo& info) {
  auto* editor = new SchedulerDialog(nullptr, frame, "Schedule Settings", info);
  InsideModal inside([editor](wxDialog& dialog) {
    if (&dialog != editor) return dialog.EndModal(wxID_OK);  // "Create": always record
    Table& table = *editor->table;
    const TableHelper& helper = *table.helper;
    Mouse(table, wxEVT_LEFT_DOWN, CellCentre(helper, 1));
    Mouse(table, wxEVT_MOTION, CellCentre(helper, 3));
    Mouse(table, wxEVT_LEFT_UP, CellCentre(helper, 3));
    for (wxWindow* strip : editor->GetChildren()) {
      for (wxWindow* child : strip->GetChildren()) {
        auto* button = dynamic_cast<layout_ImgButton*>(child);
        if (button != nullptr && button->m_eventType == kSchedulerOkEventType) {
          Mouse(*button, wxEVT_LEFT_DOWN, wxPoint(5, 5));
          Mouse(*button, wxEVT_LEFT_UP, wxPoint(5, 5));
        }
      }
    }
  });
  EXPECT_EQ(editor->ShowModal(), wxID_OK);
  editor->Destroy();
}

// A scheduled settings sync, then its re-read after the last packet.
void SyncScheduledSettings(recorder_test::LinkFixture& link) {
  SettingsRecord settings = MakeUnsetSettingsRecord();
  for (size_t i = 0; i < 17; ++i) settings[i] = 1;
  settings[SETTINGS_BYTE_START_MODE] = START_MODE_SCHEDULED;
  const size_t before = link.Reports().size();
  link.bridge->SyncSettings(settings);
  ASSERT_TRUE(link.WaitForReports(before + 1));
  ASSERT_TRUE(link.Settle());
}

// The slots with a task in what the recorder holds.
std::vector<int> RecorderTasks(const test_support::EmulatedDrive& drive, ScheduleKind kind) {
  const auto packets = drive.SchedulePackets();
  EXPECT_EQ(packets.size(), SchedulePacketCount(kind));
  std::unique_ptr<ScheduleRecord> held;
  for (const auto& [index, packet] : packets) {
    SchedulePacket copy;
    std::copy(packet.begin(), packet.end(), copy.begin());
    EXPECT_TRUE(DecodeSchedulePacket(copy, held)) << "packet " << int(index);
  }
  std::vector<int> tasks;
  for (int s = 0; held && s < ScheduleSlotCount(*held); ++s) {
    if (held->slots[s].task != 0) tasks.push_back(s);
  }
  return tasks;
}

TEST_F(SyncTest, AnEditedScheduleReachesTheRecorderWithTheNextSync) {
  Deadline limit(60s, "edit and sync");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.model);
    recorder_test::LinkFixture link;
    auto& info = link.info;
    test_support::EmulatedDrive& drive = link.storage.AddRecorder('E');
    drive.SetIdentity(c.model, "FW-7");
    drive.SetScheduleKind(static_cast<uint8_t>(c.kind));
    link.Start();
    ASSERT_TRUE(link.Connect());
    {
      std::lock_guard<std::recursive_mutex> guard(info.stateLock);
      ASSERT_TRUE(info.schedule);
      ASSERT_EQ(info.schedule->kind, c.kind);
    }
    EditSlotsOneToThree(frame, info);
    SyncScheduledSettings(link);
    EXPECT_EQ(RecorderTasks(drive, c.kind), (std::vector<int>{1, 2, 3}));
    link.StopAndUnlink();
    EXPECT_TRUE(link.storage.ProtocolErrors().empty());
    test_support::Pump();
  }
}

// The clock sync's re-read reads the recorder's old week: the edit that no
// settings sync has sent yet stays, in the editor and for the next sync.
TEST_F(SyncTest, AnEditedScheduleOutlivesTheReReadOfAClockSync) {
  Deadline limit(60s, "edit, clock sync, settings sync");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.model);
    recorder_test::LinkFixture link;
    test_support::EmulatedDrive& drive = link.storage.AddRecorder('E');
    drive.SetIdentity(c.model, "FW-7");
    drive.SetScheduleKind(static_cast<uint8_t>(c.kind));
    link.Start();
    ASSERT_TRUE(link.Connect());
    EditSlotsOneToThree(frame, link.info);

    link.bridge->SyncTime(int64_t{1700000000});
    ASSERT_TRUE(link.WaitForReports(2));
    ASSERT_TRUE(link.Settle());
    {
      // What the editor shows when it opens again.
      auto* editor = new SchedulerDialog(nullptr, frame, "Schedule Settings", link.info);
      const ScheduleRecord& shown = *editor->table->schedule;
      for (int s = 0; s < ScheduleSlotCount(shown); ++s)
        EXPECT_EQ(shown.slots[s].task, s >= 1 && s <= 3 ? 1 : 0) << "slot " << s;
      editor->Destroy();
    }
    SyncScheduledSettings(link);
    EXPECT_EQ(RecorderTasks(drive, c.kind), (std::vector<int>{1, 2, 3}));
    link.StopAndUnlink();
    EXPECT_TRUE(link.storage.ProtocolErrors().empty());
    test_support::Pump();
  }
}

}  // namespace
}  // namespace schedule_test
