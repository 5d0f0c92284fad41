#include "layout/banner.h"

#include <wx/dc.h>
#include <wx/utils.h>

#include "layout/owner_draw.h"
#include "layout/text_fit.h"
#include "platform/desktop/web_opener.h"

namespace {

constexpr int kLineHeight = 15;  // the firmware line lies this far below the model line
constexpr int kMargin = 4;       // between a line's end and the next column or the edge

layout_Banner::WebOpener& Opener() {
  static layout_Banner::WebOpener opener = OpenWebAddress;
  return opener;
}

}  // namespace

wxBEGIN_EVENT_TABLE(layout_Banner, layout_StillPanel)
  EVT_ERASE_BACKGROUND(layout_Banner::OnEraseBackground)
  EVT_LEFT_UP(layout_Banner::OnLeftUp)
wxEND_EVENT_TABLE()

layout_Banner::layout_Banner(wxWindow* parent, const wxString labels[3], const wxBitmap& bitmap,
                             wxString version, wxString webAddress, wxColour textColour,
                             wxSize size, wxPoint versionPos, wxPoint addressPos,
                             wxPoint deviceInfoPos)
    : layout_StillPanel(parent, wxDefaultPosition, size),
      m_bitmap(bitmap),
      m_version(std::move(version)),
      m_versionPos(versionPos),
      m_webAddress(std::move(webAddress)),
      m_addressPos(addressPos),
      m_deviceInfoPos(deviceInfoPos),
      m_textColour(textColour),
      m_labels{labels[0], labels[1], labels[2]} {}

layout_Banner::WebOpener layout_Banner::SetWebOpener(WebOpener opener) {
  WebOpener previous = Opener();
  Opener() = opener ? std::move(opener) : WebOpener(OpenWebAddress);
  return previous;
}

void layout_Banner::OnEraseBackground(wxEraseEvent& event) {
  layout_draw::OnErase(*this, event, [this](wxDC& dc) {
    dc.SetTextForeground(m_textColour);
    if (m_bitmap.IsOk()) dc.DrawBitmap(m_bitmap, 0, 0, false);
    const wxFont font = layout_draw::GuiFont();
    // The left column's lines end where the device lines begin.
    const int rightEdge = GetClientSize().x - kMargin;
    const int columnEdge = m_deviceInfoPos.x > m_versionPos.x ? m_deviceInfoPos.x - kMargin
                                                              : rightEdge;
    auto line = [&](const wxString& text, wxPoint at, int edge) {
      const layout_text::FittedText fitted =
          layout_text::FitText(text, font, wxSize(edge - at.x, kLineHeight));
      dc.SetFont(fitted.font);
      dc.DrawText(fitted.text, at);
    };
    line(m_labels[0] + m_version, m_versionPos, columnEdge);
    line(m_webAddress, m_addressPos, m_addressPos.x < m_deviceInfoPos.x ? columnEdge : rightEdge);
    // Each device line on its own: a firmware text without a model name
    // still stands on the second line.
    if (!m_modelText.empty()) line(m_labels[1] + m_modelText, m_deviceInfoPos, rightEdge);
    if (!m_firmwareText.empty()) {
      line(m_labels[2] + m_firmwareText,
           wxPoint(m_deviceInfoPos.x, m_deviceInfoPos.y + kLineHeight), rightEdge);
    }
  });
}

void layout_Banner::OnLeftUp(wxMouseEvent& event) {
  // A press on the banner dragged off it reaches here on X11: not a click.
  if (!layout_draw::InsideClient(*this, event.GetPosition())) return;
  // Only web addresses: the text may come from a catalog.
  if (!IsWebAddress(m_webAddress)) return;
  wxBusyCursor busy;
  Opener()(m_webAddress);
}
