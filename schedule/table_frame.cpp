// The windows around the schedule table: day names above, the hour column
// left of it, two separator lines and the legend below.

#include <wx/font.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "layout/img.h"
#include "resources/pictures.h"
#include "schedule/table_grid.h"

namespace table_grid {

namespace {

constexpr int kWidth = 780;       // hour column 80 + table 700
constexpr int kHourColumn = 80;
constexpr int kLegendLine = 50;
const wxColour kTextColour(102, 102, 102);
const wxColour kLegendBackground(255, 255, 225);

const char* const kDayNames[7] = {wxTRANSLATE("Sunday"),   wxTRANSLATE("Monday"),
                                  wxTRANSLATE("Tuesday"),  wxTRANSLATE("Wednesday"),
                                  wxTRANSLATE("Thursday"), wxTRANSLATE("Friday"),
                                  wxTRANSLATE("Saturday")};
const char* const kHourLabels[8] = {wxTRANSLATE("00:00"), wxTRANSLATE("03:00"),
                                    wxTRANSLATE("06:00"), wxTRANSLATE("09:00"),
                                    wxTRANSLATE("12:00"), wxTRANSLATE("15:00"),
                                    wxTRANSLATE("18:00"), wxTRANSLATE("21:00")};

wxPanel* MakePanel(wxWindow* parent, wxSize size, const wxColour& background) {
  auto* panel = new wxPanel(parent, wxID_ANY, wxPoint(0, 0), size,
                            wxTAB_TRAVERSAL | wxBORDER_NONE);
  panel->SetBackgroundColour(background);
  return panel;
}

wxStaticText* MakeText(wxWindow* parent, const wxString& text) {
  auto* label = new wxStaticText(parent, wxID_ANY, text);
  label->SetForegroundColour(kTextColour);
  return label;
}

wxStaticBitmap* MakeLine(wxWindow* parent, int height) {
  wxImage image = LoadPicture("IDR_SCHEDULE_LINE").ConvertToImage();
  if (image.IsOk()) image.Rescale(kWidth, height, wxIMAGE_QUALITY_NORMAL);
  return new wxStaticBitmap(parent, wxID_ANY, image.IsOk() ? wxBitmap(image) : wxBitmap());
}

void FillLegend(wxPanel* legend, const LegendStyle& style,
                const std::vector<LegendEntry>& entries) {
  auto centred = [](int line, int h) { return line + (kLegendLine - h) / 2; };

  wxStaticText* title = MakeText(legend, _("LEGEND:"));
  const wxFont gui = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  title->SetFont(wxFont(gui.GetPointSize(), wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                        wxFONTWEIGHT_BOLD, false, wxEmptyString, wxFONTENCODING_DEFAULT));
  // Sized by the bold text itself: GTK keeps the best size of the font the
  // text was made with.
  title->SetSize(title->GetTextExtent(title->GetLabel()));
  title->Move(25, (style.height - title->GetSize().y) / 2);

  auto* sample = new layout_Img(legend, LoadPicture("IDR_SCHEDULE_REMARK_TASK"), wxSize(95, 35));
  const int sampleX = 25 + title->GetSize().x + style.sampleGap;
  sample->Move(sampleX, centred(0, sample->GetSize().y));

  wxStaticText* task = MakeText(legend, _("Recording\nTask"));
  task->Move(sampleX + sample->GetSize().x + 8, centred(0, task->GetSize().y));

  const int line = style.twoLines ? kLegendLine : 0;
  int nextX = style.twoLines ? sampleX : task->GetPosition().x + task->GetSize().x + style.entryGap;
  for (const LegendEntry& entry : entries) {
    auto* icon = new layout_Img(legend, LoadPicture(entry.icon), style.iconSize);
    icon->Move(nextX, centred(line, icon->GetSize().y));
    wxStaticText* text = MakeText(legend, wxGetTranslation(entry.text));
    text->Move(nextX + icon->GetSize().x + 8, centred(line, text->GetSize().y));
    nextX = text->GetPosition().x + text->GetSize().x + style.entryGap;
  }
}

}  // namespace

wxBoxSizer* CreateFrame(wxWindow* parent, wxWindow* table, const LegendStyle& style,
                        const std::vector<LegendEntry>& entries) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);

  wxPanel* days = MakePanel(parent, wxSize(kWidth, 35), *wxWHITE);
  for (int d = 0; d < 7; ++d) {
    wxStaticText* name = MakeText(days, wxGetTranslation(kDayNames[d]));
    name->Move(kHourColumn + 100 * d + (100 - name->GetSize().x) / 2, 15);
  }

  wxPanel* hours = MakePanel(parent, wxSize(kHourColumn, 480), *wxWHITE);
  auto* background =
      new layout_Img(hours, LoadPicture("IDR_SCHEDULE_TIME_BG"), wxSize(kHourColumn, 480));
  background->Move(0, 0);
  for (int k = 0; k < 8; ++k) {
    // Children of the background picture, which lies at the column's origin:
    // on GTK a sibling panel would cover labels drawn by the column itself.
    wxStaticText* label = MakeText(background, wxGetTranslation(kHourLabels[k]));
    label->Move(72 - label->GetSize().x, 5 + 60 * k);
  }

  wxPanel* legend = MakePanel(parent, wxSize(kWidth, style.height), kLegendBackground);
  FillLegend(legend, style, entries);

  // No alignment flags: GTK asserts on flags a box sizer cannot apply
  // (right in a horizontal one, bottom in a vertical one); the layout is the same.
  row->Add(hours, 0, 0);
  row->Add(table, 0, 0);
  column->Add(days, 0, 0);
  column->Add(MakeLine(parent, 1), 0, 0);
  column->Add(row, 1, wxEXPAND);
  column->Add(MakeLine(parent, 2), 0, 0);
  column->Add(legend, 0, 0);
  return column;
}

}  // namespace table_grid
