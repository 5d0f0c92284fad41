#pragma once
// layout_Banner: the picture strip across the top of the main window with the
// version, the maker's web address and the connected recorder's model and
// firmware lines. A release of the left button on it opens the address.

#include <functional>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/panel.h>

#include "layout/still_panel.h"

// It takes no keyboard focus: the address it opens stands on it as text.
class layout_Banner : public layout_StillPanel {
 public:
  // Opens a web address; the default is the desktop layer's OpenWebAddress.
  using WebOpener = std::function<bool(const wxString&)>;

  layout_Banner(wxWindow* parent, const wxString labels[3], const wxBitmap& bitmap,
                wxString version, wxString webAddress, wxColour textColour, wxSize size,
                wxPoint versionPos, wxPoint addressPos, wxPoint deviceInfoPos);
  ~layout_Banner() override = default;

  // Replaces the opener of every banner (tests keep the browser shut);
  // returns the previous one. An empty opener restores the default.
  static WebOpener SetWebOpener(WebOpener opener);

  wxBitmap m_bitmap;
  wxString m_version;
  wxPoint m_versionPos;
  wxString m_webAddress;
  wxPoint m_addressPos;
  wxString m_modelText;     // written by the main window, which then refreshes
  wxString m_firmwareText;  // the same
  wxPoint m_deviceInfoPos;  // the model line; the firmware line is 15 pixels below
  wxColour m_textColour;
  wxString m_labels[3];  // before the version, the model, the firmware text

 private:
  void OnEraseBackground(wxEraseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  wxDECLARE_EVENT_TABLE();
};
