// The main window driven from the keyboard alone, with real keys (XTest):
// the Tab stops of the window are the controls that take input; a settings
// or profile page keeps the focused control wholly in view after every Tab
// and Shift+Tab, its focus sink is no Tab stop; the recorder's data read
// back into the page shown leave the focus where the user has it; and a
// user can select a page, change a row, sync, open the schedule editor and
// leave it with OK and with Escape, and change the language and save it,
// without the mouse.

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/hyperlink.h>
#include <wx/radiobut.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include "layout/page.h"
#include "layout/scrolled_panel.h"
#include "layout/status.h"
#include "layout/tab.h"
#include "pages/app_page_option.h"
#include "pages/app_page_settings.h"
#include "pages/app_page_time.h"
#include "pages/control_ids.h"
#include "schedule/scheduler_dialog.h"
#include "shared/settings_record.h"
#include "tests/app/app_fixture.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/real_keys.h"

namespace {

using app_test::MainWindowTest;
using test_support::FocusedWindow;
using test_support::Key;
using test_support::PumpUntil;
using test_support::ScopedModalAnswer;

std::string Describe(const wxWindow* window) {
  if (window == nullptr) return "nothing";
  const wxRect rect = window->GetScreenRect();
  return wxString::Format("%s \"%s\" at %d, %d, %d x %d", window->GetClassInfo()->GetClassName(),
                          window->GetLabel(), rect.x, rect.y, rect.width, rect.height)
      .utf8_string();
}

class KeyboardTest : public MainWindowTest {
 protected:
  // A TM-5073 (or the named model) connected, recording by its schedule; the
  // window shows its first page.
  void OpenConnected(int mode, const char* model = nullptr) {
    Open(mode);
    test_support::EmulatedDrive& drive = Plug();
    if (model != nullptr) drive.SetIdentity(model, "1.0");
    SettingsRecord settings = app_test::Tm5073Record();
    settings[SETTINGS_BYTE_START_MODE] = START_MODE_SCHEDULED;  // the "Edit..." link in use
    drive.SetPage(test_support::EmulatedDrive::kPageSettings,
                  std::vector<uint8_t>(settings.begin(), settings.end()));
    Arrive();
    // A click on the tab column's filler below the tabs: nothing happens.
    ASSERT_TRUE(test_support::TakeKeyboard(*m_frame, wxPoint(60, 560)));
  }

  // Waits until the window has moved the focus to what the shown page gives
  // it when it opens: its focus sink or its tab. The window moves it when it
  // is next drawn after the page was shown.
  bool PageFocused() {
    if (!test_support::Redraw(*m_frame)) return false;
    layout_Page* page = m_frame->Page(m_frame->CurrentPage());
    auto* settings = dynamic_cast<app_pageSettings*>(page);
    wxWindow* expected = settings != nullptr && page->m_state != PAGE_STATE_DISCONNECTED &&
                                 page->m_state != PAGE_STATE_NO_SD_CARD
                             ? settings->m_focusSink.get()
                             : page->m_tab;
    return PumpUntil([&] { return FocusedWindow() == expected; });
  }

  layout_ScolledPanel& Content() const {
    return *m_frame->Page(m_frame->CurrentPage())->m_content;
  }

  // The control of the page (a direct child of its content panel) that the
  // focused window is part of, or null when the focus is off the page.
  wxWindow* FocusedControl() const {
    wxWindow* focused = FocusedWindow();
    layout_ScolledPanel& content = Content();
    if (focused == nullptr || !content.IsDescendant(focused)) return nullptr;
    while (focused->GetParent() != &content) focused = focused->GetParent();
    return focused;
  }

  // The whole control within the part of the page that can be seen.
  void ExpectWhollyInView(const wxWindow& control, const std::string& when) {
    layout_ScolledPanel& content = Content();
    const wxRect view(content.ClientToScreen(wxPoint(0, 0)), content.GetClientSize());
    EXPECT_TRUE(view.Contains(control.GetScreenRect()))
        << when << ": " << Describe(&control) << " outside the view at " << view.x << ", "
        << view.y << ", " << view.width << " x " << view.height << " (scroll position "
        << content.m_yPos << ")";
  }

  // Tab (or Shift+Tab) from where the focus is through the page's controls
  // until the focus leaves the page; each one wholly in view when focused.
  // Returns the controls in the order they were focused.
  std::vector<wxWindow*> WalkThroughPage(int modifiers) {
    std::vector<wxWindow*> stops;
    auto* page = dynamic_cast<app_pageSettings*>(m_frame->Page(m_frame->CurrentPage()));
    for (int i = 0; i < 100; ++i) {
      if (!Key(WXK_TAB, modifiers)) break;
      wxWindow* control = FocusedControl();
      if (control == nullptr) return stops;
      const std::string when = std::string(modifiers == wxMOD_SHIFT ? "Shift+Tab " : "Tab ") +
                               std::to_string(i + 1);
      EXPECT_NE(control, page != nullptr ? page->m_focusSink.get() : nullptr)
          << when << ": the focus sink is a Tab stop";
      ExpectWhollyInView(*control, when);
      stops.push_back(control);
    }
    ADD_FAILURE() << "the focus never left the page";
    return stops;
  }

  // Tab until `target` holds the focus; false when it never does.
  bool TabTo(wxWindow* target, int modifiers = wxMOD_NONE) {
    for (int i = 0; i < 100 && FocusedWindow() != target; ++i) {
      if (!Key(WXK_TAB, modifiers)) return false;
    }
    return FocusedWindow() == target;
  }
};

// One round of Tab on the connected date/time page: the three tabs, the
// chosen time mode's radio button and the sync button, in the order a user
// works, and no panel that only shows; Shift+Tab the same backwards.
TEST_F(KeyboardTest, TheDateTimePagesTabStopsAreTheControlsThatTakeInput) {
  OpenConnected(SETTINGS_MODE_CUSTOM);
  ASSERT_TRUE(PageFocused());
  auto* time = dynamic_cast<app_pageTime*>(m_frame->Page(PAGE_ID_TIME));
  ASSERT_NE(time, nullptr);
  const std::vector<wxWindow*> round = {m_frame->Tab(TAB_SETTINGS), m_frame->Tab(TAB_OPTION),
                                        time->m_pcRadio, m_frame->SyncButton(),
                                        m_frame->Tab(TAB_TIME)};
  ASSERT_EQ(FocusedWindow(), m_frame->Tab(TAB_TIME));
  for (size_t i = 0; i < round.size(); ++i) {
    ASSERT_TRUE(Key(WXK_TAB));
    EXPECT_EQ(FocusedWindow(), round[i]) << "Tab " << i + 1 << ": " << Describe(FocusedWindow());
  }
  for (size_t i = round.size() - 1; i > 0; --i) {
    ASSERT_TRUE(Key(WXK_TAB, wxMOD_SHIFT));
    EXPECT_EQ(FocusedWindow(), round[i - 1])
        << "Shift+Tab " << round.size() - i << ": " << Describe(FocusedWindow());
  }
}

// The settings page opens with the focus on its sink, which no control
// shows; Tab from it goes to the page's first control, Shift+Tab to its
// last, and neither ever comes back to the sink.
TEST_F(KeyboardTest, TheFocusSinkIsNoTabStop) {
  OpenConnected(SETTINGS_MODE_CUSTOM);
  ClickTab(TAB_SETTINGS);
  ASSERT_TRUE(PageFocused());
  const std::vector<wxWindow*> forward = WalkThroughPage(wxMOD_NONE);
  ASSERT_FALSE(forward.empty());
  EXPECT_EQ(FocusedWindow(), m_frame->SyncButton()) << "after the page's last control";

  auto* page = dynamic_cast<app_pageSettings*>(m_frame->Page(m_frame->CurrentPage()));
  ASSERT_NE(page, nullptr);
  page->SetFocus();
  ASSERT_TRUE(PageFocused());
  ASSERT_TRUE(Key(WXK_TAB, wxMOD_SHIFT));
  EXPECT_EQ(FocusedControl(), forward.back()) << Describe(FocusedWindow());
  ExpectWhollyInView(*forward.back(), "Shift+Tab from the sink");
}

// A sync by keys on a settings, a profile and the date/time page: the
// recorder's answer is read back into the page shown, which leaves the focus
// on the sync button and the page where it was scrolled to. Only a page
// that can no longer hold it (a recorder unplugged) hands it on, to its tab.
struct ReRead {
  const char* name;
  int mode;
  int tab;
  int intoPage;  // Tabs into the page to the row changed; 0: none changed
  int change;    // the key that changes it
  const char* saved;
};

void PrintTo(const ReRead& c, std::ostream* out) { *out << c.name; }

class ReReadFocusTest : public KeyboardTest, public testing::WithParamInterface<ReRead> {};

TEST_P(ReReadFocusTest, AReReadLeavesTheFocusWhereTheUserHasIt) {
  const ReRead& c = GetParam();
  OpenConnected(c.mode);
  ASSERT_TRUE(PageFocused());
  if (c.tab != TAB_TIME) {
    ASSERT_TRUE(TabTo(m_frame->Tab(c.tab)));
    ASSERT_TRUE(Key(WXK_SPACE));
    ASSERT_TRUE(PageFocused());
  }
  for (int i = 0; i < c.intoPage; ++i) ASSERT_TRUE(Key(WXK_TAB));
  if (c.intoPage > 0) {
    ASSERT_NE(FocusedControl(), nullptr) << Describe(FocusedWindow());
    ASSERT_TRUE(Key(c.change));
    ASSERT_EQ(StatusState(), PAGE_STATE_CHANGED);
  }
  ASSERT_TRUE(TabTo(m_frame->SyncButton()));
  const int scrolled = Content().m_yPos;
  const int handled = m_frame->HandledNotifications();
  ASSERT_TRUE(Key(WXK_RETURN));
  ASSERT_TRUE(PumpUntil([&] { return m_frame->HandledNotifications() > handled; }));
  EXPECT_EQ(StatusText(), c.saved);
  // The window is drawn anew after the page was shown again; that drawing
  // is where a page that opens takes the focus.
  ASSERT_TRUE(test_support::Redraw(*m_frame));
  EXPECT_EQ(FocusedWindow(), m_frame->SyncButton()) << Describe(FocusedWindow());
  EXPECT_EQ(Content().m_yPos, scrolled);

  // Unplugged with the focus on the page: its content takes no input now.
  if (c.intoPage == 0) return;
  ASSERT_TRUE(Key(WXK_TAB, wxMOD_SHIFT));  // the page's last control
  ASSERT_NE(FocusedControl(), nullptr) << Describe(FocusedWindow());
  Unplug();
  ASSERT_TRUE(PageFocused());
  EXPECT_EQ(FocusedWindow(), m_frame->Tab(c.tab));
}

const ReRead kReReads[] = {
    {"SettingsPage", SETTINGS_MODE_CUSTOM, TAB_SETTINGS, 6, WXK_LEFT, "Settings Saved"},
    {"ProfilePage", SETTINGS_MODE_EXPRESS, TAB_SETTINGS, 1, WXK_DOWN, "Settings Saved"},
    {"DateTimePage", SETTINGS_MODE_CUSTOM, TAB_TIME, 0, 0, "Date Time Updated"},
};
INSTANTIATE_TEST_SUITE_P(SyncByKeys, ReReadFocusTest, testing::ValuesIn(kReReads),
                         [](const testing::TestParamInfo<ReRead>& info) {
                           return std::string(info.param.name);
                         });

// Every page of one model of each schedule kind, in both modes: after each
// Tab and each Shift+Tab through the page the focused control stands wholly
// in the part of the page that can be seen.
struct ModelPages {
  const char* name;
  const char* model;  // the recorder's model name, or null: page shown directly
  int mode;
  int page;
};

void PrintTo(const ModelPages& pages, std::ostream* out) { *out << pages.name; }

class FocusInViewTest : public KeyboardTest, public testing::WithParamInterface<ModelPages> {};

TEST_P(FocusInViewTest, TheFocusedControlIsWhollyInViewAfterEveryTabAndShiftTab) {
  const ModelPages& c = GetParam();
  OpenConnected(c.mode, c.model);
  if (c.model != nullptr) {
    ClickTab(TAB_SETTINGS);
  } else {
    // No model of the table leads to it: shown as the readability test does.
    m_frame->Tab(TAB_SETTINGS)->m_pageId = c.page;
    m_frame->ShowPage(static_cast<PageId>(c.page));
    m_frame->Page(c.page)->SetState(PAGE_STATE_CONNECTED);
    m_frame->Page(c.page)->Show();
    m_frame->Page(c.page)->SetFocus();
  }
  ASSERT_EQ(m_frame->CurrentPage(), c.page);
  ASSERT_TRUE(PageFocused());
  ASSERT_GT(Content().MaxPosition(), 0) << "a page that scrolls";
  const std::vector<wxWindow*> forward = WalkThroughPage(wxMOD_NONE);
  ASSERT_GE(forward.size(), 2u);
  EXPECT_EQ(FocusedWindow(), m_frame->SyncButton());
  EXPECT_EQ(Content().m_yPos, Content().MaxPosition()) << "the page's end is reached";
  const std::vector<wxWindow*> backward = WalkThroughPage(wxMOD_SHIFT);
  EXPECT_EQ(FocusedWindow(), m_frame->Tab(TAB_OPTION));
  EXPECT_EQ(std::vector<wxWindow*>(forward.rbegin(), forward.rend()), backward);
  EXPECT_EQ(Content().m_yPos, 0) << "back at the page's top";
}

const ModelPages kModelPages[] = {
    {"KindI_Custom", "TM-5073", SETTINGS_MODE_CUSTOM, PAGE_ID_SETTINGS_TM5073},
    {"KindI_Express", "TM-5073", SETTINGS_MODE_EXPRESS, PAGE_ID_PROFILES_TM5073},
    {"KindII_Custom", "TM-5190", SETTINGS_MODE_CUSTOM, PAGE_ID_SETTINGS_TM5190},
    {"KindII_Express", "TM-5190", SETTINGS_MODE_EXPRESS, PAGE_ID_PROFILES_TM5190},
    {"KindIII_Custom", nullptr, SETTINGS_MODE_CUSTOM, PAGE_ID_SETTINGS_QVT42},
    {"KindIII_Express", nullptr, SETTINGS_MODE_EXPRESS, PAGE_ID_PROFILES_QVT42},
};
INSTANTIATE_TEST_SUITE_P(OneModelOfEachScheduleKind, FocusInViewTest,
                         testing::ValuesIn(kModelPages),
                         [](const testing::TestParamInfo<ModelPages>& info) {
                           return std::string(info.param.name);
                         });

// From the start, with the keyboard only: the "Settings" tab, a row changed
// and seen, the sync; the schedule editor opened from its link and left with
// OK, then with Escape; the "Option" tab, another language, saved.
TEST_F(KeyboardTest, AKeyboardOnlyWalk) {
  OpenConnected(SETTINGS_MODE_CUSTOM);
  ASSERT_TRUE(PageFocused());
  ASSERT_EQ(FocusedWindow(), m_frame->Tab(TAB_TIME));

  // Select a page.
  ASSERT_TRUE(Key(WXK_TAB));
  ASSERT_EQ(FocusedWindow(), m_frame->Tab(TAB_SETTINGS)) << Describe(FocusedWindow());
  ASSERT_TRUE(Key(WXK_SPACE));
  ASSERT_TRUE(PumpUntil([&] { return m_frame->CurrentPage() == PAGE_ID_SETTINGS_TM5073; }));
  ASSERT_TRUE(PageFocused());
  EXPECT_EQ(StatusText(), "DVR Connected");

  // Change a row, and see it: the first row's choice before the recorder's.
  ASSERT_TRUE(Key(WXK_TAB));
  auto* first = dynamic_cast<wxRadioButton*>(FocusedWindow());
  ASSERT_NE(first, nullptr) << Describe(FocusedWindow());
  ASSERT_TRUE(Key(WXK_LEFT));
  auto* chosen = dynamic_cast<wxRadioButton*>(FocusedWindow());
  ASSERT_NE(chosen, nullptr);
  EXPECT_NE(chosen, first);
  EXPECT_TRUE(chosen->GetValue());
  ExpectWhollyInView(*chosen, "the changed row");
  EXPECT_EQ(StatusText(), "Settings Not Sync");

  // Sync.
  ASSERT_TRUE(TabTo(m_frame->SyncButton()));
  const int handled = m_frame->HandledNotifications();
  ASSERT_TRUE(Key(WXK_RETURN));
  ASSERT_TRUE(PumpUntil([&] { return m_frame->HandledNotifications() > handled; }));
  EXPECT_EQ(StatusText(), "Settings Saved");

  // The schedule editor: opened from its link, left with OK, then with Escape.
  wxWindow* link = wxWindow::FindWindowById(ID_SCHEDULE_LINK, &Content());
  ASSERT_NE(link, nullptr);
  ASSERT_TRUE(link->IsEnabled());
  ASSERT_TRUE(TabTo(link, wxMOD_SHIFT));
  ExpectWhollyInView(*link, "the schedule link");
  for (const int key : {WXK_RETURN, WXK_ESCAPE}) {
    SCOPED_TRACE(key == WXK_RETURN ? "OK by Return" : "Escape");
    const int stateBefore = StatusState();
    bool ran = false;
    wxWeakRef<wxDialog> editorShown;
    ScopedModalAnswer answer([&](wxDialog& dialog, const test_support::ShownDialog&) {
      editorShown = &dialog;
      wxTheApp->CallAfter([&, key] {
        // The editor gives the focus to its first button, OK. A window
        // manager gives the editor the keyboard; without one the test does,
        // with a click on a blank strip of its bar.
        auto* editor = dynamic_cast<SchedulerDialog*>(&dialog);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(test_support::TakeKeyboard(*editor, wxPoint(5, 5)));
        ASSERT_TRUE(PumpUntil([&] {
          wxWindow* focused = FocusedWindow();
          return focused != nullptr && focused != editor && wxGetTopLevelParent(focused) == editor;
        }));
        ran = Key(key);
      });
      return static_cast<int>(wxID_NONE);
    });
    ASSERT_TRUE(Key(WXK_RETURN));  // on the link: runs the editor until a key ends it
    EXPECT_TRUE(ran);
    ASSERT_EQ(answer.shown().size(), 1u);
    EXPECT_EQ(answer.shown()[0].title, "Schedule Settings");
    // OK marks the page changed; Escape, as Cancel, leaves it as it was.
    EXPECT_EQ(StatusState(), key == WXK_RETURN ? PAGE_STATE_CHANGED : stateBefore);
    EXPECT_TRUE(PumpUntil([&] { return !editorShown; })) << "the editor destroyed";
    EXPECT_TRUE(PumpUntil([&] { return FocusedWindow() == link; })) << "the focus back on the link";
  }

  // Change the language and save it.
  ASSERT_TRUE(TabTo(m_frame->Tab(TAB_OPTION)));
  ASSERT_TRUE(Key(WXK_SPACE));
  ASSERT_TRUE(PumpUntil([&] { return m_frame->CurrentPage() == PAGE_ID_OPTION; }));
  ASSERT_TRUE(PageFocused());
  auto* option = dynamic_cast<app_pageOption*>(m_frame->Page(PAGE_ID_OPTION));
  ASSERT_NE(option, nullptr);
  ASSERT_TRUE(Key(WXK_TAB));
  ASSERT_EQ(FocusedWindow(), option->m_languageCombo) << Describe(FocusedWindow());
  const int language = option->m_languageCombo->GetSelection();
  ASSERT_TRUE(Key(WXK_DOWN));
  ASSERT_TRUE(PumpUntil([&] { return option->m_languageCombo->GetSelection() == language + 1; }));
  EXPECT_EQ(StatusText(), "Option Not Saved");
  ASSERT_TRUE(TabTo(m_frame->SyncButton()));
  ScopedModalAnswer restart(wxID_OK);
  ASSERT_TRUE(Key(WXK_RETURN));
  EXPECT_EQ(StatusText(), "Option Saved");
  ASSERT_EQ(restart.shown().size(), 1u);
  EXPECT_EQ(restart.shown()[0].title, "Information");
  EXPECT_NE(app_test::ReadTextFile(m_configHome.StoreFile()).find("CurrentLanguage"),
            std::string::npos);
}

}  // namespace
