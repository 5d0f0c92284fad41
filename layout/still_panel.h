#pragma once
// layout_StillPanel: a panel that only shows (a filler, a picture, the status
// panel, the banner, a strip of texts). It never takes the keyboard focus
// itself, from the Tab key or from a click: a wxPanel without children that
// take it would be a Tab stop that shows nothing and answers no key. Windows
// on it that take input (an image button on a strip) still do.

#include <wx/panel.h>

class layout_StillPanel : public wxPanel {
 public:
  layout_StillPanel(wxWindow* parent, wxPoint pos, wxSize size, long style = wxBORDER_NONE,
                    const wxString& name = "panel");
  ~layout_StillPanel() override = default;
};
