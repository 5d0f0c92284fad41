#include "pages/option_controls.h"

#include <vector>

#include <wx/dcclient.h>
#include <wx/hyperlink.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/translation.h>

#include "layout/owner_draw.h"
#include "pages/control_ids.h"
#include "pages/tables/language_tables.h"
#include "pages/tables/layout_rules.h"
#include "platform/desktop/keyboard_focus.h"
#include "resources/pictures.h"

LanguageRow LanguageRowOf(const wxLocale* locale) {
  const wxString name =
      locale != nullptr
          ? locale->GetCanonicalName()
          : wxString(kLanguageNames[kLanguageCodeRow][kDefaultLanguageIndex]);
  return LanguageRowOf(name.utf8_string(), [](const char* code) {
    return wxGetTranslation(wxString::FromUTF8(code)).utf8_string();
  });
}

PageColumns ColumnsOf(const wxLocale* locale) {
  const SettingsColumns columns = ColumnsForRow(LanguageRowOf(locale));
  return {columns.titleX, columns.itemsX, columns.itemGap};
}

PageWidths SettingsRowWidths(int contentEnd, int visibleHeight) {
  return ProfileRowWidths(kSettingsContentWidth, contentEnd, visibleHeight);
}

PageWidths ProfileRowWidths(int baseRowWidth, int contentEnd, int visibleHeight) {
  const RowWidths widths = ChooseRowWidths(baseRowWidth, contentEnd, visibleHeight);
  return {widths.row, widths.separator};
}

wxFont MakeTitleFont() {
  // The layout font's own face, so that the desktop's family is kept.
  return layout_text::LayoutFont(layout_text::kDesignPoints + 1, true);
}

wxFont PageFont() { return layout_text::LayoutFont(); }

wxString PageText(const char* text, LabelText kind) {
  const wxString source = wxString::FromUTF8(text);
  return kind == LabelText::kVerbatim ? source : wxGetTranslation(source);
}

wxStaticText* MakeText(wxWindow* parent, const wxString& label, const wxFont& font, wxSize room,
                       layout_text::Wrap wrap) {
  return layout_text::MakeFittedText(parent, label, font, room, wrap);
}

wxRadioButton* MakeBareRadio(wxWindow* parent, int id, wxPoint pos, long style) {
  // Measuring a radio button costs the toolkit its theme's pictures; a bare
  // one's size depends on nothing of its own.
  static wxSize measured = wxDefaultSize;
  auto* radio = new wxRadioButton(parent, id, wxEmptyString, pos, measured, style,
                                  wxDefaultValidator, "radioButton");
  if (measured == wxDefaultSize) {
    measured = radio->GetSize();
  } else {
    radio->SetMinSize(wxDefaultSize);  // as one made without a size has
  }
  return radio;
}

wxBitmap SeparatorPicture() {
  // Every page cuts its separators from the one line. Made once and never
  // freed, as the toolkit it belongs to outlives every window.
  static const wxBitmap* const line = new wxBitmap(LoadPicture("IDR_LINE"));
  return *line;
}

namespace {

// A picture scaled to a width, made once for each: the pages' separators
// come in a few widths.
wxBitmap ScaledLine(const wxBitmap& picture, int width) {
  struct Scaled {
    wxBitmap picture;
    int width;
    wxBitmap line;
  };
  static auto* const made = new std::vector<Scaled>;
  for (const Scaled& scaled : *made)
    if (scaled.width == width && scaled.picture.IsSameAs(picture)) return scaled.line;
  const wxBitmap line(picture.ConvertToImage().Scale(width, 1, wxIMAGE_QUALITY_NORMAL));
  made->push_back({picture, width, line});
  return line;
}

}  // namespace

wxStaticBitmap* MakeSeparator(wxWindow* parent, const wxBitmap& picture, int x, int y, int width) {
  const wxBitmap line = picture.IsOk() ? ScaledLine(picture, width) : wxBitmap();
  return new wxStaticBitmap(parent, wxID_ANY, line, wxPoint(x, y), wxSize(width, 1), 0,
                            "staticBitmap");
}

namespace {

// wxGenericHyperlinkCtrl::Create reads the link's font to underline it, and
// a control without a font of its own asks GTK for its class's style (some
// twelve million instructions a link) for a font replaced at once. Until the
// page's font is set, the link answers with the desktop's GUI font, which
// that style gives it; the answer holds only for a Create called from here.
class ScheduleLink final : public wxGenericHyperlinkCtrl {
 public:
  explicit ScheduleLink(wxWindow* parent) {
    // The address stays empty: the main window handles the click, so
    // nothing is ever opened.
    Create(parent, ID_SCHEDULE_LINK, _("Edit..."), wxEmptyString, wxDefaultPosition,
           wxDefaultSize, wxHL_DEFAULT_STYLE, "hyperlink");
    // Before the library's own painting, bound in Create: that one marks
    // the focus with the renderer's focus rectangle, which GTK 3 does not
    // draw.
    Bind(wxEVT_PAINT, &ScheduleLink::OnPaint, this);
  }

  wxVisualAttributes GetDefaultAttributes() const override {
    if (m_fontSet) return wxGenericHyperlinkCtrl::GetDefaultAttributes();
    wxVisualAttributes attributes;
    attributes.font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    return attributes;
  }

  void SetPageFont(const wxFont& font) {
    SetFont(font);
    m_fontSet = true;
  }

 private:
  // The library's link answers Space only; a GTK link answers Return too.
  void OnChar(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers()) {
      SendEvent();
      return;
    }
    event.Skip();
  }

  // The text as the library draws it, and the focus marked as the tabs and
  // the sync button mark theirs.
  void OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetFont(GetFont());
    dc.SetTextForeground(GetForegroundColour());
    dc.SetTextBackground(GetBackgroundColour());
    const wxRect label = GetLabelRect();
    dc.DrawText(GetLabel(), label.GetTopLeft());
    layout_draw::MarkFocus(*this, dc, label);
  }

  // A key that makes GTK start showing the focus shows the mark.
  void OnKeyDown(wxKeyEvent& event) {
    if (FocusIsShownIn(*this)) Refresh();
    event.Skip();
  }

  bool m_fontSet = false;
  wxDECLARE_EVENT_TABLE();
};

wxBEGIN_EVENT_TABLE(ScheduleLink, wxGenericHyperlinkCtrl)
  EVT_CHAR(ScheduleLink::OnChar)
  EVT_KEY_DOWN(ScheduleLink::OnKeyDown)
wxEND_EVENT_TABLE()

}  // namespace

wxGenericHyperlinkCtrl* MakeScheduleLink(wxWindow* parent) {
  auto* link = new ScheduleLink(parent);
  // One point larger than the pages' font; measured as text, since GTK sizes
  // the control in the font it was made with.
  const wxString label = link->GetLabel();
  const wxSize chrome = layout_text::ControlChrome(*link, label);
  const wxFont font =
      layout_text::TextFont(layout_text::LayoutFont(layout_text::kDesignPoints + 1), label);
  link->SetPageFont(font);
  const wxSize size = layout_text::TextExtent(label, font) + chrome;
  // The focus mark's room above and below the text, which stays where it
  // was: the link is centred on its line.
  link->SetSize(size.x + 12, size.y + 2 * layout_draw::FocusMarkRoom().y);
  link->SetBackgroundColour(*wxWHITE);
  link->SetVisited(false);
  SetScheduleLinkEnabled(*link, false);
  return link;
}

void SetScheduleLinkEnabled(wxGenericHyperlinkCtrl& link, bool enabled) {
  const wxColour& colour = enabled ? *wxBLUE : *wxLIGHT_GREY;
  link.SetNormalColour(colour);
  link.SetVisitedColour(colour);
  link.Enable(enabled);
  link.Refresh();
}
