/*
 * Draws the status strip for the current state: that state's picture at the origin, then the shown
 * text, shrunk where needed to stay clear of the picture's rounded end. Drawing happens in the
 * erase handler, which takes its font from FittedText and its place from TextAt, both worked out
 * from the current client size.
 */
#include "layout/status.h"

#include <wx/dc.h>

#include "layout/owner_draw.h"
#include "layout/text_fit.h"
#include "layout/text_place.h"
#include "resources/pictures.h"

namespace {
constexpr int kEndMargin = 8;  // the picture's rounded end
}  // namespace

wxBEGIN_EVENT_TABLE(layout_Status, layout_StillPanel)
  EVT_ERASE_BACKGROUND(layout_Status::OnEraseBackground)
wxEND_EVENT_TABLE()

layout_Status::layout_Status(wxWindow* parent, const wxString texts[5],
                             const wxString bitmapNames[5], wxSize size, wxPoint textPos,
                             wxColour textColour, int pointSize)
    : layout_StillPanel(parent, wxDefaultPosition, size),
      m_textPos(textPos),
      m_textColour(textColour),
      m_pointSize(pointSize) {
  for (int i = 0; i < kPageStateCount; ++i) {
    m_pictures[i] = LazyPicture::Named(bitmapNames[i]);
    m_texts[i] = texts[i];
  }
  m_text = m_texts[PAGE_STATE_DISCONNECTED];
}

void layout_Status::OnEraseBackground(wxEraseEvent& event) {
  layout_draw::OnErase(*this, event, [this](wxDC& dc) {
    dc.SetTextForeground(m_textColour);
    // A state out of range or a picture that did not load skips the picture; the text still draws.
    if (IsPageState(m_state) && m_pictures[m_state].Get().IsOk()) {
      dc.DrawBitmap(m_pictures[m_state].Get(), 0, 0, false);
    }
    const layout_text::FittedText fitted = FittedText();
    dc.SetFont(fitted.font);
    dc.DrawText(fitted.text, TextAt(fitted));
  });
}

wxPoint layout_Status::TextAt(const layout_text::FittedText& fitted) const {
  return wxPoint(m_textPos.x,
                 layout_text::CentredTop(fitted.text, fitted.font, GetClientSize().y / 2.0));
}

layout_text::FittedText layout_Status::FittedText() const {
  return layout_text::FitText(m_text, m_font.IsOk() ? m_font : layout_text::LayoutFont(m_pointSize),
                              TextRoom());
}

wxSize layout_Status::TextRoom() const {
  const wxSize size = GetClientSize();
  // Width 200 with text at x 40 leaves 200 - 8 - 40 = 152 pixels.
  return wxSize(size.x - kEndMargin - m_textPos.x, size.y - m_textPos.y);
}
