#include "layout/tab.h"

#include <climits>

#include <wx/dc.h>

#include "layout/owner_draw.h"
#include "layout/text_fit.h"
#include "layout/text_place.h"

namespace {

constexpr int kMargin = 4;             // between a label and its picture's edge
constexpr int kSyncLabelEnd = 15;      // picture after the sync label

void Call(wxWindow* owner, LayoutCallback callback, void* argument) {
  if (owner != nullptr && callback != nullptr) (owner->*callback)(argument);
}

}  // namespace

wxBEGIN_EVENT_TABLE(layout_Tab, wxPanel)
  EVT_ERASE_BACKGROUND(layout_Tab::OnEraseBackground)
  EVT_LEAVE_WINDOW(layout_Tab::OnLeaveWindow)
  EVT_ENTER_WINDOW(layout_Tab::OnEnterWindow)
  EVT_LEFT_UP(layout_Tab::OnLeftUp)
  EVT_LEFT_DOWN(layout_Tab::OnLeftDown)
  EVT_KEY_DOWN(layout_Tab::OnKeyDown)
  EVT_SET_FOCUS(layout_Tab::OnFocusChange)
  EVT_KILL_FOCUS(layout_Tab::OnFocusChange)
wxEND_EVENT_TABLE()

layout_Tab::layout_Tab(wxWindow* owner, const LazyPicture& out, const LazyPicture& over,
                       const LazyPicture& down, wxSize size, int pageId, wxString label,
                       wxPoint labelPos, wxColour colour, TabClickCallback onClick)
    : wxPanel(owner, wxID_ANY, wxDefaultPosition, size, wxBORDER_NONE, "panel"),
      m_owner(owner),
      m_pictures{out, over, down},
      m_label(std::move(label)),
      m_labelPos(labelPos),
      m_colour(colour),
      m_onClick(onClick),
      m_pageId(pageId) {}

void layout_Tab::OnEraseBackground(wxEraseEvent& event) {
  layout_draw::OnErase(*this, event, [this](wxDC& dc) {
    dc.SetTextForeground(m_colour);
    const wxBitmap& picture = layout_draw::StatePicture(m_pictures, m_state);
    if (picture.IsOk()) dc.DrawBitmap(picture, 0, 0, false);
    const layout_text::FittedText fitted = FittedLabel();
    dc.SetFont(fitted.font);
    const int width = fitted.extent.x;
    const wxPoint at(m_labelPos.x - width / 2, m_labelPos.y);
    dc.DrawText(fitted.text, at);
    layout_draw::MarkFocus(*this, dc, wxRect(at, fitted.extent));
  });
}

layout_text::FittedText layout_Tab::FittedLabel() const {
  wxFont font = layout_draw::GuiFont();
  font.SetUnderlined(m_state == BUTTON_STATE_OVER);
  // Centred on x: as wide as the nearer edge allows on both sides.
  const wxSize size = GetClientSize();
  const int half = std::min(m_labelPos.x, size.x - m_labelPos.x) - kMargin;
  return layout_text::FitText(m_label, font, wxSize(2 * half, size.y - m_labelPos.y));
}

void layout_Tab::OnLeaveWindow(wxMouseEvent&) {
  if (m_locked) return;
  layout_draw::SetState(*this, m_state, BUTTON_STATE_OUT);
}

void layout_Tab::OnEnterWindow(wxMouseEvent&) {
  if (m_locked) return;
  layout_draw::SetState(*this, m_state, BUTTON_STATE_OVER);
}

void layout_Tab::OnLeftDown(wxMouseEvent&) {
  if (m_locked) return;
  layout_draw::SetState(*this, m_state, BUTTON_STATE_DOWN);
}

void layout_Tab::OnLeftUp(wxMouseEvent& event) {
  if (m_locked) return;
  if (!layout_draw::InsideClient(*this, event.GetPosition())) {
    // Pressed here, released elsewhere (X11 sends us the release): no click.
    m_state = BUTTON_STATE_OUT;
    Refresh();
    return;
  }
  Click();
}

void layout_Tab::Click() {
  int pageId = m_pageId;
  Call(m_owner, m_onClick, &pageId);
  m_locked = true;  // also when the owner ignored the click
}

void layout_Tab::OnKeyDown(wxKeyEvent& event) {
  if (!layout_draw::PressedByKey(*this, event) || m_locked) return;
  Click();
  // The owner selected the tab without repainting it: a click had shown
  // its pressed picture already.
  Refresh();
}

void layout_Tab::OnFocusChange(wxFocusEvent& event) {
  Refresh();  // the focus mark
  event.Skip();
}

wxBEGIN_EVENT_TABLE(layout_SyncButton, wxPanel)
  EVT_ERASE_BACKGROUND(layout_SyncButton::OnEraseBackground)
  EVT_LEAVE_WINDOW(layout_SyncButton::OnLeaveWindow)
  EVT_ENTER_WINDOW(layout_SyncButton::OnEnterWindow)
  EVT_LEFT_UP(layout_SyncButton::OnLeftUp)
  EVT_LEFT_DOWN(layout_SyncButton::OnLeftDown)
  EVT_KEY_DOWN(layout_SyncButton::OnKeyDown)
  EVT_SET_FOCUS(layout_SyncButton::OnFocusChange)
  EVT_KILL_FOCUS(layout_SyncButton::OnFocusChange)
  EVT_SIZE(layout_SyncButton::OnSize)
wxEND_EVENT_TABLE()

layout_SyncButton::layout_SyncButton(wxWindow* owner, const LazyPicture& out,
                                     const LazyPicture& over, const LazyPicture& down,
                                     wxString label, wxColour colour,
                                     wxPoint labelPos, SyncClickCallback onClick,
                                     SyncLayoutCallback onLayout, int pointSize)
    : wxPanel(owner, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, "panel"),
      m_owner(owner),
      m_pictures{out, over, down},
      m_label(std::move(label)),
      m_colour(colour),
      m_labelPos(labelPos),
      m_onClick(onClick),
      m_onLayout(onLayout),
      m_pointSize(pointSize) {}

void layout_SyncButton::OnEraseBackground(wxEraseEvent& event) {
  layout_draw::OnErase(*this, event, [this](wxDC& dc) {
    const layout_text::FittedText fitted = FittedLabel();
    dc.SetFont(fitted.font);
    dc.SetTextForeground(m_colour);
    // The button follows its label: 15 pixels of picture after the text.
    const wxSize size(m_labelPos.x + fitted.extent.x + kSyncLabelEnd, m_height);
    SetMaxSize(size);
    SetMinSize(size);
    const wxBitmap& picture = layout_draw::StatePicture(m_pictures, m_state);
    if (picture.IsOk()) dc.DrawBitmap(picture, 0, 0, false);
    const wxPoint at = LabelAt(fitted);
    dc.DrawText(fitted.text, at);
    layout_draw::MarkFocus(*this, dc, wxRect(at, fitted.extent));
  });
  Call(m_owner, m_onLayout, nullptr);
}

wxPoint layout_SyncButton::LabelAt(const layout_text::FittedText& fitted) const {
  return wxPoint(m_labelPos.x, layout_text::CentredTop(fitted.text, fitted.font, m_height / 2.0));
}

layout_text::FittedText layout_SyncButton::FittedLabel() const {
  const wxFont font = m_font.IsOk() ? m_font : layout_text::LayoutFont(m_pointSize, false, true);
  return layout_text::FitText(m_label, font, LabelRoom());
}

wxSize layout_SyncButton::LabelRoom() const {
  const int room = m_maxWidth > 0 ? m_maxWidth - m_labelPos.x - kSyncLabelEnd : INT_MAX / 2;
  return wxSize(room, m_height - m_labelPos.y);
}

void layout_SyncButton::OnSize(wxSizeEvent& event) {
  // The erase that sized the button was clipped to its old area: whatever
  // the new size uncovers is drawn anew, picture and label. Every repaint
  // lays the row out again, and the toolkit reports the size then even when
  // it stays: a repaint for that would start the next one, without end.
  if (event.GetSize() != m_laidOutSize) Refresh();
  m_laidOutSize = event.GetSize();
  event.Skip();
}

void layout_SyncButton::OnLeaveWindow(wxMouseEvent&) {
  layout_draw::SetState(*this, m_state, BUTTON_STATE_OUT);
}

void layout_SyncButton::OnEnterWindow(wxMouseEvent&) {
  layout_draw::SetState(*this, m_state, BUTTON_STATE_OVER);
}

void layout_SyncButton::OnLeftDown(wxMouseEvent&) {
  layout_draw::SetState(*this, m_state, BUTTON_STATE_DOWN);
}

void layout_SyncButton::OnLeftUp(wxMouseEvent& event) {
  // Dragged off and released outside: X11 still sends us the release; a
  // sync must not start from it.
  if (layout_draw::InsideClient(*this, event.GetPosition())) {
    Click();
    return;
  }
  layout_draw::SetState(*this, m_state, BUTTON_STATE_OUT);
}

void layout_SyncButton::Click() {
  Call(m_owner, m_onClick, nullptr);
  layout_draw::SetState(*this, m_state, BUTTON_STATE_OUT);
}

void layout_SyncButton::OnKeyDown(wxKeyEvent& event) {
  if (layout_draw::PressedByKey(*this, event)) Click();
}

void layout_SyncButton::OnFocusChange(wxFocusEvent& event) {
  Refresh();  // the focus mark
  event.Skip();
}
