/*
 * layout_Img and layout_ImgButton draw only inside their erase-background handlers, through
 * layout_draw::OnErase. The button keeps its mouse state in m_state; the enter, leave and press
 * handlers set it through SetState, which also repaints. The erase handler then picks the picture
 * and the label colour from that state. A release inside the button, or a press key, goes through
 * Click, which resets the state and sends a command event of m_eventType with id m_id. A focus
 * change only triggers a repaint, so that the focus mark appears or disappears.
 */
#include "layout/img.h"

#include <wx/dc.h>

#include "layout/owner_draw.h"
#include "layout/text_fit.h"

wxBEGIN_EVENT_TABLE(layout_Img, layout_StillPanel)
  EVT_ERASE_BACKGROUND(layout_Img::OnEraseBackground)
wxEND_EVENT_TABLE()

layout_Img::layout_Img(wxWindow* parent, const wxBitmap& bitmap, wxSize size)
    : layout_StillPanel(parent, wxDefaultPosition, size), m_bitmap(bitmap) {}

void layout_Img::OnEraseBackground(wxEraseEvent& event) {
  layout_draw::OnErase(*this, event, [this](wxDC& dc) {
    // The bitmap is drawn unscaled at the origin; if it is invalid, only the cleared background
    // shows.
    if (m_bitmap.IsOk()) dc.DrawBitmap(m_bitmap, 0, 0, false);
  });
}

wxBEGIN_EVENT_TABLE(layout_ImgButton, wxPanel)
  EVT_ERASE_BACKGROUND(layout_ImgButton::OnEraseBackground)
  EVT_LEAVE_WINDOW(layout_ImgButton::OnLeaveWindow)
  EVT_ENTER_WINDOW(layout_ImgButton::OnEnterWindow)
  EVT_LEFT_UP(layout_ImgButton::OnLeftUp)
  EVT_LEFT_DOWN(layout_ImgButton::OnLeftDown)
  EVT_KEY_DOWN(layout_ImgButton::OnKeyDown)
  EVT_SET_FOCUS(layout_ImgButton::OnFocusChange)
  EVT_KILL_FOCUS(layout_ImgButton::OnFocusChange)
wxEND_EVENT_TABLE()

layout_ImgButton::layout_ImgButton(wxWindow* parent, const LazyPicture& out,
                                   const LazyPicture& over, const LazyPicture& down, wxPoint pos,
                                   wxSize size, const wxString& label, int labelX, int labelY,
                                   wxEventType eventType)
    : wxPanel(parent, wxID_ANY, pos, size, wxBORDER_NONE, "panel"),
      m_pictures{out, over, down},
      m_label(label),
      m_labelPos(labelX, labelY),
      m_font(LabelFont()),
      m_eventType(eventType) {}

wxFont layout_ImgButton::LabelFont() {
  return layout_text::LayoutFont(layout_text::kDesignPoints + 2, false, true);
}

void layout_ImgButton::OnEraseBackground(wxEraseEvent& event) {
  layout_draw::OnErase(*this, event, [this](wxDC& dc) {
    dc.SetFont(m_font);
    const wxBitmap& picture = layout_draw::StatePicture(m_pictures, m_state);
    if (picture.IsOk()) dc.DrawBitmap(picture, 0, 0, false);
    // The label is red while the pointer is over the button or it is pressed, and blue otherwise;
    // after OnLeftDown, for example, the third picture and a red label show until the release.
    const bool hot = m_state == BUTTON_STATE_OVER || m_state == BUTTON_STATE_DOWN;
    dc.SetTextForeground(hot ? *wxRED : *wxBLUE);
    dc.DrawText(m_label, m_labelPos);
    // The frame's size comes from the label measured in m_font, which was set on the context
    // above.
    layout_draw::MarkFocus(*this, dc, wxRect(m_labelPos, dc.GetTextExtent(m_label)));
  });
}

void layout_ImgButton::OnLeaveWindow(wxMouseEvent&) {
  layout_draw::SetState(*this, m_state, BUTTON_STATE_OUT);
}

void layout_ImgButton::OnEnterWindow(wxMouseEvent&) {
  layout_draw::SetState(*this, m_state, BUTTON_STATE_OVER);
}

void layout_ImgButton::OnLeftDown(wxMouseEvent&) {
  layout_draw::SetState(*this, m_state, BUTTON_STATE_DOWN);
}

void layout_ImgButton::OnLeftUp(wxMouseEvent& event) {
  // A press dragged off and released outside arrives here on X11; it is no click.
  if (layout_draw::InsideClient(*this, event.GetPosition())) {
    Click();
    return;
  }
  // The pointer was released outside the button, so the first picture returns.
  layout_draw::SetState(*this, m_state, BUTTON_STATE_OUT);
}

void layout_ImgButton::Click() {
  // The state is set directly rather than through SetState, so that only one Refresh is issued,
  // and it comes before the event.
  m_state = BUTTON_STATE_OUT;
  // Refresh first: the receiver may close the window holding the button.
  Refresh();
  wxCommandEvent click(m_eventType, m_id);
  click.SetEventObject(this);
  // A command event propagates from the button up through its parents, so the creator's handler
  // receives the click.
  GetEventHandler()->ProcessEvent(click);
}

void layout_ImgButton::OnKeyDown(wxKeyEvent& event) {
  // Any key that is not a press key is skipped inside PressedByKey, so Tab still moves the focus.
  if (layout_draw::PressedByKey(*this, event)) Click();
}

void layout_ImgButton::OnFocusChange(wxFocusEvent& event) {
  Refresh();  // the focus mark
  // Skipping the event lets the default focus handling run as well.
  event.Skip();
}
