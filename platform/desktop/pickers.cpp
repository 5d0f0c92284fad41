#include "platform/desktop/pickers.h"

#include <wx/dateevt.h>
#include <wx/calctrl.h>
#include <wx/generic/calctrlg.h>

wxString FormatPickerDate(const wxDateTime& date) {
  if (!date.IsValid()) return wxString();
  return wxString::Format("%02d %s, %04d", date.GetDay(),
                          wxDateTime::GetMonthName(date.GetMonth(), wxDateTime::Name_Abbr),
                          date.GetYear());
}

namespace {

// The drop-down part. The generic calendar is used because GTK's native one
// cannot tell a click on a day from the month being turned (both "select" a
// day), and only a click on a day picks it.
class CalendarPopup : public wxComboPopup {
 public:
  explicit CalendarPopup(DatePicker& picker) : m_picker(picker) {}

  // A calendar is a window of its own with some fifty parts: made when the
  // user first opens it, not with the page.
  bool LazyCreate() override { return true; }

  bool Create(wxWindow* parent) override {
    // The pop-up window closes itself from its idle events.
    parent->SetExtraStyle(parent->GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    m_calendar = new wxGenericCalendarCtrl(parent, wxID_ANY, m_picker.GetDate(),
                                           wxDefaultPosition, wxDefaultSize,
                                           wxCAL_SEQUENTIAL_MONTH_SELECTION | wxCAL_SHOW_HOLIDAYS);
    m_calendar->Bind(wxEVT_LEFT_DOWN, &CalendarPopup::OnLeftDown, this);
    m_calendar->Bind(wxEVT_KEY_DOWN, &CalendarPopup::OnKeyDown, this);
    return true;
  }
  wxWindow* GetControl() override { return m_calendar; }
  wxGenericCalendarCtrl* Calendar() const { return m_calendar; }

  void SetStringValue(const wxString&) override {}
  wxString GetStringValue() const override { return FormatPickerDate(m_picker.GetDate()); }

  void OnPopup() override {
    if (m_picker.GetDate().IsValid()) m_calendar->SetDate(m_picker.GetDate());
    m_calendar->SetFocus();
  }
  wxSize GetAdjustedSize(int minWidth, int, int) override {
    const wxSize best = m_calendar->GetBestSize();
    return wxSize(std::max(minWidth, best.x), best.y);
  }

 private:
  void OnLeftDown(wxMouseEvent& event) {
    wxDateTime day;
    if (m_calendar->HitTest(event.GetPosition(), &day) == wxCAL_HITTEST_DAY && day.IsValid()) {
      Pick(day);
      return;
    }
    event.Skip();  // the month arrows and the rest work as usual
  }

  void OnKeyDown(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (!event.HasModifiers() && (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)) {
      Pick(m_calendar->GetDate());
    } else if (!event.HasModifiers() && key == WXK_ESCAPE) {
      Dismiss();
    } else {
      event.Skip();
    }
  }

  void Pick(const wxDateTime& day) {
    Dismiss();
    m_picker.PickDate(day);
  }

  DatePicker& m_picker;
  wxGenericCalendarCtrl* m_calendar = nullptr;
};

wxDateTime Today() { return wxDateTime::Today(); }

}  // namespace

DatePicker::DatePicker(wxWindow* parent, wxWindowID id, const wxDateTime& date,
                       const wxPoint& pos, const wxSize& size, long /*style*/,
                       const wxString& name)
    : m_date(date.IsValid() ? date.GetDateOnly() : Today()) {
  Create(parent, id, FormatPickerDate(m_date), pos, size, wxCB_READONLY, wxDefaultValidator,
         name);
  // The combo control moves the focus back from its idle events.
  SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
  SetPopupControl(new CalendarPopup(*this));
  m_ownSize = size == wxDefaultSize;
  if (m_ownSize) FitToDays();
}

void DatePicker::FitToDays() {
  // Wide enough for the longest day text, whatever the month names are.
  int widest = 0;
  for (int month = 0; month < 12; ++month) {
    const wxDateTime sample(28, static_cast<wxDateTime::Month>(month), 2000);
    widest = std::max(widest, GetTextExtent(FormatPickerDate(sample)).x);
  }
  InvalidateBestSize();
  const wxSize best = GetBestSize();
  SetInitialSize(wxSize(std::max(best.x, widest + GetButtonSize().x + 16), best.y));
}

bool DatePicker::SetFont(const wxFont& font) {
  if (!wxComboCtrl::SetFont(font)) return false;
  if (m_ownSize) FitToDays();
  return true;
}

bool DatePicker::IsClientAreaChild(const wxWindow* child) const {
  return !child->IsTopLevel() && wxComboCtrl::IsClientAreaChild(child);
}

void DatePicker::SetDate(const wxDateTime& date) {
  if (!date.IsValid()) return;
  m_date = date.GetDateOnly();
  // Read-only: the shown text changes and no event is sent.
  wxComboCtrl::SetValue(FormatPickerDate(m_date));
}

void DatePicker::PickDate(const wxDateTime& date) {
  if (!date.IsValid()) return;
  const wxDateTime day = date.GetDateOnly();
  if (day == m_date) return;
  SetDate(day);
  wxDateEvent changed(this, m_date, wxEVT_DATE_CHANGED);
  ProcessWindowEvent(changed);
}

wxGenericCalendarCtrl* DatePicker::Calendar() {
  auto* popup = static_cast<CalendarPopup*>(GetPopupControl());
  return popup ? popup->Calendar() : nullptr;
}

TimePicker::TimePicker(wxWindow* parent, wxWindowID id, const wxDateTime& time,
                       const wxPoint& pos, const wxSize& size, long /*style*/,
                       const wxString& name)
    : wxTimePickerCtrl(parent, id, time.IsValid() ? time : wxDateTime::Now(), pos, size,
                       wxTP_DEFAULT, wxDefaultValidator, name) {
  m_ownSize = size == wxDefaultSize;
  // The pages listen for date changes only, under the picker's id: a time
  // change is passed on as one and goes no further itself.
  Bind(wxEVT_TIME_CHANGED, [this](wxDateEvent& event) {
    wxDateEvent changed(this, event.GetDate(), wxEVT_DATE_CHANGED);
    ProcessWindowEvent(changed);
  });
}

bool TimePicker::SetFont(const wxFont& font) {
  if (!wxTimePickerCtrl::SetFont(font)) return false;
  if (m_ownSize) {
    InvalidateBestSize();
    SetInitialSize(wxDefaultSize);
  }
  return true;
}
