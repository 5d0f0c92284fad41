#include "pages/app_page_time.h"

#include <algorithm>

#include <wx/datectrl.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/translation.h>

#include "layout/scrolled_panel.h"
#include "layout/tab.h"
#include "pages/control_ids.h"
#include "pages/option_controls.h"
#include "pages/page_controls.h"
#include "pages/page_factory.h"
#include "pages/time_clock.h"
#include "platform/desktop/pickers.h"
#include "platform/desktop/resize_boundary.h"
#include "platform/storage/system_time.h"
#include "recorder/app_module_bridge.h"
#include "recorder/clock_helpers.h"
#include "shared/colours.h"
#include "shared/message_boxes.h"

namespace {

constexpr int kSeparatorY[2] = {128, 256};  // above the custom mode, above the snapshot
constexpr int kLineWidth = 465;
constexpr int kTimeColumn = 280;  // the time texts' column; the date texts end before it
constexpr int kPageEnd = 490;     // the page's texts end here
constexpr int kGap = 6;
const wxSize kModeRadioSize{180, 20};
// The tallest a time mode's radio gets, about the same middle: its line
// keeps clear of the "Date" and "Time" labels below it.
constexpr int kModeRadioTallest = 28;
// The recorder's date and time before they are known.
constexpr const char* kUnknownDate = "-- ---, ----";
constexpr const char* kUnknownTime = "--:--:--";

// The PC's time now, through the clock the recorder link uses too, so that
// tests can set it.
wxDateTime PcNow() { return wxDateTime(static_cast<time_t>(platform::UtcNowSeconds())); }

// A text of the date or the time column, in the pages' font, ending before
// the next column.
wxStaticText* MakeText(wxWindow* parent, const wxString& text, wxPoint pos) {
  const int end = pos.x < kTimeColumn ? kTimeColumn - kGap : kPageEnd;
  wxStaticText* label = MakeText(parent, text, PageFont(), wxSize(end - pos.x, 20));
  label->Move(pos);
  return label;
}

wxRadioButton* MakeModeRadio(wxWindow* parent, const wxString& text, wxPoint pos, long style) {
  // Made at its natural size, first without its label, so that the height
  // its button takes and what it adds around a label are known. Then it is
  // given its 180 x 20 with button and label inside it, so that GTK gets no
  // less than it needs for them; a title whose glyphs need a taller line (a
  // Chinese one) gets it, rather than being drawn smaller than the texts
  // below it.
  auto* radio = new wxRadioButton(parent, ID_TIME_MODE_RADIO, wxEmptyString, pos, wxDefaultSize,
                                  style, wxDefaultValidator, "radioButton");
  const int button = radio->GetBestSize().y;
  radio->SetLabel(text);
  radio->InvalidateBestSize();
  const wxFont font = MakeTitleFont();
  const int needed = std::max(button, layout_text::NeededSize(*radio, text, font).y);
  const int height = std::clamp(needed, kModeRadioSize.y, kModeRadioTallest);
  const wxSize size(kModeRadioSize.x, height);
  layout_text::FitControl(*radio, text, font, size);
  radio->SetSize(pos.x, pos.y - (height - kModeRadioSize.y) / 2, size.x, size.y);
  return radio;
}

// A number format from the catalogue, or the English one when the
// translation would take other arguments.
wxString CheckedFormat(const char* english) {
  const wxString translated = wxGetTranslation(english);
  if (translated == english) return translated;
  return SameFormatConversions(english, translated.utf8_string()) ? translated
                                                                  : wxString(english);
}

}  // namespace

app_pageTime::app_pageTime(PageFactory& factory, PageId id)
    : layout_Page(factory.GetStatus(), PageStateTexts(factory, id).data(),
                  factory.GetSyncButton(), factory.GetPageInfo(id).syncLabel, factory.GetTabOf(id),
                  MakePageContent(factory, id)) {
  MessageBoxSet* boxes = factory.GetMessageBoxes();
  BuildPage(factory.GetBridge(), boxes != nullptr ? boxes->Box(MSGBOX_DATE_OUT_OF_RANGE) : nullptr);
}

void app_pageTime::BuildPage(app_module_bridge* bridge, wxMessageDialog* dateRangeBox) {
  m_bridge = bridge;
  m_dateRangeBox = dateRangeBox;
  wxWindow* panel = m_content;
  const wxDateTime now = PcNow();
  const int y6 = kSeparatorY[0];
  const int y12 = kSeparatorY[1];

  m_pcRadio = MakeModeRadio(panel, _("PC Date Time"), wxPoint(40, 27), wxRB_GROUP);
  m_pcDateLabel = MakeText(panel, _("Date"), wxPoint(57, 53));
  m_pcTimeLabel = MakeText(panel, _("Time"), wxPoint(280, 53));
  m_pcDateText = MakeText(panel, now.Format("%d %b, %Y"), wxPoint(57, 73));
  m_pcTimeText = MakeText(panel, now.Format("%H:%M:%S"), wxPoint(280, 73));

  const wxBitmap line = SeparatorPicture();
  m_customSeparator = MakeSeparator(panel, line, 22, y6, kLineWidth);
  m_customRadio = MakeModeRadio(panel, _("Custom Date Time"), wxPoint(40, y6 + 27), 0);
  m_customDateLabel = MakeText(panel, _("Date"), wxPoint(57, y6 + 53));
  m_customTimeLabel = MakeText(panel, _("Time"), wxPoint(280, y6 + 53));
  m_datePicker = new DatePicker(panel, ID_DATE_PICKER, now, wxPoint(57, y6 + 73), wxDefaultSize,
                                wxDP_DROPDOWN, "datectrl");
  m_timePicker = new TimePicker(panel, ID_DATE_PICKER, now, wxPoint(280, y6 + 73), wxDefaultSize,
                                wxDP_SHOWCENTURY, "datectrl");
  // The date shows in the page's font, as the PC's date above it does.
  layout_text::SetTextFont(*m_datePicker, PageFont());
  layout_text::SetTextFont(*m_timePicker, PageFont());
  m_datePicker->Disable();
  m_timePicker->Disable();

  m_snapshotSeparator = MakeSeparator(panel, line, 22, y12, kLineWidth);
  MakeTitleText(panel, _("DVR Date Time SnapShot"), wxPoint(57, y12 + 27), kPageEnd);
  m_dvrDateText = MakeText(panel, kUnknownDate, wxPoint(57, y12 + 73));
  m_dvrTimeText = MakeText(panel, kUnknownTime, wxPoint(280, y12 + 73));

  m_pcModeState = PAGE_STATE_DISCONNECTED;
  m_customModeState = PAGE_STATE_DISCONNECTED;
  m_pcRadio->SetValue(true);
  m_content->SetContentEnd(y12);
  // The clock's texts change every second at the same size: the page lays
  // them out again, not the whole window.
  KeepResizesWithin(*m_content);
  m_content->SetBackgroundColour(kPageBackground);
  m_content->Disable();
}

void app_pageTime::ShowPcTime() {
  const wxDateTime now = PcNow();
  m_pcDateText->SetLabel(now.Format("%d %b, %Y"));
  m_pcTimeText->SetLabel(now.Format("%H:%M:%S"));
}

void app_pageTime::ShowDeviceTime(int64_t clock, int32_t utcOffset, int32_t dstFlag) {
  const std::optional<ClockFields> shown = RecorderClockShown(clock, utcOffset, dstFlag);
  if (!shown) return;
  const auto u = [](int v) { return static_cast<unsigned>(v); };
  m_dvrDateText->SetLabel(wxString::Format(CheckedFormat(wxTRANSLATE("%02u ")), u(shown->day)) +
                          EnglishMonthAbbreviation(shown->month) +
                          wxString::Format(CheckedFormat(wxTRANSLATE(", %04u")), u(shown->year)));
  m_dvrTimeText->SetLabel(wxString::Format(CheckedFormat(wxTRANSLATE("%02u:%02u:%02u")),
                                           u(shown->hour), u(shown->minute), u(shown->second)));
}

void app_pageTime::ShowUnknownDeviceTime() {
  m_dvrDateText->SetLabel(kUnknownDate);
  m_dvrTimeText->SetLabel(kUnknownTime);
}

void app_pageTime::UpdateDependents() {
  const bool pc = m_pcRadio->GetValue();
  const std::initializer_list<wxWindow*> pcControls = {m_pcDateLabel, m_pcTimeLabel, m_pcDateText,
                                                       m_pcTimeText};
  const std::initializer_list<wxWindow*> customControls = {m_customDateLabel, m_customTimeLabel,
                                                           m_datePicker, m_timePicker};
  for (wxWindow* control : pcControls) control->Enable(pc);
  for (wxWindow* control : customControls) control->Enable(!pc);
  layout_Page::SetState(pc ? m_pcModeState : m_customModeState);
}

void app_pageTime::SetState(int state) {
  switch (state) {
    case PAGE_STATE_DISCONNECTED:
      m_content->Disable();
      [[fallthrough]];
    case PAGE_STATE_CONNECTED:
    case PAGE_STATE_NO_SD_CARD:
    case PAGE_STATE_SYNCED:
      m_pcModeState = state;
      m_customModeState = state;
      break;
    case PAGE_STATE_CHANGED:
      m_customModeState = state;
      break;
    default:
      break;
  }
  layout_Page::SetState(m_pcRadio->GetValue() ? m_pcModeState : m_customModeState);
}

std::optional<int64_t> app_pageTime::ReadCustomTime() {
  if (!m_customRadio->GetValue()) return std::nullopt;
  const wxDateTime date = m_datePicker->GetDate();
  int hour = 0, minute = 0, second = 0;
  m_timePicker->GetTime(&hour, &minute, &second);
  const int year = date.GetYear();
  if (year < kCustomYearFirst || year > kCustomYearLast) {
    if (m_dateRangeBox != nullptr) m_dateRangeBox->ShowModal();
    return std::nullopt;
  }
  using Part = wxDateTime::wxDateTime_t;
  const wxDateTime picked(date.GetDay(), date.GetMonth(), year, static_cast<Part>(hour),
                          static_cast<Part>(minute), static_cast<Part>(second));
  return DateTimeToTime(picked);
}

void app_pageTime::Apply() {
  if (m_state == PAGE_STATE_DISCONNECTED) return;
  const std::optional<int64_t> time = ReadCustomTime();
  m_sentCustomTime = time.has_value();
  if (m_bridge != nullptr) m_bridge->SyncTime(time);
}
