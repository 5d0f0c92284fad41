/*
 * Constructs a wxPanel whose container never gives the panel itself the focus.
 */
#include "layout/still_panel.h"

layout_StillPanel::layout_StillPanel(wxWindow* parent, wxPoint pos, wxSize size, long style,
                                     const wxString& name)
    : wxPanel(parent, wxID_ANY, pos, size, style, name) {
  m_container.DisableSelfFocus();
}
