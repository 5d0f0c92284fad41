// A recorder that cannot say who it is when it is plugged in, in the real
// window: shown disconnected with an empty banner, and connected once it
// answers, by the next device event or, when none comes, by the link's own
// retry.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "layout/banner.h"
#include "platform/desktop/device_watcher.h"
#include "shared/model_table.h"
#include "tests/app/app_fixture.h"
#include "tests/support/gui_test_support.h"

namespace {

using namespace std::chrono_literals;
using test_support::EmulatedCommandKind;
using test_support::EmulatedDrive;

class RecorderReadyTest : public app_test::MainWindowTest {};

TEST_F(RecorderReadyTest, ARecorderNotReadyWhenPluggedInIsConnectedOnceItAnswers) {
  const struct Trigger {
    const char* what;
    std::function<void()> run;
  } triggers[] = {
      {"a USB stick plugged in",
       [this] {
         m_storage.AddDrive('G', true);
         Arrive();
       }},
      {"a USB stick pulled out", [this] { DeviceEventAndWait(DBT_DEVICEREMOVECOMPLETE, 1); }},
      {"no event: the link's retry",
       [this] {
         m_storage.Clock().Advance(2s);
         ASSERT_TRUE(WaitForNotifications(1));
       }},
  };
  const ModelInfo& tm5190 = TheModelTable().Lookup(7);
  bool looked = false;
  for (const Trigger& trigger : triggers) {
    SCOPED_TRACE(trigger.what);
    Open();
    EmulatedDrive& drive = Plug();
    drive.SetIdentity("TM-5190", "1.0");
    // Each try of the connect's identity read.
    drive.AddFault(test_support::NotReadyFault(EmulatedCommandKind::kModeSense,
                                               EmulatedDrive::kPageIdentity, 0, 3));
    Arrive();
    EXPECT_EQ(StatusText(), "DVR Disconnected");
    EXPECT_TRUE(m_frame->Banner()->m_modelText.empty());

    m_storage.Clock().Advance(1s);  // it answers now; the link's retry is not due yet
    trigger.run();
    EXPECT_EQ(StatusText(), "DVR Connected");
    EXPECT_EQ(m_frame->Banner()->m_modelText, tm5190.displayName);
    EXPECT_EQ(m_frame->Banner()->m_firmwareText, "1.0");
    if (!std::exchange(looked, true)) {
      test_support::SaveScreenshot(*m_frame, "recorder_ready_connected");
    }
    Close();
    m_storage.Remove('D');
    m_storage.Remove('G');
  }
}

}  // namespace
