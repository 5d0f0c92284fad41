// The windows around the schedule table: day names above, the hour column
// left of it, two separator lines and the legend below.

#include <algorithm>

#include <wx/font.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "layout/img.h"
#include "layout/still_panel.h"
#include "layout/text_fit.h"
#include "resources/pictures.h"
#include "schedule/table_grid.h"

namespace table_grid {

namespace {

constexpr int kWidth = 780;       // hour column 80 + table 700
constexpr int kHourColumn = 80;
constexpr int kLegendLine = 50;
constexpr int kLegendX = 25;  // "LEGEND:", and the margin the legend keeps at its end
constexpr int kTextGap = 8;   // between a picture and its text
const wxSize kSampleSize{95, 35};
constexpr int kLabelMargin = 2;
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

// The strips of day names, hours and the legend only show: no Tab stops.
wxPanel* MakePanel(wxWindow* parent, wxSize size, const wxColour& background) {
  auto* panel = new layout_StillPanel(parent, wxPoint(0, 0), size, wxTAB_TRAVERSAL | wxBORDER_NONE);
  panel->SetBackgroundColour(background);
  return panel;
}

// A grey text in `font`, fitted to `room` (layout/text_fit.h).
wxStaticText* MakeText(wxWindow* parent, const wxString& text, const wxFont& font,
                       wxSize room = wxSize(kWidth, kLegendLine)) {
  wxStaticText* label = layout_text::MakeFittedText(parent, text, font, room);
  label->SetForegroundColour(kTextColour);
  return label;
}

wxStaticBitmap* MakeLine(wxWindow* parent, int height) {
  wxImage image = LoadPicture("IDR_SCHEDULE_LINE").ConvertToImage();
  if (image.IsOk()) image.Rescale(kWidth, height, wxIMAGE_QUALITY_NORMAL);
  return new wxStaticBitmap(parent, wxID_ANY, image.IsOk() ? wxBitmap(image) : wxBitmap());
}

// Where the legend's lines end in one font (the texts a pixel wider, as
// their windows are).
int LegendEnd(const LegendStyle& style, const wxFont& titleFont, const wxFont& font,
              const wxString& titleText, const wxString& taskText,
              const std::vector<wxString>& texts) {
  auto width = [](const wxString& text, const wxFont& f) {
    return layout_text::TextExtent(text, layout_text::TextFont(f, text)).x + 1;
  };
  const int sampleX = kLegendX + width(titleText, titleFont) + style.sampleGap;
  const int upperEnd = sampleX + kSampleSize.x + kTextGap + width(taskText, font);
  int end = style.twoLines ? sampleX : upperEnd + style.entryGap;
  for (const wxString& text : texts)
    end += style.iconSize.x + kTextGap + width(text, font) + style.entryGap;
  return std::max(upperEnd, end - style.entryGap);
}

void FillLegend(wxPanel* legend, const LegendStyle& style,
                const std::vector<LegendEntry>& entries) {
  auto centred = [](int line, int h) { return line + (kLegendLine - h) / 2; };
  const wxString titleText = _("LEGEND:");
  const wxString taskText = _("Recording\nTask");
  std::vector<wxString> texts;
  for (const LegendEntry& entry : entries) texts.push_back(wxGetTranslation(entry.text));

  // All of the legend's texts a little smaller where the translations would
  // run past the strip's end, the same size for all.
  auto bold = [](wxFont f) {
    f.SetWeight(wxFONTWEIGHT_BOLD);
    return f;
  };
  const wxFont font = layout_text::FitFont(layout_text::LayoutFont(), [&](const wxFont& f) {
    return LegendEnd(style, bold(f), f, titleText, taskText, texts) <= kWidth - kLegendX;
  });

  wxStaticText* title = MakeText(legend, titleText, bold(font));
  title->Move(kLegendX, (style.height - title->GetSize().y) / 2);

  auto* sample = new layout_Img(legend, LoadPicture("IDR_SCHEDULE_REMARK_TASK"), kSampleSize);
  const int sampleX = kLegendX + title->GetSize().x + style.sampleGap;
  sample->Move(sampleX, centred(0, sample->GetSize().y));

  wxStaticText* task = MakeText(legend, taskText, font);
  task->Move(sampleX + sample->GetSize().x + kTextGap, centred(0, task->GetSize().y));

  const int line = style.twoLines ? kLegendLine : 0;
  // The lower line's texts may rise into the upper line's margin below the
  // task sample and its text: three lines of Chinese glyphs take 54 pixels,
  // and fitted to the line's 50 they came out smaller than the other
  // entries. One that would pass the strip's end rises as far as it must.
  const int upperEnd = std::max(sample->GetRect().GetBottom(), task->GetRect().GetBottom()) + 1;
  const wxSize entryRoom(kWidth, style.twoLines ? style.height - upperEnd : kLegendLine);
  auto entryTop = [&](int h) { return std::min(centred(line, h), style.height - h); };
  int nextX = style.twoLines ? sampleX : task->GetPosition().x + task->GetSize().x + style.entryGap;
  for (size_t i = 0; i < entries.size(); ++i) {
    auto* icon = new layout_Img(legend, LoadPicture(entries[i].icon), style.iconSize);
    icon->Move(nextX, centred(line, icon->GetSize().y));
    wxStaticText* text = MakeText(legend, texts[i], font, entryRoom);
    text->Move(nextX + icon->GetSize().x + kTextGap, entryTop(text->GetSize().y));
    nextX = text->GetPosition().x + text->GetSize().x + style.entryGap;
  }
}

}  // namespace

wxBoxSizer* CreateFrame(wxWindow* parent, wxWindow* table, const LegendStyle& style,
                        const std::vector<LegendEntry>& entries) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);

  const wxFont font = layout_text::LayoutFont();
  wxPanel* days = MakePanel(parent, wxSize(kWidth, 35), *wxWHITE);
  for (int d = 0; d < 7; ++d) {
    wxStaticText* name = MakeText(days, wxGetTranslation(kDayNames[d]), font,
                                  wxSize(100 - 2 * kLabelMargin, 35 - 15));
    name->Move(kHourColumn + 100 * d + (100 - name->GetSize().x) / 2, 15);
  }

  wxPanel* hours = MakePanel(parent, wxSize(kHourColumn, 480), *wxWHITE);
  auto* background =
      new layout_Img(hours, LoadPicture("IDR_SCHEDULE_TIME_BG"), wxSize(kHourColumn, 480));
  background->Move(0, 0);
  for (int k = 0; k < 8; ++k) {
    // Children of the background picture, which lies at the column's origin:
    // on GTK a sibling panel would cover labels drawn by the column itself.
    wxStaticText* label = MakeText(background, wxGetTranslation(kHourLabels[k]), font,
                                   wxSize(72 - kLabelMargin, 60));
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
