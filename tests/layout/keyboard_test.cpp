// The kit's panels under real keys (XTest): the tabs, the sync button and
// the image buttons do what their click does for Space and Return (a
// selected tab nothing), Tab passes the focus on; the panels that only show
// are no Tab stops; and the panel holding the focus shows it with a mark
// around its label, from the first key the user types on. The theme comes
// from the environment: tests/layout/CMakeLists.txt runs the mark's test in
// the light and the dark theme. Screenshots: <build>/screenshots/focus_mark_*.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "layout/banner.h"
#include "layout/img.h"
#include "layout/status.h"
#include "layout/still_panel.h"
#include "layout/tab.h"
#include "tests/layout/layout_fixture.h"
#include "tests/support/focus_mark.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/real_keys.h"

namespace {

using layout_test::Owner;
using test_support::FocusedWindow;
using test_support::Key;
using test_support::MarksAllRound;
using test_support::PumpUntil;
using test_support::ReadFocusMark;

const wxEventTypeTag<wxCommandEvent> kPressedEventType(wxNewEventType());

LazyPicture Picture(const char* name) { return LazyPicture::Named(name); }

class KeyboardTest : public layout_test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    const wxString labels[3] = {"Version ", "Model ", "Firmware Version "};
    banner = new layout_Banner(owner, labels, wxBitmap(), "1.0.16", "https://example.org/",
                               *wxWHITE, wxSize(400, 60), wxPoint(5, 5), wxPoint(5, 25),
                               wxPoint(200, 5));
    banner->Move(0, 0);
    tab = new layout_Tab(owner, Picture("IDR_TAB_SETTINGS_OUT"), Picture("IDR_TAB_SETTINGS_OVER"),
                         Picture("IDR_TAB_SETTINGS_DOWN"), wxSize(120, 120), 7, "Settings",
                         wxPoint(57, 92), *wxBLACK, Owner::TabClick());
    tab->Move(0, 70);
    selected = new layout_Tab(owner, Picture("IDR_TAB_TIME_OUT"), Picture("IDR_TAB_TIME_OVER"),
                              Picture("IDR_TAB_TIME_DOWN"), wxSize(120, 120), 0, "Date Time",
                              wxPoint(57, 92), *wxBLACK, Owner::TabClick());
    selected->Move(0, 190);
    selected->m_locked = true;
    selected->m_state = BUTTON_STATE_DOWN;
    filler = new layout_StillPanel(owner, wxPoint(0, 310), wxSize(120, 80));
    const wxString texts[5] = {"DVR Connected", "DVR Disconnected", "No SD Card Detected", "",
                               ""};
    status = new layout_Status(owner, texts, layout_test::kStatusPictures, wxSize(250, 38),
                               wxPoint(44, 10), *wxBLACK, 11);
    status->Move(130, 70);
    picture = new layout_Img(owner, wxBitmap(), wxSize(15, 38));
    picture->Move(380, 70);
    sync = new layout_SyncButton(owner, Picture("IDR_SYNC_OUT"), Picture("IDR_SYNC_OVER"),
                                 Picture("IDR_SYNC_DOWN"), "Sync Settings to DVR", *wxBLUE,
                                 wxPoint(44, 10), Owner::SyncClick(), Owner::SyncLayout(), 11);
    sync->Move(400, 70);
    owner->onLayout = [this] { sync->SetSize(sync->GetMinSize()); };
    strip = new layout_Img(owner, LoadPicture("IDR_PAGE_BORDER_TOP"), wxSize(200, 38));
    strip->Move(130, 130);
    button = new layout_ImgButton(strip, Picture("IDR_SCHEDULE_BUTTON_TICK_OUT"),
                                  Picture("IDR_SCHEDULE_BUTTON_TICK_OVER"),
                                  Picture("IDR_SCHEDULE_BUTTON_TICK_DOWN"), wxPoint(0, 0),
                                  wxSize(80, 38), "OK", 40, 10, kPressedEventType);
    owner->Bind(kPressedEventType, [this](wxCommandEvent&) { ++buttonPresses; });
    sync->Refresh();
    ASSERT_TRUE(PumpUntil([this] { return sync->GetSize().x > 100; }));
    ASSERT_TRUE(test_support::TakeKeyboard(*owner, wxPoint(700, 600)));  // where no panel lies
  }

  // Gives the panel the focus as a click or the program would, without a key.
  void Focus(wxWindow& panel) {
    panel.SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return FocusedWindow() == &panel; }));
  }

  layout_Banner* banner = nullptr;
  layout_Tab* tab = nullptr;
  layout_Tab* selected = nullptr;
  layout_StillPanel* filler = nullptr;
  layout_Status* status = nullptr;
  layout_Img* picture = nullptr;
  layout_SyncButton* sync = nullptr;
  layout_Img* strip = nullptr;
  layout_ImgButton* button = nullptr;
  int buttonPresses = 0;
};

TEST_F(KeyboardTest, SpaceAndReturnDoWhatAClickDoes) {
  struct Case {
    const char* what;
    wxWindow* panel;
    int key;
    int modifiers;
    int tabClicks, syncClicks, buttonPresses;  // what the key leaves counted
  };
  const Case cases[] = {
      {"tab, Space", tab, WXK_SPACE, wxMOD_NONE, 1, 0, 0},
      {"tab, Return", tab, WXK_RETURN, wxMOD_NONE, 1, 0, 0},
      {"tab, keypad Enter", tab, WXK_NUMPAD_ENTER, wxMOD_NONE, 1, 0, 0},
      {"tab, Ctrl+Space", tab, WXK_SPACE, wxMOD_CONTROL, 0, 0, 0},
      {"tab, a letter", tab, 'a', wxMOD_NONE, 0, 0, 0},
      {"selected tab, Space", selected, WXK_SPACE, wxMOD_NONE, 0, 0, 0},
      {"selected tab, Return", selected, WXK_RETURN, wxMOD_NONE, 0, 0, 0},
      {"sync button, Space", sync, WXK_SPACE, wxMOD_NONE, 0, 1, 0},
      {"sync button, Return", sync, WXK_RETURN, wxMOD_NONE, 0, 1, 0},
      {"sync button, Alt+Return", sync, WXK_RETURN, wxMOD_ALT, 0, 0, 0},
      {"image button, Space", button, WXK_SPACE, wxMOD_NONE, 0, 0, 1},
      {"image button, Return", button, WXK_RETURN, wxMOD_NONE, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tab->m_locked = false;
    owner->tabClicks.clear();
    owner->syncClicks = 0;
    buttonPresses = 0;
    Focus(*c.panel);
    ASSERT_TRUE(Key(c.key, c.modifiers));
    EXPECT_EQ(owner->tabClicks.size(), static_cast<size_t>(c.tabClicks));
    if (c.tabClicks > 0 && !owner->tabClicks.empty()) {
      EXPECT_EQ(owner->tabClicks[0], 7);
      EXPECT_TRUE(tab->m_locked);  // as after a click
    }
    EXPECT_EQ(owner->syncClicks, c.syncClicks);
    EXPECT_EQ(buttonPresses, c.buttonPresses);
    if (c.panel == sync) {
      EXPECT_EQ(sync->m_state, BUTTON_STATE_OUT);
    }
  }
}

// One round of Tab and one of Shift+Tab stop at the panels that take input
// and only there.
TEST_F(KeyboardTest, OnlyThePanelsThatTakeInputAreTabStops) {
  const std::vector<wxWindow*> takers = {tab, selected, sync, button};
  for (const int modifiers : {wxMOD_NONE, wxMOD_SHIFT}) {
    SCOPED_TRACE(modifiers == wxMOD_NONE ? "Tab" : "Shift+Tab");
    Focus(*tab);
    std::vector<wxWindow*> stops;
    for (size_t i = 0; i < 2 * takers.size(); ++i) {
      ASSERT_TRUE(Key(WXK_TAB, modifiers));
      stops.push_back(FocusedWindow());
    }
    for (wxWindow* stop : stops) {
      EXPECT_NE(std::find(takers.begin(), takers.end(), stop), takers.end())
          << "a Tab stop at "
          << (stop != nullptr ? wxString(stop->GetClassInfo()->GetClassName()).utf8_string()
                              : std::string("none"));
    }
    for (wxWindow* taker : takers) {
      EXPECT_EQ(std::count(stops.begin(), stops.end(), taker), 2);
    }
  }
}

TEST_F(KeyboardTest, TheFocusMarkFramesTheLabelOfTheFocusedPanelFromTheFirstKeyOn) {
  struct Case {
    const char* name;
    wxWindow* panel;
    wxRect label;  // where the panel draws its label
  };
  const layout_text::FittedText tabLabel = tab->FittedLabel();
  const layout_text::FittedText syncLabel = sync->FittedLabel();
  const Case cases[] = {
      {"tab", tab,
       wxRect(wxPoint(tab->m_labelPos.x - tabLabel.extent.x / 2, tab->m_labelPos.y),
              tabLabel.extent)},
      {"sync", sync, wxRect(sync->LabelAt(syncLabel), syncLabel.extent)},
      {"button", button,
       wxRect(button->m_labelPos, layout_text::TextExtent(button->m_label, button->m_font))},
  };
  const char* theme = std::getenv("GTK_THEME");
  const std::string variant = theme != nullptr ? "dark" : "light";
  // Focused, but no key typed yet: as GTK's own controls, no mark. (Where a
  // window manager has just handed the window the keyboard, a key event may
  // still reach GTK after TakeKeyboard; GTK's state is put back for each.)
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Focus(*c.panel);
    gtk_window_set_focus_visible(GTK_WINDOW(owner->GetHandle()), FALSE);
    EXPECT_EQ(ReadFocusMark(*c.panel, c.label).Total(), 0);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Focus(*c.panel);
    ASSERT_TRUE(Key(WXK_SHIFT));  // a key, and the focus stays
    const test_support::FocusMarkDots dots = ReadFocusMark(*c.panel, c.label);
    EXPECT_TRUE(MarksAllRound(dots, c.label)) << dots;
    test_support::SaveScreenshot(*owner, "focus_mark_" + variant + "_" + c.name);
    ASSERT_TRUE(Key(WXK_TAB));
    ASSERT_NE(FocusedWindow(), c.panel);
    EXPECT_EQ(ReadFocusMark(*c.panel, c.label).Total(), 0) << "a mark left behind";
  }
}

}  // namespace
