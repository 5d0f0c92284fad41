// Real pointer input through the X server (XTest): the pressed window gets
// the release wherever it happens. These tests move the one pointer of the
// display, so ctest runs them one at a time (RESOURCE_LOCK, CMakeLists.txt).

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include "layout/img.h"
#include "tests/layout/layout_fixture.h"
#include "tests/support/gui_test_support.h"

namespace {

using layout_test::Owner;
using layout_test::Solid;

class RealInputTest : public layout_test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    sync = new layout_SyncButton(owner, Solid({260, 38}, *wxLIGHT_GREY),
                                 Solid({260, 38}, *wxYELLOW), Solid({260, 38}, *wxCYAN),
                                 "Sync Settings to DVR", *wxBLUE, wxPoint(44, 10),
                                 Owner::SyncClick(), Owner::SyncLayout(), 11);
    sync->Move(10, 10);
    owner->onLayout = [this] { sync->SetSize(sync->GetMinSize()); };
    sync->Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
      motion = event.GetPosition();
      event.Skip();
    });
    sync->Refresh();
    ASSERT_TRUE(test_support::PumpUntil([this] { return sync->GetSize().x > 100; }));
  }

  // Bottom right, where no other test's window lies: the pointer's events go
  // to whatever window is under it.
  wxRect FrameRect() const override { return wxRect(980, 700, 290, 150); }

  wxPoint Centre() const { return sync->GetScreenRect().GetPosition() + wxPoint(30, 19); }
  void MoveTo(const wxPoint& at) {
    input.MouseMove(at);
    test_support::Pump(std::chrono::milliseconds(60));
  }
  void Press() {
    input.MouseDown();
    test_support::Pump(std::chrono::milliseconds(60));
  }
  void Release() {
    input.MouseUp();
    test_support::Pump(std::chrono::milliseconds(100));
  }
  // Moves the pointer to a spot of the button that no test aims at and waits
  // until the button has seen it there: the X server delivers input in order,
  // so whatever was sent before has been handled by then.
  bool AllInputHandled() {
    const wxPoint spot = Centre() + wxPoint(20, 0);
    motion = wxDefaultPosition;
    input.MouseMove(spot);
    return test_support::PumpUntil([&] { return motion == sync->ScreenToClient(spot); });
  }

  wxUIActionSimulator input;
  layout_SyncButton* sync = nullptr;
  wxPoint motion;
};

TEST_F(RealInputTest, ClickOnTheSyncButtonSyncsOnce) {
  MoveTo(Centre());
  Press();
  EXPECT_TRUE(test_support::PumpUntil([this] { return sync->m_state == BUTTON_STATE_DOWN; }));
  Release();
  EXPECT_TRUE(test_support::PumpUntil([this] { return owner->syncClicks == 1; }));
  EXPECT_EQ(sync->m_state, BUTTON_STATE_OUT);
}

TEST_F(RealInputTest, PressDraggedOffAndReleasedOutsideDoesNotSync) {
  MoveTo(Centre());
  Press();
  EXPECT_TRUE(test_support::PumpUntil([this] { return sync->m_state == BUTTON_STATE_DOWN; }));
  MoveTo(Centre() + wxPoint(0, 80));
  EXPECT_TRUE(test_support::PumpUntil([this] { return sync->m_state == BUTTON_STATE_OUT; }));
  Release();
  ASSERT_TRUE(AllInputHandled());
  EXPECT_EQ(owner->syncClicks, 0);
  EXPECT_EQ(sync->m_state, BUTTON_STATE_OVER);  // under the pointer again, no longer pressed
}

TEST_F(RealInputTest, PressOutsideReleasedOverItSyncsOnce) {
  MoveTo(Centre() + wxPoint(0, 80));
  Press();
  MoveTo(Centre());
  Release();
  EXPECT_TRUE(test_support::PumpUntil([this] { return owner->syncClicks == 1; }));
  ASSERT_TRUE(AllInputHandled());
  EXPECT_EQ(owner->syncClicks, 1);
}

}  // namespace
