#include "layout/scrolled_panel.h"

#include <algorithm>

#include <wx/utils.h>

#include "platform/desktop/font_checks.h"
#include "platform/desktop/keyboard_focus.h"

namespace {

// A window that the keyboard cannot reach: only SetFocus gives it the focus.
class FocusSink : public wxWindow {
 public:
  explicit FocusSink(wxWindow* parent)
      : wxWindow(parent, wxID_ANY, wxPoint(-10, -10), wxSize(1, 1), 0, "staticText") {}
  bool AcceptsFocusFromKeyboard() const override { return false; }
};

}  // namespace

std::unique_ptr<ScrollStepTable> MakeScrollStepTable(int positions) {
  // A page whose content fits has a count of 0 or less; its table still has
  // the one position 0 instead of a negative size.
  const int n = std::max(positions, 1);
  auto table = std::make_unique<ScrollStepTable>();
  table->pairs.assign(static_cast<size_t>(n), ScrollStep{1, 1});
  table->pairs.front().back = 0;
  table->pairs.back().forward = 0;
  return table;
}

wxBEGIN_EVENT_TABLE(layout_ScolledPanel, wxScrolled<wxPanel>)
  EVT_MOUSEWHEEL(layout_ScolledPanel::OnMouseWheel)
  EVT_SCROLLWIN(layout_ScolledPanel::OnScroll)
  EVT_CHILD_FOCUS(layout_ScolledPanel::OnChildFocus)
wxEND_EVENT_TABLE()

layout_ScolledPanel::layout_ScolledPanel(int step, wxWindow* parent, int width, int height,
                                         int virtualWidth, int contentEnd)
    : wxScrolled<wxPanel>(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          wxBORDER_NONE | wxHSCROLL | wxVSCROLL, "panel"),
      m_width(width),
      m_height(height),
      m_virtualWidth(virtualWidth),
      m_contentEnd(contentEnd),
      m_step(step > 0 ? step : 1) {  // a zero unit would divide by zero below
  SetScrollRate(1, m_step);
  SetContentEnd(contentEnd);
}

void layout_ScolledPanel::SetContentEnd(int contentEnd) {
  const int below = contentEnd - m_height;
  // Whole steps needed to show the last pixel, rounded up. Rounded up for a
  // negative remainder too, content ending a few pixels above the visible
  // bottom would get a step to scroll although it fits.
  m_count = below / m_step + (below % m_step > 0 ? 1 : 0);
  m_contentEnd = m_height + m_step * m_count;
  SetVirtualSize(m_virtualWidth, m_contentEnd);
}

void layout_ScolledPanel::AdjustScrollbars() {
  if (m_sized) wxScrolled<wxPanel>::AdjustScrollbars();
}

void layout_ScolledPanel::DoSetSize(int x, int y, int width, int height, int sizeFlags) {
  const bool first = !m_sized;
  m_sized = true;
  wxScrolled<wxPanel>::DoSetSize(x, y, width, height, sizeFlags);
  // The size event sets the bars too, but a size that did not change sends none.
  if (first) AdjustScrollbars();
}

void layout_ScolledPanel::ScrollToTop() {
  m_yPos = 0;
  ShowPosition();
}

wxWindow* layout_ScolledPanel::MakeFocusSink() {
  auto* sink = new FocusSink(this);
  sink->Bind(wxEVT_KEY_DOWN, &layout_ScolledPanel::OnSinkKey, this);
  m_focusSink = sink;
  return sink;
}

void layout_ScolledPanel::OnSinkKey(wxKeyEvent& event) {
  // Tab from the sink would go on from where the sink stands in GTK's order
  // of the window, which it is left out of: past the page.
  if (event.GetKeyCode() == WXK_TAB && !event.HasModifiers() &&
      FocusInto(*this, !event.ShiftDown())) {
    return;
  }
  event.Skip();
}

void layout_ScolledPanel::OnChildFocus(wxChildFocusEvent& event) {
  event.Skip();  // the windows above see it too
  wxWindow* focused = FindFocus();
  if (focused == nullptr || focused == m_focusSink || !IsDescendant(focused)) return;
  // A click focuses what it clicks: the view stays where the user put it.
  const wxMouseState mouse = wxGetMouseState();
  if (mouse.LeftIsDown() || mouse.MiddleIsDown() || mouse.RightIsDown()) return;
  // The whole of a control made of parts (a picker's field and buttons).
  wxWindow* control = focused;
  while (control->GetParent() != this) control = control->GetParent();
  const wxRect rect(ScreenToClient(control->GetScreenPosition()), control->GetSize());
  const int position = PositionShowing(rect);
  if (position == m_yPos) return;
  m_yPos = position;
  ShowPosition();
}

int layout_ScolledPanel::PositionShowing(const wxRect& rect) const {
  const int view = GetClientSize().y;
  const int start = std::clamp(m_yPos, 0, MaxPosition());
  // Where the rectangle's top stands when the view starts at `position`.
  auto top = [&](int position) { return rect.y - (position - start) * m_step; };
  // Of one taller than the view, as much as fits from its top.
  const int height = std::min(rect.height, view);
  int position = start;
  while (position > 0 && top(position) < 0) {
    const int back = BackStep(position);
    if (back == 0) break;
    position = std::max(position - back, 0);
  }
  while (position < MaxPosition() && top(position) + height > view) {
    const int next = std::min(position + ForwardStep(position), MaxPosition());
    // A step that would take its top out of view at the other end is not taken.
    if (next == position || top(next) < 0) break;
    position = next;
  }
  return position;
}

void layout_ScolledPanel::ScrollWindow(int dx, int dy, const wxRect* rect) {
  std::vector<wxWindow*> hidden;
  for (wxWindow* child : GetChildren()) {
    if (!child->IsShown()) hidden.push_back(child);
  }
  // All within this call: GTK draws nothing before they are hidden again.
  for (wxWindow* child : hidden) child->Show();
  wxScrolled<wxPanel>::ScrollWindow(dx, dy, rect);
  for (wxWindow* child : hidden) child->Hide();
}

bool layout_ScolledPanel::Show(bool show) {
  if (!show) SettleFontChecksBeforeHiding(*this);
  return wxScrolled<wxPanel>::Show(show);
}

bool layout_ScolledPanel::SendIdleEvents(wxIdleEvent& event) {
  if (IsShown()) return wxScrolled<wxPanel>::SendIdleEvents(event);
  OnInternalIdle();
  return false;
}

void layout_ScolledPanel::DoScroll(int x, int y) {
  wxScrolled<wxPanel>::DoScroll(x, y);
  if (y >= 0) m_yPos = std::clamp(y, 0, MaxPosition());
}

int layout_ScolledPanel::BackStep(int position) const {
  if (!m_stepTable || position < 0 || position >= m_stepTable->count()) return 1;
  return std::max(m_stepTable->pairs[static_cast<size_t>(position)].back, 0);
}

int layout_ScolledPanel::ForwardStep(int position) const {
  if (!m_stepTable || position < 0 || position >= m_stepTable->count()) return 1;
  return std::max(m_stepTable->pairs[static_cast<size_t>(position)].forward, 0);
}

void layout_ScolledPanel::ShowPosition() {
  Scroll(m_xPos, m_yPos);
  // GTK has already moved the bar to where the user dragged it; put it back
  // where the content stands, also when nothing moved.
  SetScrollPos(wxVERTICAL, m_yPos);
}

void layout_ScolledPanel::OnMouseWheel(wxMouseEvent& event) {
  const int top = MaxPosition();
  int position = std::clamp(m_yPos, 0, top);
  if (event.GetWheelRotation() > 0) {
    position = std::max(position - BackStep(position), 0);
  } else {
    position = std::min(position + ForwardStep(position), top);
  }
  m_yPos = position;
  ShowPosition();
}

void layout_ScolledPanel::OnScroll(wxScrollWinEvent& event) {
  if (event.GetOrientation() != wxVERTICAL) return;
  const int top = MaxPosition();
  const int target = event.GetPosition();
  int position = std::clamp(m_yPos, 0, top);
  if (target > position) {
    // A target inside the block the current position shows moves nothing.
    if (!(m_stepTable && target < position + ForwardStep(position))) {
      for (;;) {
        const int before = position;
        position = std::min(position + ForwardStep(position), top);
        if (position == top || position >= target || position == before) break;
      }
    }
  } else if (target < position) {
    if (!(m_stepTable && target > position - BackStep(position))) {
      for (;;) {
        const int before = position;
        position = std::max(position - BackStep(position), 0);
        if (position == 0 || position <= target || position == before) break;
      }
    }
  }
  m_yPos = position;
  ShowPosition();
}
