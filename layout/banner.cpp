#include "layout/banner.h"

#include <wx/dc.h>
#include <wx/utils.h>

#include "layout/owner_draw.h"
#include "platform/desktop/web_opener.h"

namespace {

layout_Banner::WebOpener& Opener() {
  static layout_Banner::WebOpener opener = OpenWebAddress;
  return opener;
}

}  // namespace

wxBEGIN_EVENT_TABLE(layout_Banner, wxPanel)
  EVT_ERASE_BACKGROUND(layout_Banner::OnEraseBackground)
  EVT_LEFT_UP(layout_Banner::OnLeftUp)
wxEND_EVENT_TABLE()

layout_Banner::layout_Banner(wxWindow* parent, const wxString labels[3], const wxBitmap& bitmap,
                             wxString version, wxString webAddress, wxColour textColour,
                             wxSize size, wxPoint versionPos, wxPoint addressPos,
                             wxPoint deviceInfoPos)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxBORDER_NONE, "panel"),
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
    dc.SetFont(layout_draw::GuiFont());
    dc.SetTextForeground(m_textColour);
    if (m_bitmap.IsOk()) dc.DrawBitmap(m_bitmap, 0, 0, false);
    dc.DrawText(m_labels[0] + m_version, m_versionPos);
    dc.DrawText(m_webAddress, m_addressPos);
    // Each device line on its own: a firmware text without a model name
    // still stands on the second line.
    if (!m_modelText.empty()) dc.DrawText(m_labels[1] + m_modelText, m_deviceInfoPos);
    if (!m_firmwareText.empty()) {
      dc.DrawText(m_labels[2] + m_firmwareText, m_deviceInfoPos.x, m_deviceInfoPos.y + 15);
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
