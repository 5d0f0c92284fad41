#pragma once
// The date and time pickers of the date/time page. GTK's wxDatePickerCtrl is
// the generic one and cannot be given a display format, so the date picker is
// our own: a read-only field showing "dd MMM, yyyy" that drops down a
// calendar. The time picker is wx's, showing "HH:mm:ss" with spin buttons.
// Both report a change made by the user as a wxEVT_DATE_CHANGED wxDateEvent
// under their own window id, which travels up to the parents like every
// command event; setting a value in code sends nothing.

#include <wx/combo.h>
#include <wx/datetime.h>
#include <wx/timectrl.h>

class wxGenericCalendarCtrl;

// "05 Mar, 2021": two-digit day, the month's abbreviation in the running
// locale, four-digit year. An invalid date gives an empty text.
wxString FormatPickerDate(const wxDateTime& date);

class DatePicker : public wxComboCtrl {
 public:
  // `date` invalid: today. `style` takes the wxDP_ flags of a
  // wxDatePickerCtrl; the picker is always a drop-down.
  DatePicker(wxWindow* parent, wxWindowID id, const wxDateTime& date = wxDefaultDateTime,
             const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
             long style = 0, const wxString& name = "datectrl");

  // The picked day (its time of day is 00:00:00).
  wxDateTime GetDate() const { return m_date; }
  // Shows another day without sending an event; an invalid date is ignored.
  void SetDate(const wxDateTime& date);

  // What a user's pick does: the new day is shown and, when it differs from
  // the old one, wxEVT_DATE_CHANGED is sent. The calendar's day click and its
  // Enter key come here.
  void PickDate(const wxDateTime& date);

  // The drop-down calendar, while it exists (it is made when first shown).
  wxGenericCalendarCtrl* Calendar();

  // A picker made without a size of its own stays as wide as the longest
  // day text in the new font.
  bool SetFont(const wxFont& font) override;

  // The calendar's pop-up window is a child of the picker but no part of
  // it: counted as a child that takes the focus, it would make the picker
  // give up the focus itself once the calendar has been opened, leaving it
  // out of the Tab order and deaf to SetFocus.
  bool IsClientAreaChild(const wxWindow* child) const override;

 private:
  void FitToDays();

  wxDateTime m_date;
  bool m_ownSize = false;  // made without a size: sized to its texts
};

class TimePicker : public wxTimePickerCtrl {
 public:
  // `time` invalid: now. `style` takes the wxDP_ flags of a wxDatePickerCtrl
  // (they change nothing here).
  TimePicker(wxWindow* parent, wxWindowID id, const wxDateTime& time = wxDefaultDateTime,
             const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
             long style = 0, const wxString& name = "datectrl");
  // GetValue(), SetValue() (no event) and GetTime(&h, &m, &s) are wx's.

  // A picker made without a size of its own takes the size its text needs in
  // the new font.
  bool SetFont(const wxFont& font) override;

 private:
  bool m_ownSize = false;
};
