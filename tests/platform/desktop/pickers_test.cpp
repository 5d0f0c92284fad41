/*
 * Tests the date and time pickers inside a shown frame. The fixture binds one recorder on the
 * frame, so each wxEVT_DATE_CHANGED or wxEVT_TIME_CHANGED that climbs up from either picker lands
 * in m_seen. The tests feed mouse, key and spin events straight to the widgets through
 * ProcessWindowEvent, or send real keys through test_support for the Tab checks. After each step
 * they pump the event loop and then read m_seen, the shown text and the picker's value. Between
 * them they check FormatPickerDate's text, the calendar popup's pick and cancel, and focus order.
 */
#include "platform/desktop/pickers.h"

#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dateevt.h>
#include <wx/frame.h>
#include <wx/calctrl.h>
#include <wx/generic/calctrlg.h>
#include <wx/panel.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include "tests/support/gui_test_support.h"
#include "tests/support/real_keys.h"

using namespace std::chrono_literals;
using test_support::Pump;
using test_support::PumpUntil;

namespace {

// Both pickers are given this one id, so a recorded event is told apart by its type and not by its
// id.
constexpr int ID_DATE_PICKER = 1002;

// One event as it reached the frame. The date is copied out of the event at that moment, so later
// changes to the picker can't alter it.
struct Seen {
  wxEventType type;
  int id;
  wxDateTime date;
};

// A frame holding both pickers the way the date/time page does, recording the
// date and time events that reach it.
class PickersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_frame = new wxFrame(nullptr, wxID_ANY, "Pickers", wxDefaultPosition, wxSize(420, 140));
    m_panel = new wxPanel(m_frame);
    m_panel->SetBackgroundColour(*wxWHITE);
    // 5 Mar 2021 is the start value that the first tests expect to see shown as "05 Mar, 2021".
    m_date = new DatePicker(m_panel, ID_DATE_PICKER, wxDateTime(5, wxDateTime::Mar, 2021),
                            wxPoint(20, 40));
    // Sharing the date picker's id lets the time test check that its event comes out under that
    // same id. 9:07:03 is expected to show as "09:07:03".
    m_time = new TimePicker(m_panel, ID_DATE_PICKER,
                            wxDateTime(5, wxDateTime::Mar, 2021, 9, 7, 3), wxPoint(240, 40));
    // wxDateEvent derives from wxCommandEvent, so it propagates from the pickers through the panel
    // to the frame, where this lambda catches it.
    const auto record = [this](wxDateEvent& e) {
      m_seen.push_back({e.GetEventType(), e.GetId(), e.GetDate()});
    };
    m_frame->Bind(wxEVT_DATE_CHANGED, record);
    m_frame->Bind(wxEVT_TIME_CHANGED, record);
    m_frame->Show();
    // Gives the frame time to be mapped and laid out, so that calendar hit tests and sizes are
    // real.
    Pump(100ms);
  }
  void TearDown() override {
    // Destroy only queues the deletion; the Pump lets it run before the next test builds a new
    // frame.
    m_frame->Destroy();
    Pump();
  }

  // Returns the first wxTextCtrl among the window's direct children, or nullptr if there is none.
  static wxTextCtrl* TextOf(wxWindow* window) {
    for (wxWindow* child : window->GetChildren())
      if (auto* text = dynamic_cast<wxTextCtrl*>(child)) return text;
    return nullptr;
  }

  // A point on the calendar where `day` is drawn, found through the
  // calendar's own hit test.
  static bool FindDay(wxGenericCalendarCtrl& calendar, const wxDateTime& day, wxPoint& at) {
    // Scans the client area in steps of 7 px across and 5 px down, and returns the first point
    // whose HitTest lands on a day cell equal to `day`. It returns false if that day is not drawn,
    // for example because it falls in another month.
    const wxSize size = calendar.GetClientSize();
    for (int y = 0; y < size.y; y += 5)
      for (int x = 0; x < size.x; x += 7) {
        wxDateTime hit;
        if (calendar.HitTest(wxPoint(x, y), &hit) == wxCAL_HITTEST_DAY && hit == day) {
          at = wxPoint(x, y);
          return true;
        }
      }
    return false;
  }

  // The event goes straight to the window's handlers, without the windowing system. The position
  // is in the window's client coordinates.
  static void Press(wxWindow& window, wxEventType type, const wxPoint& at) {
    wxMouseEvent event(type);
    event.SetPosition(at);
    event.SetEventObject(&window);
    window.ProcessWindowEvent(event);
  }

  // Only m_keyCode is set, so the handlers see the key with no modifiers.
  static void Key(wxWindow& window, int code) {
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = code;
    event.SetEventObject(&window);
    window.ProcessWindowEvent(event);
  }

  wxFrame* m_frame = nullptr;
  wxPanel* m_panel = nullptr;
  DatePicker* m_date = nullptr;
  TimePicker* m_time = nullptr;
  std::vector<Seen> m_seen;
};

TEST_F(PickersTest, TheDatePickerShowsItsDayAndSendsNothingWhenSetInCode) {
  EXPECT_EQ(m_date->GetName(), "datectrl");
  EXPECT_EQ(m_date->GetId(), ID_DATE_PICKER);
  // The qualified call reads the text that the combo base shows, not a value converted by
  // DatePicker.
  EXPECT_EQ(m_date->wxComboCtrl::GetValue(), "05 Mar, 2021");
  EXPECT_EQ(m_date->GetDate(), wxDateTime(5, wxDateTime::Mar, 2021));

  // The 13:30 time part is dropped: GetDate below compares equal to midnight of that day.
  m_date->SetDate(wxDateTime(17, wxDateTime::Nov, 2019, 13, 30));
  EXPECT_EQ(m_date->wxComboCtrl::GetValue(), "17 Nov, 2019");
  EXPECT_EQ(m_date->GetDate(), wxDateTime(17, wxDateTime::Nov, 2019));  // the day only
  // wxDefaultDateTime is the invalid date, so the shown day stays as it was.
  m_date->SetDate(wxDefaultDateTime);  // ignored
  EXPECT_EQ(m_date->GetDate(), wxDateTime(17, wxDateTime::Nov, 2019));
  // Pumping first means any queued event would already be in m_seen when this check runs.
  Pump();
  EXPECT_TRUE(m_seen.empty());

  // Made without a date, it shows today.
  DatePicker today(m_panel, ID_DATE_PICKER);
  // A picker built without a date starts on wxDateTime::Today(), at midnight.
  EXPECT_EQ(today.GetDate(), wxDateTime::Today());
}

TEST_F(PickersTest, AClickOnADayOfTheCalendarPicksItUnderThePickersId) {
  m_date->ShowPopup();
  // The popup may appear only after the event loop runs, so the test waits for it rather than
  // checking at once.
  ASSERT_TRUE(PumpUntil([&] { return m_date->IsPopupShown(); }));
  wxGenericCalendarCtrl* calendar = m_date->Calendar();
  ASSERT_NE(calendar, nullptr);
  // The calendar opens on the picker's own date.
  EXPECT_EQ(calendar->GetDate(), wxDateTime(5, wxDateTime::Mar, 2021));
  Pump(100ms);
  test_support::SaveScreenshot(*m_frame, "date_picker_open");

  wxPoint at;
  // 18 Mar is in the month on show, so FindDay can find a cell for it.
  ASSERT_TRUE(FindDay(*calendar, wxDateTime(18, wxDateTime::Mar, 2021), at));
  // A left-button press alone is enough to pick, with no release. The popup closes and one event
  // carries the day.
  Press(*calendar, wxEVT_LEFT_DOWN, at);
  Pump();
  EXPECT_FALSE(m_date->IsPopupShown());
  ASSERT_EQ(m_seen.size(), 1u);
  EXPECT_EQ(m_seen[0].type, wxEVT_DATE_CHANGED);
  EXPECT_EQ(m_seen[0].id, ID_DATE_PICKER);
  EXPECT_EQ(m_seen[0].date, wxDateTime(18, wxDateTime::Mar, 2021));
  EXPECT_EQ(m_date->GetDate(), wxDateTime(18, wxDateTime::Mar, 2021));
  EXPECT_EQ(m_date->wxComboCtrl::GetValue(), "18 Mar, 2021");

  // Picking the day already shown changes nothing and says nothing.
  m_date->ShowPopup();
  ASSERT_TRUE(PumpUntil([&] { return m_date->IsPopupShown(); }));
  // The same calendar object serves the reopened popup, so the earlier pointer is still used.
  ASSERT_TRUE(FindDay(*calendar, wxDateTime(18, wxDateTime::Mar, 2021), at));
  Press(*calendar, wxEVT_LEFT_DOWN, at);
  Pump();
  // The count stays at 1: picking the value already held sends no second event.
  EXPECT_EQ(m_seen.size(), 1u);
}

TEST_F(PickersTest, TheCalendarsKeysPickOrCancel) {
  m_date->ShowPopup();
  ASSERT_TRUE(PumpUntil([&] { return m_date->IsPopupShown(); }));
  wxGenericCalendarCtrl* calendar = m_date->Calendar();
  ASSERT_NE(calendar, nullptr);

  // Moving about the calendar (here: to another month) picks nothing yet.
  calendar->SetDate(wxDateTime(2, wxDateTime::Apr, 2021));
  // Escape closes the popup and leaves the picker's text at 05 Mar.
  Key(*calendar, WXK_ESCAPE);
  Pump();
  EXPECT_FALSE(m_date->IsPopupShown());
  EXPECT_TRUE(m_seen.empty());
  EXPECT_EQ(m_date->wxComboCtrl::GetValue(), "05 Mar, 2021");

  m_date->ShowPopup();
  ASSERT_TRUE(PumpUntil([&] { return m_date->IsPopupShown(); }));
  // Reopening puts the calendar back on the picker's value (5 Mar) and drops the abandoned 2 Apr.
  EXPECT_EQ(calendar->GetDate(), wxDateTime(5, wxDateTime::Mar, 2021));  // back on the value
  calendar->SetDate(wxDateTime(2, wxDateTime::Apr, 2021));
  // Return picks whatever day the calendar shows, here 2 Apr, and sends it as one date event.
  Key(*calendar, WXK_RETURN);
  Pump();
  EXPECT_FALSE(m_date->IsPopupShown());
  ASSERT_EQ(m_seen.size(), 1u);
  EXPECT_EQ(m_seen[0].id, ID_DATE_PICKER);
  EXPECT_EQ(m_seen[0].date, wxDateTime(2, wxDateTime::Apr, 2021));
  EXPECT_EQ(m_date->wxComboCtrl::GetValue(), "02 Apr, 2021");
}

TEST_F(PickersTest, TheTimePickerReportsAUsersChangeAsADateChange) {
  // The time picker carries the same window name as the date picker.
  EXPECT_EQ(m_time->GetName(), "datectrl");
  wxTextCtrl* text = TextOf(m_time);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetValue(), "09:07:03");

  // Setting the value in code changes the text to "23:59:58" and records nothing.
  m_time->SetValue(wxDateTime(1, wxDateTime::Jan, 2000, 23, 59, 58));
  Pump();
  EXPECT_TRUE(m_seen.empty());  // set in code: no event
  EXPECT_EQ(text->GetValue(), "23:59:58");

  // The spin button's "up" on the hour field, as a click on it does.
  wxSpinButton* spin = nullptr;
  // Keeps the last wxSpinButton found among the picker's children.
  for (wxWindow* child : m_time->GetChildren())
    if (auto* s = dynamic_cast<wxSpinButton*>(child)) spin = s;
  ASSERT_NE(spin, nullptr);
  // Putting the caret at position 0 places it in the hour field, so the spin acts on the hours.
  text->SetInsertionPoint(0);
  wxSpinEvent up(wxEVT_SPIN_UP, spin->GetId());
  up.SetEventObject(spin);
  // The synthetic wxEVT_SPIN_UP stands for a click on the button's upper half.
  spin->ProcessWindowEvent(up);
  Pump();

  ASSERT_EQ(m_seen.size(), 1u);  // no time-changed event goes past the picker
  EXPECT_EQ(m_seen[0].type, wxEVT_DATE_CHANGED);
  EXPECT_EQ(m_seen[0].id, ID_DATE_PICKER);
  int hour = -1, minute = -1, second = -1;
  ASSERT_TRUE(m_time->GetTime(&hour, &minute, &second));
  EXPECT_EQ(m_seen[0].date.GetHour(), hour);
  // The test checks only that the time moved away from 23:59:58, not which value it moved to.
  EXPECT_NE(hour * 3600 + minute * 60 + second, 23 * 3600 + 59 * 60 + 58);
  // The text is kept in step with GetTime, zero-padded to two digits per field.
  EXPECT_EQ(text->GetValue(), wxString::Format("%02d:%02d:%02d", hour, minute, second));
}

TEST_F(PickersTest, BothPickersLookRightEnabledAndDisabled) {
  // Wide enough for the day text beside the drop-down button.
  EXPECT_GE(m_date->GetSize().x,
            m_date->GetTextExtent("28 May, 2000").x + m_date->GetButtonSize().x);
  // SaveScreenshot is expected to give back a non-empty result for each capture.
  EXPECT_FALSE(test_support::SaveScreenshot(*m_frame, "pickers").empty());
  m_date->Disable();
  m_time->Disable();
  Pump(100ms);
  EXPECT_FALSE(test_support::SaveScreenshot(*m_frame, "pickers_disabled").empty());
}

// The expected text is a two-digit day, the month abbreviation, and a four-digit year. So year 900
// gives "0900", the time is ignored, and an invalid date gives "".
TEST(PickerDateText, ShowsDayMonthAbbreviationAndFullYear) {
  const struct {
    wxDateTime date;
    const char* text;
  } cases[] = {
      {wxDateTime(5, wxDateTime::Mar, 2021), "05 Mar, 2021"},
      {wxDateTime(31, wxDateTime::Dec, 1999, 23, 59, 59), "31 Dec, 1999"},
      {wxDateTime(1, wxDateTime::Jan, 2010), "01 Jan, 2010"},
      {wxDateTime(29, wxDateTime::Feb, 2024), "29 Feb, 2024"},
      {wxDateTime(9, wxDateTime::Sep, 900), "09 Sep, 0900"},
      {wxDefaultDateTime, ""},
  };
  // The expected text labels each failure so the failing case can be told apart.
  for (const auto& c : cases) EXPECT_EQ(FormatPickerDate(c.date), c.text) << c.text;
}

// Typed at as a user would (real keys): the date picker is a Tab stop, from
// the control before it and back from the time field, and takes the focus
// when given it, before its calendar was first opened and after it was
// opened with Alt+Down and a day was picked in it with the arrows and Return.
TEST_F(PickersTest, TheDatePickerStaysATabStopAfterItsCalendar) {
  using test_support::FocusedWindow;
  using test_support::Key;
  // The extra button gives a focusable control from which Tab is expected to land on the date
  // picker.
  auto* before = new wxButton(m_panel, wxID_ANY, "Before", wxPoint(20, 5));
  wxTextCtrl* timeField = TextOf(m_time);
  ASSERT_NE(timeField, nullptr);
  // The keyboard must be taken by this frame before any real key is sent, or the keys would go
  // elsewhere.
  ASSERT_TRUE(test_support::TakeKeyboard(*m_frame, wxPoint(400, 120)));  // the panel's blank end
  // Sets focus, then waits until the focused window really is that window before the next key is
  // sent.
  auto focus = [&](wxWindow& window) {
    window.SetFocus();
    return PumpUntil([&] { return FocusedWindow() == &window; });
  };
  // Checks the three ways the date picker must take focus: Tab, Shift+Tab and SetFocus.
  // SCOPED_TRACE tells which round failed.
  auto reachedByKeys = [&](const char* when) {
    SCOPED_TRACE(when);
    ASSERT_TRUE(focus(*before));
    ASSERT_TRUE(Key(WXK_TAB));
    EXPECT_EQ(FocusedWindow(), m_date) << "Tab from the control before it";
    ASSERT_TRUE(focus(*timeField));
    ASSERT_TRUE(Key(WXK_TAB, wxMOD_SHIFT));
    EXPECT_EQ(FocusedWindow(), m_date) << "Shift+Tab from the time field";
    ASSERT_TRUE(focus(*before));
    m_date->SetFocus();
    EXPECT_TRUE(PumpUntil([&] { return FocusedWindow() == m_date; })) << "SetFocus";
  };
  // The first round runs before the calendar has ever been opened.
  reachedByKeys("before its calendar was opened");

  ASSERT_TRUE(focus(*m_date));
  // Alt+Down opens the popup from the keyboard.
  ASSERT_TRUE(Key(WXK_DOWN, wxMOD_ALT));
  ASSERT_TRUE(PumpUntil([&] { return m_date->IsPopupShown(); }));
  // Right moves the calendar from 5 Mar to 6 Mar, and Return picks it.
  ASSERT_TRUE(Key(WXK_RIGHT));  // the next day
  ASSERT_TRUE(Key(WXK_RETURN));
  ASSERT_TRUE(PumpUntil([&] { return !m_date->IsPopupShown(); }));
  EXPECT_EQ(m_date->GetDate(), wxDateTime(6, wxDateTime::Mar, 2021));
  ASSERT_EQ(m_seen.size(), 1u);
  EXPECT_EQ(m_seen[0].type, wxEVT_DATE_CHANGED);
  // The same three checks must pass again once the popup has been opened and closed.
  reachedByKeys("after a day was picked in its calendar");
}

}  // namespace
