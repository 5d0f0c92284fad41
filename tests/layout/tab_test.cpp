// layout_Tab and layout_SyncButton: pictures and labels per state, the tab
// lock, the callbacks, and the sync button sizing itself to its label.

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "layout/text_fit.h"
#include "layout/tab.h"
#include "tests/layout/layout_fixture.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/ink_measure.h"

namespace {

using layout_test::Draw;
using layout_test::Mouse;
using layout_test::Owner;
using layout_test::Render;
using layout_test::Solid;

const wxColour kOut(200, 200, 200), kOver(230, 230, 120), kDown(120, 200, 230);

wxFont GuiFont() { return layout_text::LayoutFont(); }

int TextWidth(const wxString& text, const wxFont& font) {
  wxBitmap scratch(1, 1);
  wxMemoryDC dc(scratch);
  dc.SetFont(font);
  return dc.GetTextExtent(text).x;
}

// Counts the repaints asked for.
class CountingSyncButton : public layout_SyncButton {
 public:
  using layout_SyncButton::layout_SyncButton;
  void Refresh(bool erase = true, const wxRect* rect = nullptr) override {
    ++refreshes;
    layout_SyncButton::Refresh(erase, rect);
  }
  int refreshes = 0;
};

class TabTest : public layout_test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    tab = new layout_Tab(owner, Solid({120, 120}, kOut), Solid({120, 120}, kOver),
                         Solid({120, 120}, kDown), wxSize(120, 120), 9, "Settings",
                         wxPoint(57, 92), *wxBLACK, Owner::TabClick());
    tab->Move(0, 0);
    second = new layout_Tab(owner, Solid({120, 120}, kOut), Solid({120, 120}, kOver),
                            Solid({120, 120}, kDown), wxSize(120, 120), 1, "Option",
                            wxPoint(57, 92), *wxBLACK, Owner::TabClick());
    second->Move(0, 130);
    test_support::Pump();
  }

  wxImage Expected(const wxColour& picture, bool underlined) {
    return Draw({120, 120}, tab->GetBackgroundColour(), [&](wxDC& dc) {
      dc.DrawBitmap(Solid({120, 120}, picture), 0, 0);
      wxFont font = GuiFont();
      font.SetUnderlined(underlined);
      dc.SetFont(font);
      dc.SetTextForeground(*wxBLACK);
      // Centred on x 57 only; integer halving as the tab does it.
      dc.DrawText("Settings", 57 - dc.GetTextExtent("Settings").x / 2, 92);
    });
  }

  layout_Tab* tab = nullptr;
  layout_Tab* second = nullptr;
};

TEST_F(TabTest, StatesPickPictureAndUnderlineOnlyOver) {
  struct Step {
    wxEventType type;
    int state;
    wxColour picture;
    bool underlined;
  };
  const Step steps[] = {
      {wxEVT_NULL, BUTTON_STATE_OUT, kOut, false},
      {wxEVT_ENTER_WINDOW, BUTTON_STATE_OVER, kOver, true},
      {wxEVT_LEAVE_WINDOW, BUTTON_STATE_OUT, kOut, false},
      {wxEVT_ENTER_WINDOW, BUTTON_STATE_OVER, kOver, true},
      {wxEVT_LEFT_DOWN, BUTTON_STATE_DOWN, kDown, false},
  };
  int i = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(i++);
    if (step.type != wxEVT_NULL) Mouse(*tab, step.type);
    EXPECT_EQ(tab->m_state, step.state);
    EXPECT_EQ(layout_test::Differences(Render(*tab), Expected(step.picture, step.underlined)), 0);
  }
  EXPECT_TRUE(owner->tabClicks.empty());
}

TEST_F(TabTest, LabelIsCentredHorizontally) {
  // The label's left edge: x 57 minus half its width, rounded toward zero.
  const int width = TextWidth("Settings", GuiFont());
  const wxImage drawn = Render(*tab);
  int left = 120;
  for (int y = 92; y < 118; ++y) {
    for (int x = 0; x < 120; ++x) {
      if (drawn.GetRed(x, y) < 120) left = std::min(left, x);
    }
  }
  EXPECT_NEAR(left, 57 - width / 2, 2);
}

TEST_F(TabTest, ReleaseCallsOwnerOnceAndLocks) {
  Mouse(*tab, wxEVT_ENTER_WINDOW);
  Mouse(*tab, wxEVT_LEFT_DOWN);
  Mouse(*tab, wxEVT_LEFT_UP);
  EXPECT_EQ(owner->tabClicks, std::vector<int>{9});
  // The owner ignored the click (selected nothing): the tab locked itself
  // anyway and kept its pressed picture.
  EXPECT_TRUE(tab->m_locked);
  EXPECT_EQ(tab->m_state, BUTTON_STATE_DOWN);
}

TEST_F(TabTest, LockedTabIgnoresTheMouse) {
  tab->m_locked = true;
  tab->m_state = BUTTON_STATE_DOWN;
  for (const wxEventType type :
       {wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
    Mouse(*tab, type);
    EXPECT_EQ(tab->m_state, BUTTON_STATE_DOWN);
  }
  EXPECT_TRUE(owner->tabClicks.empty());
  EXPECT_EQ(layout_test::Differences(Render(*tab), Expected(kDown, false)), 0);
}

TEST_F(TabTest, OwnerRewritesThePageId) {
  tab->m_pageId = 21;
  Mouse(*tab, wxEVT_LEFT_UP);
  EXPECT_EQ(owner->tabClicks, std::vector<int>{21});
}

TEST_F(TabTest, DraggedOffTheTabNoClick) {
  Mouse(*tab, wxEVT_LEFT_DOWN);
  Mouse(*tab, wxEVT_LEAVE_WINDOW);
  Mouse(*tab, wxEVT_LEFT_UP, wxPoint(400, 60));
  EXPECT_TRUE(owner->tabClicks.empty());
  EXPECT_FALSE(tab->m_locked);
  EXPECT_EQ(tab->m_state, BUTTON_STATE_OUT);
}

TEST_F(TabTest, PressOnOneTabReleaseOnAnotherSelectsTheOther) {
  Mouse(*tab, wxEVT_LEFT_DOWN);
  Mouse(*tab, wxEVT_LEFT_UP, wxPoint(60, 190));  // over the second tab
  EXPECT_EQ(owner->tabClicks, std::vector<int>{1});
  EXPECT_TRUE(second->m_locked);
  EXPECT_FALSE(tab->m_locked);
}

class SyncButtonTest : public layout_test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    row = new wxBoxSizer(wxHORIZONTAL);
    filler = new wxPanel(owner, wxID_ANY, wxDefaultPosition, wxSize(10, 38));
    sync = new CountingSyncButton(owner, Solid({260, 38}, kOut), Solid({260, 38}, kOver),
                                 Solid({260, 38}, kDown), "", *wxBLUE, wxPoint(44, 10),
                                 Owner::SyncClick(), Owner::SyncLayout(), 11);
    row->Add(filler, 1, wxEXPAND, 0);
    row->Add(sync, 0, 0, 0);
    // The main window lays out the sync row when the button has sized itself.
    owner->onLayout = [this] { row->SetDimension(wxPoint(0, 0), wxSize(540, 38)); };
    test_support::Pump();
  }

  void TearDown() override {
    owner->onLayout = nullptr;
    delete row;  // no window owns the row
    KitTest::TearDown();
  }

  static wxFont LabelFont(int points) { return layout_text::LayoutFont(points, false, true); }

  wxBoxSizer* row = nullptr;
  wxPanel* filler = nullptr;
  CountingSyncButton* sync = nullptr;
};

TEST_F(SyncButtonTest, CreatedWithItsValues) {
  EXPECT_EQ(sync->m_height, 38);
  EXPECT_EQ(sync->m_state, BUTTON_STATE_OUT);
  EXPECT_EQ(sync->m_owner, owner);
  EXPECT_EQ(sync->GetName(), "panel");
}

// Each repaint sizes the button to 44 + label width + 15 by 38 and calls the
// layout callback, also when nothing changed; the sizer then gives it that width.
TEST_F(SyncButtonTest, SizesItselfToItsLabelOnEveryRepaint) {
  struct Case {
    const char* label;
    int points;
  };
  const Case cases[] = {{"", 11},
                        {"Save Option", 11},
                        {"Sync Settings to DVR", 11},
                        {"Sync Settings to DVR", 11},
                        {"Einstellungen mit DVR synchronisieren", 9},
                        {"Save Option", 9}};
  int layouts = owner->syncLayouts;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    sync->m_label = c.label;
    sync->m_pointSize = c.points;
    Render(*sync, wxSize(400, 38));
    const wxSize expected(44 + TextWidth(c.label, LabelFont(c.points)) + 15, 38);
    EXPECT_EQ(sync->GetMinSize(), expected);
    EXPECT_EQ(sync->GetMaxSize(), expected);
    EXPECT_EQ(owner->syncLayouts, ++layouts);
    EXPECT_EQ(sync->GetSize(), expected);
    EXPECT_EQ(filler->GetSize().x, 540 - expected.x);
  }
}

// The same through the toolkit's own repaint, as the main window sees it.
TEST_F(SyncButtonTest, RealRepaintWidensTheButton) {
  sync->m_label = "Sync Date Time to DVR";
  sync->Refresh();
  const int width = 44 + TextWidth(sync->m_label, LabelFont(11)) + 15;
  EXPECT_TRUE(test_support::PumpUntil([&] { return sync->GetSize().x == width; }));
  EXPECT_EQ(sync->GetSize().y, 38);
  EXPECT_GT(owner->syncLayouts, 0);
}

// The repaint lays the row out, which reports the button's size again: only
// a size that changed asks for another repaint, or the button would repaint
// itself for ever, a frame at a time, with nothing changed.
TEST_F(SyncButtonTest, OnlyANewSizeAsksForARepaint) {
  sync->m_label = "Save Option";
  sync->Refresh();
  const int width = 44 + TextWidth(sync->m_label, LabelFont(11)) + 15;
  ASSERT_TRUE(test_support::PumpUntil([&] { return sync->GetSize().x == width; }));
  sync->refreshes = 0;
  row->SetDimension(wxPoint(0, 0), wxSize(540, 38));
  sync->SetSize(sync->GetSize());
  EXPECT_EQ(sync->refreshes, 0);
  sync->SetSize(wxSize(width + 10, 38));
  EXPECT_EQ(sync->refreshes, 1);
}

TEST_F(SyncButtonTest, PicturesPerStateAndBlueLabel) {
  sync->m_label = "Save Option";
  struct Step {
    wxEventType type;
    int state;
    wxColour picture;
  };
  const Step steps[] = {{wxEVT_ENTER_WINDOW, BUTTON_STATE_OVER, kOver},
                        {wxEVT_LEFT_DOWN, BUTTON_STATE_DOWN, kDown},
                        {wxEVT_LEAVE_WINDOW, BUTTON_STATE_OUT, kOut},
                        {wxEVT_LEFT_DOWN, BUTTON_STATE_DOWN, kDown},
                        {wxEVT_LEFT_UP, BUTTON_STATE_OUT, kOut}};
  for (const Step& step : steps) {
    Mouse(*sync, step.type);
    EXPECT_EQ(sync->m_state, step.state);
    const wxImage drawn = Render(*sync, wxSize(200, 38));
    const wxImage expected = Draw({200, 38}, sync->GetBackgroundColour(), [&](wxDC& dc) {
      dc.DrawBitmap(Solid({260, 38}, step.picture), 0, 0);
      dc.SetFont(LabelFont(11));
      dc.SetTextForeground(*wxBLUE);
      dc.DrawText("Save Option", 44, sync->LabelAt(sync->FittedLabel()).y);
    });
    EXPECT_EQ(layout_test::Differences(drawn, expected), 0);
    // The label with its underline on the middle of the button's height,
    // where its icon's middle is.
    const test_support::Measured ink = test_support::Measure(drawn, wxRect(44, 0, 150, 38));
    EXPECT_NEAR(ink.InkCentre(), (38 - 1) / 2.0, 1.0) << "ink on rows " << ink.top << " to " << ink.bottom;
  }
}

TEST_F(SyncButtonTest, OneClickPerReleaseInside) {
  sync->m_label = "Save Option";
  Render(*sync);  // sized and laid out
  Mouse(*sync, wxEVT_LEFT_DOWN);
  Mouse(*sync, wxEVT_LEFT_UP);
  Mouse(*sync, wxEVT_LEFT_UP);
  EXPECT_EQ(owner->syncClicks, 2);
  EXPECT_EQ(sync->m_state, BUTTON_STATE_OUT);
}

TEST_F(SyncButtonTest, ClickCallbackRunsBeforeTheButtonLooksNormal) {
  sync->m_label = "Save Option";
  Render(*sync);
  int stateDuringClick = -1;
  owner->onSyncClick = [&] { stateDuringClick = sync->m_state; };
  Mouse(*sync, wxEVT_LEFT_DOWN);
  Mouse(*sync, wxEVT_LEFT_UP);
  EXPECT_EQ(stateDuringClick, BUTTON_STATE_DOWN);
  EXPECT_EQ(sync->m_state, BUTTON_STATE_OUT);
}

TEST_F(SyncButtonTest, PressDraggedOffAndReleasedOutsideDoesNotSync) {
  sync->m_label = "Sync Settings to DVR";
  Render(*sync);
  Mouse(*sync, wxEVT_ENTER_WINDOW);
  Mouse(*sync, wxEVT_LEFT_DOWN);
  Mouse(*sync, wxEVT_LEAVE_WINDOW);
  Mouse(*sync, wxEVT_LEFT_UP, wxPoint(-200, 300));
  EXPECT_EQ(owner->syncClicks, 0);
  EXPECT_EQ(sync->m_state, BUTTON_STATE_OUT);
}

TEST_F(SyncButtonTest, PressElsewhereReleaseOverItSyncsOnce) {
  sync->m_label = "Sync Settings to DVR";
  Render(*sync);
  Mouse(*owner, wxEVT_LEFT_DOWN, wxPoint(100, 300));
  Mouse(*owner, wxEVT_LEFT_UP, sync->GetPosition() + wxPoint(20, 20));
  EXPECT_EQ(owner->syncClicks, 1);
}

}  // namespace

namespace {

// A label that would widen the button past the room its row leaves is drawn
// smaller, so that the button stays inside the row; one that fits keeps its
// size.
TEST_F(SyncButtonTest, LabelFitsTheRoomTheRowLeaves) {
  const struct {
    const char* label;
    int points;
    int maxWidth;
    bool smaller;
  } cases[] = {
      {"Sync Settings to DVR", 11, 245, false},
      {"Einstellungen zum DVR senden", 9, 300, false},
      {"Einstellungen zum DVR senden", 11, 180, true},
      {"Einstellungen zum DVR senden", 11, 0, false},  // no limit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.label << " " << c.maxWidth);
    sync->m_label = c.label;
    sync->m_pointSize = c.points;
    sync->m_maxWidth = c.maxWidth;
    Render(*sync, wxSize(400, 38));
    const layout_text::FittedText drawn = sync->FittedLabel();
    EXPECT_EQ(drawn.text, c.label);
    EXPECT_EQ(drawn.font.GetFractionalPointSize() < LabelFont(c.points).GetFractionalPointSize(),
              c.smaller);
    EXPECT_EQ(sync->GetMinSize().x, 44 + drawn.extent.x + 15);
    if (c.maxWidth > 0) {
      EXPECT_LE(sync->GetMinSize().x, c.maxWidth);
    }
  }
}

// A button that grows with a longer label shows all of it, picture and
// label, as one made with that label does: what the old size hid is drawn.
TEST_F(SyncButtonTest, WiderButtonIsDrawnWhole) {
  sync->m_label = "Save Option";
  sync->Refresh();
  const int shortWidth = 44 + TextWidth(sync->m_label, LabelFont(11)) + 15;
  ASSERT_TRUE(test_support::PumpUntil([&] { return sync->GetSize().x == shortWidth; }));
  test_support::Pump(std::chrono::milliseconds(100));

  sync->m_label = "Sync Date Time to DVR";
  sync->Refresh();
  const int longWidth = 44 + TextWidth(sync->m_label, LabelFont(11)) + 15;
  ASSERT_TRUE(test_support::PumpUntil([&] { return sync->GetSize().x == longWidth; }));
  // The same label on a button that never had another, below the row.
  auto* fresh = new layout_SyncButton(owner, Solid({260, 38}, kOut), Solid({260, 38}, kOver),
                                      Solid({260, 38}, kDown), sync->m_label, *wxBLUE,
                                      wxPoint(44, 10), nullptr, nullptr, 11);
  fresh->SetSize(0, 100, longWidth, 38);
  test_support::Pump(std::chrono::milliseconds(100));
  const std::string widened = test_support::SaveScreenshot(*sync, "sync_button_widened", false);
  const std::string made = test_support::SaveScreenshot(*fresh, "sync_button_made_wide", false);
  ASSERT_FALSE(widened.empty());
  ASSERT_FALSE(made.empty());
  const wxImage shown(widened, wxBITMAP_TYPE_PNG);
  const wxImage expected(made, wxBITMAP_TYPE_PNG);
  ASSERT_TRUE(shown.IsOk() && expected.IsOk());
  EXPECT_EQ(layout_test::Differences(shown, expected), 0);
}

}  // namespace
