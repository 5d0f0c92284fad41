// layout_Img and layout_ImgButton on real panels: pictures and label colours
// per mouse state, one click event per release inside, the X11 release cases.

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include "layout/text_fit.h"
#include "layout/img.h"
#include "layout/release_filter.h"
#include "tests/layout/layout_fixture.h"
#include "tests/support/gui_test_support.h"

namespace {

using layout_test::Draw;
using layout_test::Mouse;
using layout_test::Render;
using layout_test::Solid;

wxDEFINE_EVENT(kFirstType, wxCommandEvent);
wxDEFINE_EVENT(kSecondType, wxCommandEvent);

const wxColour kOut(200, 200, 200), kOver(230, 230, 120), kDown(120, 200, 230);

class ImgButtonTest : public layout_test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    button = new layout_ImgButton(owner, Solid({100, 40}, kOut), Solid({100, 40}, kOver),
                                  Solid({100, 40}, kDown), wxPoint(20, 20), wxSize(100, 40), "OK",
                                  30, 8, kFirstType);
    other = new layout_ImgButton(owner, Solid({100, 40}, kOut), Solid({100, 40}, kOver),
                                 Solid({100, 40}, kDown), wxPoint(200, 20), wxSize(100, 40),
                                 "Cancel", 20, 8, kSecondType);
    // Only the first type is bound, as a dialog binding just its OK button.
    owner->Bind(kFirstType, [this](wxCommandEvent& e) {
      ids.push_back(e.GetId());
      objects.push_back(e.GetEventObject());
    });
    test_support::Pump();
  }

  // What the button must show: its picture, then the label two points
  // larger than the GUI font, underlined, in the given colour.
  wxImage Expected(const wxColour& picture, const wxColour& label) {
    return Draw(button->GetSize(), button->GetBackgroundColour(), [&](wxDC& dc) {
      dc.DrawBitmap(Solid({100, 40}, picture), 0, 0);
      // Two points above the layout's font, underlined.
      dc.SetFont(layout_text::LayoutFont(layout_text::kDesignPoints + 2, false, true));
      dc.SetTextForeground(label);
      dc.DrawText("OK", 30, 8);
    });
  }

  layout_ImgButton* button = nullptr;
  layout_ImgButton* other = nullptr;
  std::vector<int> ids;
  std::vector<wxObject*> objects;
};

TEST_F(ImgButtonTest, StartsOutWithCreatorsValues) {
  EXPECT_EQ(button->m_state, BUTTON_STATE_OUT);
  EXPECT_EQ(button->m_id, ID_IMG_BUTTON);
  EXPECT_EQ(button->m_eventType, kFirstType);
  EXPECT_EQ(button->m_labelPos, wxPoint(30, 8));
  EXPECT_EQ(button->GetName(), "panel");
  EXPECT_EQ(button->GetPosition(), wxPoint(20, 20));
  EXPECT_EQ(Render(*button).GetSize(), wxSize(100, 40));
  EXPECT_EQ(layout_test::Differences(Render(*button), Expected(kOut, *wxBLUE)), 0);
}

// Each mouse step: the state it leaves and what the button then shows.
TEST_F(ImgButtonTest, MouseStatesPickPictureAndLabelColour) {
  struct Step {
    wxEventType type;
    int state;
    wxColour picture;
    wxColour label;
  };
  const Step steps[] = {
      {wxEVT_ENTER_WINDOW, BUTTON_STATE_OVER, kOver, *wxRED},
      {wxEVT_LEFT_DOWN, BUTTON_STATE_DOWN, kDown, *wxRED},
      {wxEVT_LEFT_UP, BUTTON_STATE_OUT, kOut, *wxBLUE},
      {wxEVT_LEFT_DOWN, BUTTON_STATE_DOWN, kDown, *wxRED},
      {wxEVT_LEAVE_WINDOW, BUTTON_STATE_OUT, kOut, *wxBLUE},
      {wxEVT_ENTER_WINDOW, BUTTON_STATE_OVER, kOver, *wxRED},
      {wxEVT_LEAVE_WINDOW, BUTTON_STATE_OUT, kOut, *wxBLUE},
  };
  int i = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(i++);
    Mouse(*button, step.type);
    EXPECT_EQ(button->m_state, step.state);
    EXPECT_EQ(layout_test::Differences(Render(*button), Expected(step.picture, step.label)), 0);
  }
}

TEST_F(ImgButtonTest, AnyOtherStateDrawsLikeOut) {
  button->m_state = 7;
  EXPECT_EQ(layout_test::Differences(Render(*button), Expected(kOut, *wxBLUE)), 0);
}

TEST_F(ImgButtonTest, OneClickPerReleaseWithIdAndObject) {
  Mouse(*button, wxEVT_LEFT_DOWN);
  Mouse(*button, wxEVT_LEFT_UP);
  Mouse(*button, wxEVT_LEFT_UP);  // a release without a press counts too
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0], ID_IMG_BUTTON);
  EXPECT_EQ(objects[0], button);
}

// The other button sends the same id with its own type, which nobody binds.
TEST_F(ImgButtonTest, ButtonsAreToldApartByEventType) {
  std::vector<wxEventType> seen;
  owner->Bind(kSecondType, [&](wxCommandEvent& e) {
    seen.push_back(e.GetEventType());
    EXPECT_EQ(e.GetId(), ID_IMG_BUTTON);
    e.Skip();
  });
  Mouse(*other, wxEVT_LEFT_UP);
  EXPECT_TRUE(ids.empty());
  EXPECT_EQ(seen, std::vector<wxEventType>{kSecondType});
}

TEST_F(ImgButtonTest, PressDraggedOffAndReleasedOutsideSendsNothing) {
  Mouse(*button, wxEVT_ENTER_WINDOW);
  Mouse(*button, wxEVT_LEFT_DOWN);
  Mouse(*button, wxEVT_LEAVE_WINDOW);
  // X11 delivers the release to the pressed button, at a point outside it
  // over the bare frame.
  Mouse(*button, wxEVT_LEFT_UP, wxPoint(50, 150));
  EXPECT_TRUE(ids.empty());
  EXPECT_EQ(button->m_state, BUTTON_STATE_OUT);
  EXPECT_EQ(layout_test::Differences(Render(*button), Expected(kOut, *wxBLUE)), 0);
}

TEST_F(ImgButtonTest, PressOutsideReleaseOverItClicksOnce) {
  // Pressed on the frame; X11 sends the frame the release although the
  // pointer is over the button: the filter hands the button its release.
  const wxPoint overButton = button->GetPosition() + wxPoint(10, 10);
  Mouse(*owner, wxEVT_LEFT_DOWN, wxPoint(50, 150));
  Mouse(*owner, wxEVT_LEFT_UP, overButton);
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(objects[0], button);
}

// Dragged from one button to the other: the release reaches the pressed one
// outside it (no click) and the one under the pointer (its click).
TEST_F(ImgButtonTest, PressOnOneReleaseOnTheOtherClicksTheOther) {
  std::vector<wxObject*> second;
  owner->Bind(kSecondType, [&](wxCommandEvent& e) { second.push_back(e.GetEventObject()); });
  Mouse(*button, wxEVT_LEFT_DOWN);
  Mouse(*button, wxEVT_LEFT_UP, other->GetPosition() - button->GetPosition() + wxPoint(5, 5));
  EXPECT_TRUE(ids.empty());
  EXPECT_EQ(second, std::vector<wxObject*>{other});
}

TEST_F(ImgButtonTest, EraseWithoutContextDrawsOnClientArea) {
  // In a corner of the screen that the other tests' windows (all at the top
  // left) do not reach: this test reads the screen.
  auto* corner = new wxFrame(owner, wxID_ANY, "corner", wxPoint(1120, 920), wxSize(140, 80));
  button->Reparent(corner);
  button->Move(10, 10);
  corner->Show();
  test_support::PumpUntil([corner] { return corner->IsShownOnScreen(); });
  button->Refresh();
  button->Update();
  // Reads what the screen shows of the button, so another test's window on
  // the same display may cover it for a moment: draw and look until it shows.
  const bool shown = test_support::PumpUntil([this] {
    wxEraseEvent event(button->GetId(), nullptr);
    event.SetEventObject(button);
    if (!button->GetEventHandler()->ProcessEvent(event)) return false;
    wxClientDC screen(button);
    wxColour pixel;
    return screen.GetPixel(2, 2, &pixel) && pixel == kOut;
  });
  EXPECT_TRUE(shown) << "the button's first picture is not on the screen";
}

TEST_F(ImgButtonTest, EmptyPictureStillDrawsTheLabel) {
  auto* bare = new layout_ImgButton(owner, wxBitmap(), wxBitmap(), wxBitmap(), wxPoint(20, 100),
                                    wxSize(100, 40), "OK", 30, 8, kFirstType);
  const wxImage drawn = Render(*bare);
  EXPECT_GT(layout_test::CountNear(drawn, wxRect(30, 8, 40, 25), *wxBLUE, 60), 5);
}

class ImgTest : public layout_test::KitTest {};

TEST_F(ImgTest, DrawsItsPictureCutAtTheEdges) {
  // A picture larger than the panel, with a marked corner.
  const wxImage picture = Draw({200, 38}, wxColour(10, 20, 30), [](wxDC& dc) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxRED_BRUSH);
    dc.DrawRectangle(0, 0, 4, 4);
  });
  auto* img = new layout_Img(owner, wxBitmap(picture, 24), wxSize(15, 38));
  EXPECT_EQ(img->GetSize(), wxSize(15, 38));
  EXPECT_EQ(img->GetName(), "panel");
  const wxImage drawn = Render(*img);
  EXPECT_EQ(layout_test::Differences(drawn, picture.GetSubImage(wxRect(0, 0, 15, 38))), 0);
}

TEST_F(ImgTest, EmptyBitmapDrawsOnlyTheBackground) {
  auto* img = new layout_Img(owner, wxBitmap(), wxSize(20, 20));
  const wxImage drawn = Render(*img);
  EXPECT_EQ(layout_test::CountNear(drawn, wxRect(0, 0, 20, 20), img->GetBackgroundColour(), 0),
            400);
}

}  // namespace
