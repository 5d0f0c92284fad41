#include "schedule/scheduler_dialog.h"

#include <wx/intl.h>
#include <wx/sizer.h>

#include "layout/button_state.h"
#include "layout/img.h"
#include "layout/owner_draw.h"
#include "layout/text_fit.h"
#include "recorder/dvr_info.h"
#include "resources/pictures.h"
#include "schedule/table.h"

wxBEGIN_EVENT_TABLE(SchedulerDialog, wxDialog)
  EVT_COMMAND(ID_IMG_BUTTON, kSchedulerOkEventType, SchedulerDialog::OnOk)
  EVT_COMMAND(ID_IMG_BUTTON, kSchedulerCancelEventType, SchedulerDialog::OnCancel)
  EVT_CHAR_HOOK(SchedulerDialog::OnCharHook)
wxEND_EVENT_TABLE()

namespace {

constexpr int kBarHeight = 38;
constexpr int kStripWidth = 200;
constexpr int kLabelX = 40;   // the label's place in its button, after the picture
constexpr int kLabelY = 10;
constexpr int kButtonGap = 10;

// The labels' widths in the buttons' font, measured as text: a static text's
// best size on GTK does not follow a font set after creation.
int LabelWidth(const wxFont& font, const wxString& label) {
  return layout_text::TextExtent(label, font).x;
}

// The picture, then the label, then room for the focus mark to stand clear
// of the label's end inside the button.
int ButtonWidth(const wxFont& font, const wxString& label) {
  return kLabelX + LabelWidth(font, label) + layout_draw::FocusMarkRoom().x;
}

layout_ImgButton* MakeButton(wxWindow* strip, int x, const wxFont& font, const wxString& label,
                             const char* out, const char* over, const char* down,
                             wxEventType type) {
  // The picture names go through the catalog like the labels do.
  auto* button = new layout_ImgButton(strip, LazyPicture::Named(wxGetTranslation(out)),
                                      LazyPicture::Named(wxGetTranslation(over)),
                                      LazyPicture::Named(wxGetTranslation(down)), wxPoint(x, 0),
                                      wxSize(ButtonWidth(font, label), kBarHeight),
                                      label, kLabelX, kLabelY, type);
  button->m_font = font;
  return button;
}

}  // namespace

SchedulerDialog::SchedulerDialog(wxLocale*, wxWindow* parent, const wxString& caption,
                                 DvrInfo& dvrInfo)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialog"),
      scheduleSlot(dvrInfo),
      opened(dvrInfo.OpenSchedule()) {
  // Without a record there is nothing to write back: an empty week to look
  // at, and OK ends as cancelled.
  std::unique_ptr<ScheduleRecord> snapshot =
      opened.copy ? CopySchedule(*opened.copy) : MakeEmptySchedule(SCHEDULE_KIND_I);

  auto* column = new wxBoxSizer(wxVERTICAL);
  auto* bar = new wxBoxSizer(wxHORIZONTAL);

  const wxString okLabel = _("OK");
  const wxString cancelLabel = _("Cancel");
  // Both buttons in the strip: both labels a little smaller where the
  // translations would run past its end.
  const wxFont labelFont = layout_text::FitFont(
      layout_text::TextFont(layout_ImgButton::LabelFont(), okLabel + cancelLabel),
      [&](const wxFont& f) {
        return ButtonWidth(f, okLabel) + kButtonGap + ButtonWidth(f, cancelLabel) <= kStripWidth &&
               kLabelY + layout_text::TextExtent(okLabel + cancelLabel, f).y +
                       layout_draw::FocusMarkRoom().y <=
                   kBarHeight;
      });

  const wxBitmap border = LoadPicture("IDR_PAGE_BORDER_TOP");
  auto* strip = new layout_Img(this, border, wxSize(kStripWidth, kBarHeight));
  MakeButton(strip, 0, labelFont, okLabel, wxTRANSLATE("IDR_SCHEDULE_BUTTON_TICK_OUT"),
             wxTRANSLATE("IDR_SCHEDULE_BUTTON_TICK_OVER"),
             wxTRANSLATE("IDR_SCHEDULE_BUTTON_TICK_DOWN"), kSchedulerOkEventType);
  MakeButton(strip, ButtonWidth(labelFont, okLabel) + kButtonGap, labelFont, cancelLabel,
             wxTRANSLATE("IDR_SCHEDULE_BUTTON_CROSS_OUT"),
             wxTRANSLATE("IDR_SCHEDULE_BUTTON_CROSS_OVER"),
             wxTRANSLATE("IDR_SCHEDULE_BUTTON_CROSS_DOWN"), kSchedulerCancelEventType);

  for (const int width : {200, 200, 180})
    bar->Add(new layout_Img(this, border, wxSize(width, kBarHeight)), 0, 0, 0);
  bar->Add(strip, 0, 0, 0);

  table = new Table(this, wxSize(700, 480), *snapshot);
  column->Add(bar, 0, 0, 0);
  // Not aligned to the bottom: a vertical box sizer asserts on that flag.
  column->Add(table->helper->CreatePanel(this, table), 0, 0, 0);
  SetSizerAndFit(column);
  Centre(wxBOTH);
}

SchedulerDialog::~SchedulerDialog() = default;  // the table goes with the child windows

void SchedulerDialog::OnOk(wxCommandEvent&) {
  // Only into the record it was opened on; kept over re-reads until the
  // recorder confirms it. Nothing written means nothing to sync: the page
  // must not look changed.
  const bool written = scheduleSlot.CommitScheduleEdit(opened, *table->schedule);
  EndModal(written ? wxID_OK : wxID_CANCEL);
}

void SchedulerDialog::OnCancel(wxCommandEvent&) { EndModal(wxID_CANCEL); }

void SchedulerDialog::OnCharHook(wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers() && IsModal()) {
    EndModal(wxID_CANCEL);
    return;
  }
  event.Skip();
}

void SchedulerDialog::CancelFromOutside() {
  if (table != nullptr && table->InnerRunActive()) {
    m_cancelPending = true;
    table->CloseTaskDialogs();
    return;
  }
  if (IsModal()) EndModal(wxID_CANCEL);
}

void SchedulerDialog::InnerRunEnded() {
  if (!m_cancelPending) return;
  m_cancelPending = false;
  if (IsModal()) EndModal(wxID_CANCEL);
}
