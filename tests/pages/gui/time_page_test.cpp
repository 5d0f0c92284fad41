// The date/time page: the PC's clock texts in the running time zone, the
// recorder's clock with its offset and daylight flag, the state kept per time
// mode, and the clock set on the emulated recorder from the PC's time or a
// picked date and time.

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include <gtk/gtk.h>
#include <wx/dateevt.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include "layout/scrolled_panel.h"
#include "pages/app_page_time.h"
#include "pages/control_ids.h"
#include "pages/time_clock.h"
#include "platform/desktop/pickers.h"
#include "tests/pages/gui/time_option_fixture.h"
#include "tests/support/gui_test_support.h"

namespace timeopt_test {
namespace {

class TimePageTest : public TimeOptionFixture {
 protected:
  // ShowNewPage deletes any page shown before, so a reference returned by an earlier Make dangles
  // once Make is called again; time() reads whatever page is shown now.
  app_pageTime& Make() { return *static_cast<app_pageTime*>(ShowNewPage(PAGE_ID_TIME)); }
  app_pageTime& time() { return *static_cast<app_pageTime*>(shown); }

  // The user spinning the time picker to another time.
  void SpinTime(int hour, int minute, int second) {
    // SetTime only changes the picker's value; the wxEVT_TIME_CHANGED sent through the picker's
    // own handlers below is what lets the page and the frame's routing see the change as a user's.
    TimePicker& picker = *time().m_timePicker;
    picker.SetTime(hour, minute, second);
    // The event carries the value the picker holds after SetTime.
    wxDateEvent changed(&picker, picker.GetValue(), wxEVT_TIME_CHANGED);
    picker.ProcessWindowEvent(changed);
  }
  // Picks date and time in custom mode, as the user does.
  void PickCustom(int year, int month, int day, int hour, int minute, int second) {
    // Custom mode is chosen first so the pickers are enabled and the pick counts for the custom
    // mode, not the PC one.
    Choose(time().m_customRadio);
    // wxDateTime months count from 0, hence month - 1: a month of 6 becomes wxDateTime::Jun.
    time().m_datePicker->PickDate(
        wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day),
                   static_cast<wxDateTime::Month>(month - 1), year));
    SpinTime(hour, minute, second);
  }
};

TEST_F(TimePageTest, PcClockTextsFollowTheTimeZoneAndAdvanceWhileThePickersStay) {
  struct Case {
    const char* zone;
    int64_t now;
    const char* date;
    const char* time;
  };
  // Summer CET is UTC+2, so 10:20:30 UTC shows 12:20:30; winter is UTC+1, 11:20:30; 23:30:05 UTC
  // on 31 Dec plus one hour rolls into 01 Jan 2022; EST is UTC-5 before March's second Sunday, so
  // 03:00 UTC on 1 Mar shows 22:00 on 28 Feb.
  const Case cases[] = {
      {"UTC0", Utc(2021, 7, 15, 10, 20, 30), "15 Jul, 2021", "10:20:30"},
      {kCentralEurope, Utc(2021, 7, 15, 10, 20, 30), "15 Jul, 2021", "12:20:30"},  // summer
      {kCentralEurope, Utc(2021, 1, 15, 10, 20, 30), "15 Jan, 2021", "11:20:30"},  // winter
      {kCentralEurope, Utc(2021, 12, 31, 23, 30, 5), "01 Jan, 2022", "00:30:05"},
      {"EST5EDT,M3.2.0,M11.1.0", Utc(2021, 3, 1, 3, 0, 0), "28 Feb, 2021", "22:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.date);
    // Zone and "now" are set before Make so the new page reads both when it fills its texts and
    // pickers.
    SetTimeZone(c.zone);
    SetNow(c.now);
    app_pageTime& page = Make();
    EXPECT_EQ(page.m_pcDateText->GetLabel(), c.date);
    EXPECT_EQ(page.m_pcTimeText->GetLabel(), c.time);
    EXPECT_EQ(FormatPickerDate(page.m_datePicker->GetDate()), c.date);
    EXPECT_EQ(page.m_timePicker->GetValue().Format("%H:%M:%S"), c.time);

    // One day and 61 seconds later both labels must differ: 15 Jul 10:20:30 becomes 16 Jul
    // 10:21:31.
    SetNow(c.now + 3600 * 24 + 61);
    // ShowPcTime is the clock tick: it rereads "now" into the PC texts only.
    page.ShowPcTime();
    EXPECT_NE(page.m_pcDateText->GetLabel(), c.date);
    EXPECT_NE(page.m_pcTimeText->GetLabel(), c.time);
    // The pickers keep the time they were given when the page was made.
    EXPECT_EQ(FormatPickerDate(page.m_datePicker->GetDate()), c.date);
    EXPECT_EQ(page.m_timePicker->GetValue().Format("%H:%M:%S"), c.time);
  }
}

// Each tick gives the clock's texts new labels of the same size: the page
// lays them out again, never the whole window, whose every layout asks the X
// server where it is and what the work area is, synchronously.
TEST_F(TimePageTest, ClockTickLaysOutThePageNotTheWindow) {
  SetNow(Utc(2021, 7, 15, 10, 20, 30));
  app_pageTime& page = Make();
  // The label must be on screen before its GTK size signals mean anything; the extra Pump flushes
  // the first show's layouts so only the tick's are counted.
  ASSERT_TRUE(test_support::PumpUntil([&] { return page.m_pcTimeText->IsShownOnScreen(); }));
  test_support::Pump();
  // The unary + turns the captureless lambdas into plain function pointers that G_CALLBACK can
  // cast; the counter pointer arrives as the last argument of each signal.
  const auto count = +[](GtkWidget*, gpointer, gpointer counter) { ++*static_cast<int*>(counter); };
  const auto countWindow = +[](GtkContainer*, gpointer counter) { ++*static_cast<int*>(counter); };
  int windowLayouts = 0;
  int labelLayouts = 0;
  // check-resize on the frame counts window layouts, size-allocate on the label counts label
  // layouts.
  const gulong windowHandler = g_signal_connect(frame->GetHandle(), "check-resize",
                                                G_CALLBACK(countWindow), &windowLayouts);
  const gulong labelHandler = g_signal_connect(page.m_pcTimeText->GetHandle(), "size-allocate",
                                               G_CALLBACK(count), &labelLayouts);
  const wxSize before = page.m_pcTimeText->GetSize();
  SetNow(Utc(2021, 7, 15, 10, 20, 31));
  page.ShowPcTime();
  // Once the label has been laid out at least once, any window layout would already have been
  // counted.
  EXPECT_TRUE(test_support::PumpUntil([&] { return labelLayouts > 0; }));
  EXPECT_EQ(windowLayouts, 0);
  EXPECT_TRUE(page.m_pcTimeText->GetLabel().EndsWith(":20:31"));
  EXPECT_EQ(page.m_pcTimeText->GetSize(), before);
  // Both handlers point at this function's locals, so they are disconnected before those go out of
  // scope.
  g_signal_handler_disconnect(frame->GetHandle(), windowHandler);
  g_signal_handler_disconnect(page.m_pcTimeText->GetHandle(), labelHandler);
}

TEST_F(TimePageTest, RecorderClockShowsWithItsOffsetAndDaylightFlag) {
  // The recorder's breakdown is its own: the PC's zone must not leak in.
  SetTimeZone("EST5EDT,M3.2.0,M11.1.0");
  struct Case {
    int year, month, day, hour, minute;  // the recorder's wall clock, clock + offset
    int32_t offset;
    int32_t dst;
    const char* date;
    const char* time;
  };
  // First three: 12:00 wall with the flag set in July shows 13:00, with the flag clear 12:00, and
  // in January the flag adds nothing; the October rows show the period ending at 02:00 wall on the
  // last Sunday.
  const Case cases[] = {
      {2021, 7, 15, 12, 0, 3600, 1, "15 Jul, 2021", "13:00:00"},
      {2021, 7, 15, 12, 0, -18000, 0, "15 Jul, 2021", "12:00:00"},
      {2021, 1, 15, 12, 0, 0, 1, "15 Jan, 2021", "12:00:00"},
      // 31 October 2021 is the month's last Sunday.
      {2021, 10, 31, 1, 30, 0, 1, "31 Oct, 2021", "02:30:00"},
      {2021, 10, 31, 2, 0, 0, 1, "31 Oct, 2021", "02:00:00"},
      {2021, 10, 24, 12, 0, 0, 1, "24 Oct, 2021", "13:00:00"},
      // From 1987 the period starts on April's first Sunday (1 April 1990).
      {1990, 4, 1, 1, 59, 0, 1, "01 Apr, 1990", "01:59:00"},
      {1990, 4, 1, 2, 0, 0, 1, "01 Apr, 1990", "03:00:00"},
      {1990, 4, 8, 1, 0, 0, 1, "08 Apr, 1990", "02:00:00"},
      // Up to 1986 on its last Sunday (28 April 1985).
      {1985, 4, 28, 1, 0, 0, 1, "28 Apr, 1985", "01:00:00"},
      {1985, 4, 28, 2, 0, 0, 1, "28 Apr, 1985", "03:00:00"},
      {1985, 4, 27, 12, 0, 0, 1, "27 Apr, 1985", "12:00:00"},
      // The last year of the old rule and the first of the new one.
      {1986, 4, 6, 12, 0, 0, 1, "06 Apr, 1986", "12:00:00"},
      {1986, 4, 27, 2, 0, 0, 1, "27 Apr, 1986", "03:00:00"},
      {1987, 4, 5, 2, 0, 0, 1, "05 Apr, 1987", "03:00:00"},
      // The added hour crosses into the next month.
      {2001, 4, 30, 23, 30, 0, 1, "01 May, 2001", "00:30:00"},
      {2001, 6, 30, 23, 0, 7200, 1, "01 Jul, 2001", "00:00:00"},
      {1971, 1, 1, 0, 0, 0, 0, "01 Jan, 1971", "00:00:00"},
  };
  app_pageTime& page = Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " " + c.time);
    // The case gives the recorder's wall time; passing wall - offset as the clock means the page,
    // adding the offset back, lands on it: 12:00 with offset 3600 is a clock of 11:00 UTC.
    const int64_t wall = Utc(c.year, c.month, c.day, c.hour, c.minute);
    page.ShowDeviceTime(wall - c.offset, c.offset, c.dst);
    EXPECT_EQ(page.m_dvrDateText->GetLabel(), c.date);
    EXPECT_EQ(page.m_dvrTimeText->GetLabel(), c.time);
  }
}

TEST_F(TimePageTest, RecorderClockOf1970OrEarlierChangesNothing) {
  app_pageTime& page = Make();
  struct Case {
    int64_t clock;
    int32_t offset;
  };
  const Case nothing[] = {{0, 0}, {0, -3600}, {100, -200}, {Utc(1970, 12, 31, 23, 59, 59), 0},
                          {Utc(1971, 1, 1) + 10, -20}};
  for (const Case& c : nothing) {
    // Each case's clock + offset is at most 31 Dec 1970 23:59:59, e.g. Utc(1971,1,1)+10 with -20
    // is ten seconds before 1971; before any valid time the labels stay dashed.
    page.ShowDeviceTime(c.clock, c.offset, 1);
    EXPECT_EQ(page.m_dvrDateText->GetLabel(), "-- ---, ----");
    EXPECT_EQ(page.m_dvrTimeText->GetLabel(), "--:--:--");
  }
  // After a valid time is shown, each rejected clock leaves its labels untouched rather than
  // dashing them.
  page.ShowDeviceTime(Utc(2020, 2, 3, 4, 5, 6), 0, 0);
  for (const Case& c : nothing) {
    page.ShowDeviceTime(c.clock, c.offset, 0);
    EXPECT_EQ(page.m_dvrDateText->GetLabel(), "03 Feb, 2020");
    EXPECT_EQ(page.m_dvrTimeText->GetLabel(), "04:05:06");
  }
}

TEST(TimeFormatCheck, TranslatedFormatsAreUsedOnlyWithTheSameConversions) {
  struct Case {
    const char* english;
    const char* translated;
    bool same;
  };
  // Flags, width and literal text may differ; the count and type of conversions may not: a length
  // modifier, an escaped %%, a positional or * argument, a missing or extra conversion, or an
  // unfinished one is rejected.
  const Case cases[] = {
      {"%02u ", "%02u ", true},
      {"%02u ", "%2u. ", true},
      {", %04u", " %u", true},
      {"%02u ", "100%% %02u", true},
      {"%02u:%02u:%02u", "%02u.%02u.%02u", true},
      {"%02u ", "%s", false},
      {"%02u ", "%02lu ", false},
      {"%02u ", "%%02u", false},
      {"%02u ", "%1$02u", false},
      {"%02u ", "%*u", false},
      {"%02u:%02u:%02u", "%02u:%02u", false},
      {"%02u:%02u:%02u", "%02u:%02u:%02u:%02u", false},
      {", %04u", ", %04", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameFormatConversions(c.english, c.translated), c.same)
        << c.english << " / " << c.translated;
  }
}

TEST_F(TimePageTest, EachTimeModeShowsItsOwnState) {
  app_pageTime& page = Make();
  // SetState then Show: only a shown connected page enables its content.
  page.SetState(PAGE_STATE_CONNECTED);
  page.Show();
  ASSERT_TRUE(page.m_content->IsThisEnabled());
  EXPECT_TRUE(page.m_pcDateText->IsThisEnabled());
  EXPECT_FALSE(page.m_datePicker->IsThisEnabled());

  // A change reported while PC time is chosen belongs to the custom mode.
  page.SetState(PAGE_STATE_CHANGED);
  // The CHANGED state was stored for the custom mode, so the status still shows the PC mode's
  // CONNECTED.
  EXPECT_EQ(StatusState(), PAGE_STATE_CONNECTED);

  Choose(page.m_customRadio);
  // Switching to custom brings its stored CHANGED state and text into the status.
  EXPECT_EQ(StatusState(), PAGE_STATE_CHANGED);
  EXPECT_EQ(StatusText(), "Custom Time Not Sync");
  EXPECT_FALSE(page.m_pcDateText->IsThisEnabled());
  EXPECT_FALSE(page.m_pcTimeLabel->IsThisEnabled());
  EXPECT_TRUE(page.m_datePicker->IsThisEnabled());
  EXPECT_TRUE(page.m_timePicker->IsThisEnabled());
  EXPECT_TRUE(page.m_customDateLabel->IsThisEnabled());

  // A recorder state applies to both modes.
  page.SetState(PAGE_STATE_SYNCED);
  EXPECT_EQ(StatusText(), "Date Time Updated");
  Choose(page.m_pcRadio);
  // SYNCED, set while custom was chosen, also holds in PC mode.
  EXPECT_EQ(StatusState(), PAGE_STATE_SYNCED);
  EXPECT_TRUE(page.m_pcDateText->IsThisEnabled());
  EXPECT_FALSE(page.m_timePicker->IsThisEnabled());
  // Only radio events were routed; no picker reported anything.
  for (int id : controlEvents) EXPECT_EQ(id, ID_TIME_MODE_RADIO);
}

TEST_F(TimePageTest, APickedDateOrTimeMarksTheCustomModeOnly) {
  app_pageTime& page = Make();
  page.SetState(PAGE_STATE_CONNECTED);
  page.Show();
  Choose(page.m_customRadio);
  EXPECT_EQ(StatusState(), PAGE_STATE_CONNECTED);  // switching marks nothing

  // Three days later than the shown date, so the pick is a real change.
  page.m_datePicker->PickDate(page.m_datePicker->GetDate() + wxDateSpan::Days(3));
  EXPECT_EQ(StatusState(), PAGE_STATE_CHANGED);
  EXPECT_EQ(StatusText(), "Custom Time Not Sync");

  Choose(page.m_pcRadio);
  // Back in PC mode the status shows that mode's own CONNECTED state and text.
  EXPECT_EQ(StatusState(), PAGE_STATE_CONNECTED);
  EXPECT_EQ(StatusText(), "DVR Connected");
  Choose(page.m_customRadio);
  EXPECT_EQ(StatusState(), PAGE_STATE_CHANGED);

  // CONNECTED applies to both modes, clearing the custom mark, so the spin below must set it
  // again.
  page.SetState(PAGE_STATE_CONNECTED);
  SpinTime(1, 2, 3);
  EXPECT_EQ(StatusState(), PAGE_STATE_CHANGED);
  // The time picker's change reaches the frame under the date picker's id.
  EXPECT_EQ(controlEvents.back(), ID_DATE_PICKER);
}

TEST_F(TimePageTest, NoRecorderDisablesTheContentUntilShownConnected) {
  app_pageTime& page = Make();
  // A new page starts disconnected, its content disabled but shown.
  EXPECT_EQ(page.m_state, PAGE_STATE_DISCONNECTED);
  EXPECT_FALSE(page.m_content->IsThisEnabled());
  EXPECT_TRUE(page.m_content->IsShown());  // built shown, only disabled

  page.SetState(PAGE_STATE_CONNECTED);
  EXPECT_FALSE(page.m_content->IsThisEnabled());
  page.Show();
  EXPECT_TRUE(page.m_content->IsThisEnabled());
  page.SetState(PAGE_STATE_DISCONNECTED);
  EXPECT_FALSE(page.m_content->IsThisEnabled());
  EXPECT_EQ(StatusText(), "DVR Disconnected");
}

TEST_F(TimePageTest, SyncWithoutRecorderStateSendsNothing) {
  Make();
  ConnectShownPage();
  // Commands sent while connecting are dropped so any from Sync would stand alone.
  recorder->ClearLog();
  shown->SetState(PAGE_STATE_DISCONNECTED);
  Sync();
  Choose(time().m_customRadio);
  Sync();
  // Settle lets any queued link work finish before the log is checked.
  EXPECT_TRUE(Settle());
  EXPECT_TRUE(recorder->Commands().empty());
}

TEST_F(TimePageTest, SyncSetsTheRecorderClockFromThePcOrThePickedTime) {
  const int64_t now = Utc(2021, 7, 15, 10, 20, 30);  // 12:20:30 summer time
  SetNow(now);
  Make();
  ConnectShownPage();

  // The recorder counts the wall-clock time as standard time.
  int writes = 0;
  Sync();
  // Now is 10:20:30 UTC, wall 12:20:30 in summer CET; taken as standard time that is 12:20:30 -
  // 3600 = 11:20:30 UTC, an hour ahead of the true count.
  EXPECT_EQ(WaitForClockWrite(++writes), Utc(2021, 7, 15, 12, 20, 30) - kCentralEuropeStandard);

  struct Case {
    int year, month, day, hour, minute, second;
  };
  // Summer and winter dates alike lose only the standard 3600; 2010 and 2025 sit at the accepted
  // range's ends, and 02:30 on 31 Oct 2021 is a wall time that occurs twice.
  const Case picked[] = {
      {2015, 1, 4, 5, 6, 7},      {2015, 7, 4, 5, 6, 7},  {2010, 1, 1, 0, 0, 0},
      {2025, 12, 31, 23, 59, 59}, {2021, 10, 31, 2, 30, 0},
  };
  for (const Case& c : picked) {
    // Traced as yyyymmdd, e.g. 20150104.
    SCOPED_TRACE(c.year * 10000 + c.month * 100 + c.day);
    PickCustom(c.year, c.month, c.day, c.hour, c.minute, c.second);
    EXPECT_EQ(StatusState(), PAGE_STATE_CHANGED);
    Sync();
    EXPECT_EQ(WaitForClockWrite(++writes),
              Utc(c.year, c.month, c.day, c.hour, c.minute, c.second) - kCentralEuropeStandard);
  }
  // The recorder holds the last clock, as the tool wrote it.
  const std::vector<uint8_t> clock = recorder->Page(test_support::EmulatedDrive::kPageClock);
  ASSERT_EQ(clock.size(), 12u);
  // The first four bytes are the clock, least significant first; the top byte is widened to
  // uint32_t before shifting by 24, since a promoted uint8_t shifted into int's sign bit would
  // overflow.
  const uint32_t held = clock[0] | clock[1] << 8 | clock[2] << 16 | static_cast<uint32_t>(clock[3]) << 24;
  EXPECT_EQ(held, Utc(2021, 10, 31, 2, 30, 0) - kCentralEuropeStandard);
}

TEST_F(TimePageTest, CustomYearOutOfRangeWarnsThenSetsThePcTime) {
  const int64_t now = Utc(2021, 1, 15, 10, 20, 30);
  SetNow(now);
  Make();
  ConnectShownPage();
  int writes = 0;
  // All four years fall outside the accepted 2010 to 2025, including 2026, which the previous test
  // never picks.
  for (int year : {2009, 2026, 1999, 2099}) {
    SCOPED_TRACE(year);
    // A fresh answer each pass, so shown() holds only this pass's dialog, acknowledged with OK.
    test_support::ScopedModalAnswer answer(wxID_OK);
    PickCustom(year, 6, 1, 12, 0, 0);
    Sync();
    ASSERT_EQ(answer.shown().size(), 1u);
    EXPECT_EQ(answer.shown()[0].title, "Warning!!");
    EXPECT_EQ(answer.shown()[0].message,
              "The custom date cannot be set before year 2010\nand beyond year 2026.");
    // Winter: the standard count is the true count.
    EXPECT_EQ(WaitForClockWrite(++writes), now);
  }
}

TEST_F(TimePageTest, Screenshots) {
  SetNow(Utc(2021, 7, 15, 10, 20, 30));
  app_pageTime& page = Make();
  EXPECT_FALSE(Screenshot("time_page_disconnected").empty());
  ConnectShownPage();
  // Clock 09:00 UTC plus 3600 is 10:00 wall, and the July daylight flag shows 11:00.
  time().ShowDeviceTime(Utc(2021, 7, 15, 9, 0, 0), 3600, 1);
  Choose(page.m_customRadio);
  EXPECT_FALSE(Screenshot("time_page_connected").empty());
}

}  // namespace
}  // namespace timeopt_test
