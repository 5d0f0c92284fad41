// layout_ScolledPanel: rounding of the content end, wheel and scroll-bar
// movements with and without a step table, clamped at both ends, and panels
// whose content fits (count 0 or below).

#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include "layout/scrolled_panel.h"
#include "tests/layout/layout_fixture.h"
#include "tests/support/gui_test_support.h"

namespace {

// A group of controls that counts the library's idle calls.
class IdleCountingGroup : public wxPanel {
 public:
  explicit IdleCountingGroup(wxWindow* parent)
      : wxPanel(parent, wxID_ANY, wxPoint(0, 0), wxSize(200, 100)) {}
  void OnInternalIdle() override {
    ++calls;
    wxPanel::OnInternalIdle();
  }
  int calls = 0;
};

// A text that tells whether wx holds a measured best size of it.
class MeasuredText : public wxStaticText {
 public:
  MeasuredText(wxWindow* parent, const wxString& text) : wxStaticText(parent, wxID_ANY, text) {}
  bool Measured() const { return m_bestSizeCache.IsFullySpecified(); }
};

// The order in which GTK moves the focus through the window's children; empty
// while the window has none set.
std::vector<GtkWidget*> FocusChain(wxWindow& window) {
  GList* chain = nullptr;
  std::vector<GtkWidget*> widgets;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  if (!gtk_container_get_focus_chain(GTK_CONTAINER(window.GetHandle()), &chain)) return widgets;
  G_GNUC_END_IGNORE_DEPRECATIONS
  for (GList* item = chain; item != nullptr; item = item->next) {
    widgets.push_back(static_cast<GtkWidget*>(item->data));
  }
  g_list_free(chain);
  return widgets;
}

class ScrollTest : public layout_test::KitTest {
 protected:
  layout_ScolledPanel* Make(int step, int contentEnd) {
    auto* panel = new layout_ScolledPanel(step, owner, 510, 384, 0, 384);
    panel->SetSize(10, 10, 510, 384);
    panel->SetContentEnd(contentEnd);
    test_support::Pump(std::chrono::milliseconds(10));
    return panel;
  }

  static void Wheel(layout_ScolledPanel& panel, int rotation) {
    wxMouseEvent event(wxEVT_MOUSEWHEEL);
    event.SetEventObject(&panel);
    event.m_wheelRotation = rotation;
    event.m_wheelDelta = 120;
    panel.GetEventHandler()->ProcessEvent(event);
  }

  static void Bar(layout_ScolledPanel& panel, int target,
                  wxEventType type = wxEVT_SCROLLWIN_THUMBTRACK) {
    wxScrollWinEvent event(type, target, wxVERTICAL);
    event.SetEventObject(&panel);
    panel.GetEventHandler()->ProcessEvent(event);
  }

  // The panel's own count, the window's view and the bar agree.
  static void ExpectAt(layout_ScolledPanel& panel, int position) {
    EXPECT_EQ(panel.m_yPos, position);
    EXPECT_EQ(panel.GetViewStart().y, position);
    EXPECT_EQ(panel.GetScrollPos(wxVERTICAL), position);
  }
};

TEST_F(ScrollTest, ContentEndRoundsToWholeSteps) {
  struct Case {
    int step, end, count, rounded;
  };
  const Case cases[] = {
      {48, 384, 0, 384},   {48, 720, 7, 720},  {48, 721, 8, 768},   {128, 700, 3, 768},
      {48, 700, 7, 720},   {128, 896, 4, 896}, {48, 528, 3, 528},
      // Content that fits: count 0 or below, virtual height no taller.
      {48, 96, -6, 96},    {128, 256, -1, 256}, {48, 100, -5, 144}, {48, 383, 0, 384}, {48, 337, 0, 384}, {48, 335, -1, 336},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.step) + "/" + std::to_string(c.end));
    layout_ScolledPanel* panel = Make(c.step, c.end);
    EXPECT_EQ(panel->m_count, c.count);
    EXPECT_EQ(panel->m_contentEnd, c.rounded);
    EXPECT_EQ(panel->GetVirtualSize().y, std::max(c.rounded, panel->GetClientSize().y));
    panel->Destroy();
  }
}

TEST_F(ScrollTest, ConstructorRoundsItsContentEnd) {
  auto* panel = new layout_ScolledPanel(48, owner, 510, 384, 0, 721);
  panel->SetSize(10, 10, 510, 384);  // as a page shows it, not at the default size
  EXPECT_EQ(panel->m_count, 8);
  EXPECT_EQ(panel->m_contentEnd, 768);
  EXPECT_EQ(panel->m_yPos, 0);
  EXPECT_EQ(panel->m_step, 48);
  EXPECT_EQ(panel->GetName(), "panel");
  EXPECT_FALSE(panel->m_stepTable);
}

TEST_F(ScrollTest, WheelWithoutTableMovesOneStepClamped) {
  layout_ScolledPanel* panel = Make(48, 528);  // 3 steps
  Wheel(*panel, 120);  // away from the user at the top: stays
  ExpectAt(*panel, 0);
  for (const int expected : {1, 2, 3, 3}) {
    Wheel(*panel, -360);  // one step whatever the rotation
    ExpectAt(*panel, expected);
  }
  Wheel(*panel, 0);  // no rotation counts as towards the user
  ExpectAt(*panel, 3);
  Wheel(*panel, 240);
  ExpectAt(*panel, 2);
}

TEST_F(ScrollTest, DragWithoutTableStepsToTheTarget) {
  layout_ScolledPanel* panel = Make(48, 384 + 48 * 7);
  Bar(*panel, 2);
  ExpectAt(*panel, 2);
  Bar(*panel, 5);  // three single steps
  ExpectAt(*panel, 5);
  Bar(*panel, 5);  // no change
  ExpectAt(*panel, 5);
  Bar(*panel, 40);  // beyond the end: stops at the count
  ExpectAt(*panel, 7);
  Bar(*panel, 1, wxEVT_SCROLLWIN_THUMBRELEASE);
  ExpectAt(*panel, 1);
  Bar(*panel, 0, wxEVT_SCROLLWIN_TOP);
  ExpectAt(*panel, 0);
}

TEST_F(ScrollTest, ForwardBlockOfTheTable) {
  layout_ScolledPanel* panel = Make(48, 384 + 48 * 7);
  panel->m_stepTable = MakeScrollStepTable(panel->m_count + 1);
  panel->m_stepTable->pairs[2].forward = 3;
  Bar(*panel, 2);
  ExpectAt(*panel, 2);
  Bar(*panel, 3);  // inside the block shown from 2: nothing, bar put back
  ExpectAt(*panel, 2);
  Bar(*panel, 4);
  ExpectAt(*panel, 2);
  Bar(*panel, 5);  // one step of three
  ExpectAt(*panel, 5);
}

TEST_F(ScrollTest, BackBlockAtTheEnd) {
  layout_ScolledPanel* panel = Make(48, 384 + 48 * 7);
  panel->m_stepTable = MakeScrollStepTable(panel->m_count + 1);
  panel->m_stepTable->pairs[4].forward = 3;
  panel->m_stepTable->pairs[7].back = 3;
  Bar(*panel, 7);
  ExpectAt(*panel, 7);
  Bar(*panel, 6);
  ExpectAt(*panel, 7);
  Bar(*panel, 5);
  ExpectAt(*panel, 7);
  Bar(*panel, 4);  // back three in one step
  ExpectAt(*panel, 4);
  Bar(*panel, 7);
  Bar(*panel, 2);  // three, then single steps
  ExpectAt(*panel, 2);
  Wheel(*panel, -120);
  Wheel(*panel, -120);
  ExpectAt(*panel, 4);
  Wheel(*panel, -120);  // the block forward from 4
  ExpectAt(*panel, 7);
  Wheel(*panel, 120);  // and back over it
  ExpectAt(*panel, 4);
}

TEST_F(ScrollTest, MadeTableStepsOneAndStopsAtBothEnds) {
  const auto table = MakeScrollStepTable(4);
  ASSERT_EQ(table->count(), 4);
  EXPECT_EQ(table->pairs[0].back, 0);
  EXPECT_EQ(table->pairs[0].forward, 1);
  EXPECT_EQ(table->pairs[3].back, 1);
  EXPECT_EQ(table->pairs[3].forward, 0);

  layout_ScolledPanel* panel = Make(48, 528);
  panel->m_stepTable = MakeScrollStepTable(panel->m_count + 1);
  for (const int expected : {1, 2, 3, 3}) {
    Wheel(*panel, -120);
    ExpectAt(*panel, expected);
  }
  for (const int expected : {2, 1, 0, 0}) {
    Wheel(*panel, 120);
    ExpectAt(*panel, expected);
  }
}

TEST_F(ScrollTest, ZeroStepInTheTableEndsTheMovement) {
  layout_ScolledPanel* panel = Make(48, 384 + 48 * 6);
  panel->m_stepTable = MakeScrollStepTable(panel->m_count + 1);
  panel->m_stepTable->pairs[1].forward = 0;
  Bar(*panel, 5);
  ExpectAt(*panel, 1);
}

// Content that fits: the option page's count of -6, the date/time page's -1.
// Nothing moves and no table entry outside the table is read.
TEST_F(ScrollTest, ContentThatFitsNeverScrolls) {
  for (const auto& [step, end] : {std::pair{48, 96}, std::pair{128, 256}, std::pair{48, 384}}) {
    SCOPED_TRACE(end);
    layout_ScolledPanel* panel = Make(step, end);
    ASSERT_LE(panel->m_count, 0);
    EXPECT_EQ(panel->MaxPosition(), 0);
    panel->m_stepTable = MakeScrollStepTable(panel->m_count + 1);
    EXPECT_EQ(panel->m_stepTable->count(), 1);
    Wheel(*panel, -120);
    ExpectAt(*panel, 0);
    Bar(*panel, 3);
    ExpectAt(*panel, 0);
    Wheel(*panel, 120);
    ExpectAt(*panel, 0);
    panel->Destroy();
  }
}

TEST_F(ScrollTest, TableShorterThanThePositionsStepsByOne) {
  layout_ScolledPanel* panel = Make(48, 384 + 48 * 5);
  panel->m_stepTable = MakeScrollStepTable(2);  // a page's mistake
  panel->m_stepTable->pairs[1].forward = 1;
  for (const int expected : {1, 2, 3, 4, 5, 5}) {
    Wheel(*panel, -120);
    ExpectAt(*panel, expected);
  }
}

// A shorter content end after scrolling keeps the position inside it.
TEST_F(ScrollTest, ShrunkContentClampsThePosition) {
  layout_ScolledPanel* panel = Make(48, 384 + 48 * 7);
  Bar(*panel, 7);
  panel->SetContentEnd(384 + 48 * 2);
  Wheel(*panel, -120);
  ExpectAt(*panel, 2);
  panel->SetContentEnd(96);
  Wheel(*panel, 120);
  ExpectAt(*panel, 0);
}

// A page going back to the top when the recorder goes resets the panel's own
// count with the bar, so the next movement starts from the top.
TEST_F(ScrollTest, ScrollToTopResetsThePosition) {
  layout_ScolledPanel* panel = Make(48, 384 + 48 * 7);
  Bar(*panel, 5);
  panel->ScrollToTop();
  ExpectAt(*panel, 0);
  Wheel(*panel, -120);
  ExpectAt(*panel, 1);
}

// The same when the page scrolls the window itself.
TEST_F(ScrollTest, PageScrollingTheWindowMovesTheCount) {
  layout_ScolledPanel* panel = Make(48, 384 + 48 * 7);
  Bar(*panel, 5);
  panel->Scroll(0, 0);
  ExpectAt(*panel, 0);
  Wheel(*panel, -120);
  ExpectAt(*panel, 1);
  panel->Scroll(-1, 3);
  ExpectAt(*panel, 3);
}

TEST_F(ScrollTest, ContentMovesByTheUnit) {
  layout_ScolledPanel* panel = Make(128, 896);
  auto* child = new wxPanel(panel, wxID_ANY, wxPoint(0, 300), wxSize(20, 20));
  Wheel(*panel, -120);
  test_support::Pump(std::chrono::milliseconds(10));
  EXPECT_EQ(panel->CalcScrolledPosition(wxPoint(0, 300)).y, 300 - 128);
  EXPECT_EQ(child->GetPosition().y, 300 - 128);
}

// Pages keep hidden controls among their rows (a group's "none" button, the
// last separator): scrolling moves the shown ones and leaves those alone,
// without a word from GTK.
TEST_F(ScrollTest, HiddenChildrenStayHiddenAndQuietWhileTheContentMoves) {
  layout_ScolledPanel* panel = Make(48, 384 + 48 * 7);
  auto* shown = new wxRadioButton(panel, wxID_ANY, "High", wxPoint(150, 300), wxDefaultSize,
                                  wxRB_GROUP);
  auto* none = new wxRadioButton(panel, wxID_ANY, wxEmptyString, wxPoint(-30, -30));
  auto* line = new wxPanel(panel, wxID_ANY, wxPoint(20, 340), wxSize(465, 1));
  none->Hide();
  line->Hide();
  test_support::Pump(std::chrono::milliseconds(10));
  for (const int target : {3, 7, 0}) {
    Bar(*panel, target);
    test_support::Pump(std::chrono::milliseconds(10));
    ExpectAt(*panel, target);
    EXPECT_EQ(shown->GetPosition().y, 300 - 48 * target);
    EXPECT_FALSE(none->IsShown());
    EXPECT_FALSE(line->IsShown());
  }
  Wheel(*panel, -120);
  test_support::Pump(std::chrono::milliseconds(10));
  EXPECT_EQ(shown->GetPosition().y, 300 - 48);
  EXPECT_FALSE(none->IsShown());
}

// A control that takes the focus comes wholly into view, by the panel's own
// steps, from wherever the view stands; the page's focus sink, above its
// content, moves nothing: a settings page gives it the focus whenever the
// window gets the focus back (after the schedule editor, say), and the page
// would jump to its top.
TEST_F(ScrollTest, AFocusedControlComesIntoViewByStepsTheFocusSinkMovesNothing) {
  layout_ScolledPanel* panel = Make(48, 384 + 48 * 7);
  wxWindow* sink = panel->MakeFocusSink();
  auto* below = new wxRadioButton(panel, wxID_ANY, "Low", wxPoint(150, 700));
  auto* above = new wxRadioButton(panel, wxID_ANY, "High", wxPoint(150, 20));
  auto* inView = new wxRadioButton(panel, wxID_ANY, "Middle", wxPoint(150, 200));
  auto* elsewhere = new wxButton(owner, wxID_ANY, "Elsewhere", wxPoint(600, 10));
  owner->Raise();
  struct Case {
    wxWindow* focused;
    int from;
    int expected;
  };
  // 700 + its height must end above 384 + 48 n: the last position, 7.
  const Case cases[] = {{sink, 3, 3}, {below, 3, 7}, {above, 7, 0}, {inView, 2, 2}, {sink, 7, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "y " << c.focused->GetPosition().y << " from " << c.from);
    elsewhere->SetFocus();  // away from the control, so that its focus is news
    ASSERT_TRUE(test_support::PumpUntil([&] { return wxWindow::FindFocus() == elsewhere; }));
    Bar(*panel, 0, wxEVT_SCROLLWIN_TOP);
    Bar(*panel, c.from);
    ExpectAt(*panel, c.from);
    c.focused->SetFocus();
    ASSERT_TRUE(test_support::PumpUntil([&] { return wxWindow::FindFocus() == c.focused; }));
    ExpectAt(*panel, c.expected);
  }
}

// The library walks every window after each batch of events; a hidden page
// keeps its windows out of that walk, and what they put off (here the focus
// order of a group whose order changed) is done at the first idle after the
// page is shown.
TEST_F(ScrollTest, HiddenPanelDefersItsChildrensIdleWorkUntilShown) {
  layout_ScolledPanel* panel = Make(48, 384);
  panel->Hide();
  auto* group = new IdleCountingGroup(panel);
  auto* first = new wxButton(group, wxID_ANY, "1", wxPoint(0, 0));
  auto* second = new wxButton(group, wxID_ANY, "2", wxPoint(0, 40));
  second->MoveBeforeInTabOrder(first);
  wxTheApp->ProcessIdle();
  wxTheApp->ProcessIdle();
  EXPECT_EQ(group->calls, 0);

  panel->Show();
  wxTheApp->ProcessIdle();
  EXPECT_EQ(group->calls, 1);
  EXPECT_EQ(FocusChain(*group), (std::vector<GtkWidget*>{second->GetHandle(), first->GetHandle()}));

  panel->Hide();  // hidden again: out of the walk again
  wxTheApp->ProcessIdle();
  EXPECT_EQ(group->calls, 1);
}

// wx measures a window again after a new font once the toolkit has applied
// it, at a frame where the window is shown all the way up; until then it
// waits in a list wx walks at every frame. A page gives its texts their
// fonts while it is built and is hidden before it is ever shown: its texts
// are measured again before it is hidden, not left waiting, walked at every
// clock tick, until the user first opens the page.
TEST_F(ScrollTest, TextsGivenAFontAreMeasuredAgainBeforeThePanelIsHidden) {
  layout_ScolledPanel* panel = Make(48, 384);
  auto* text = new MeasuredText(panel, "Text");
  wxFont font = text->GetFont();
  font.SetFractionalPointSize(font.GetFractionalPointSize() + 2);
  text->SetFont(font);
  text->GetBestSize();
  ASSERT_TRUE(text->Measured());
  panel->Hide();
  EXPECT_FALSE(text->Measured()) << "left waiting";

  panel->Show();
  ASSERT_TRUE(test_support::PumpUntil([&] { return text->IsShownOnScreen(); }));
  text->GetBestSize();
  test_support::Pump();
  EXPECT_TRUE(text->Measured()) << "measured again once more";
}

}  // namespace
