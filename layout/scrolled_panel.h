#pragma once
// layout_ScolledPanel: every page's content panel. It scrolls vertically in
// whole steps of the page's scroll unit, one step (or one step-table entry)
// per wheel or scroll-bar movement, so that no option row is cut at the top;
// and, by the same steps, so far that a control the keyboard focuses is
// wholly in view.

#include <memory>
#include <vector>

#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/weakref.h>

#include "shared/scroll_step.h"

struct ScrollStepTable {
  std::vector<ScrollStep> pairs;  // pair i for scroll position i
  int count() const { return static_cast<int>(pairs.size()); }
};

// A table of `positions` positions (at least 1), every step 1 except the back
// step of position 0 and the forward step of the last position, which are 0.
std::unique_ptr<ScrollStepTable> MakeScrollStepTable(int positions);

class layout_ScolledPanel : public wxScrolled<wxPanel> {
 public:
  layout_ScolledPanel(int step, wxWindow* parent, int width, int height, int virtualWidth,
                      int contentEnd);
  ~layout_ScolledPanel() override = default;

  // The y at which the page's content ends. Rounds it up to the visible
  // height plus whole steps; content no taller than the panel gives a count
  // of 0 or less and nothing to scroll.
  void SetContentEnd(int contentEnd);

  // Back to the top, the panel's own position with the bar (a page does this
  // when the recorder goes).
  void ScrollToTop();

  // Makes the page's focus sink: a 1 x 1 window out of sight (a hidden
  // window takes no focus on GTK) that holds the focus while no control of
  // the page should show a focus mark. It is no Tab stop: Tab and Shift+Tab
  // from it go to the page's first and last control. Its focus moves no view.
  // The panel owns it like any child.
  wxWindow* MakeFocusSink();

  // Moves the children by the scrolled distance. wx 3.2.2 on GTK also places
  // the hidden ones (a group's hidden "none" button, a last separator), and
  // GTK answers each with a critical: they are shown for the move only.
  void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;

  // While hidden, the panel takes its own idle work only. The library walks
  // every window of the main window after each batch of events, and the
  // hidden pages hold nearly all of them; what their windows put off (the
  // focus order a new child dirties, say) is done at the first idle after the
  // page is shown, before it is drawn.
  bool SendIdleEvents(wxIdleEvent& event) override;

  // Before it is hidden, the windows beneath it whose fonts were set are
  // measured again, rather than waiting for the page to be shown.
  bool Show(bool show = true) override;

  // The bars are set once the panel has a size. Every page is built at
  // start-up and most are not shown for a while; the first setting of a
  // panel's bars costs as much as a dozen of its controls, and until the
  // panel is laid out it would be done for a size it never has.
  void AdjustScrollbars() override;

 protected:
  // Any scroll, also one a page makes itself, moves the panel's own count
  // with it, so that the next wheel or bar movement starts where the view is.
  void DoScroll(int x, int y) override;
  // wx's own scrolling to a focused child is not used: it would scroll by
  // units into the middle of a tall block, and to the top for the focus sink,
  // which a settings page focuses whenever the window gets the focus back
  // (from the schedule editor, say), losing the user's place. OnChildFocus
  // scrolls instead.
  bool ShouldScrollToChildOnFocus(wxWindow* /*child*/) override { return false; }
  void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

 public:

  // The highest position the handlers move to: the count, never below 0.
  int MaxPosition() const { return m_count > 0 ? m_count : 0; }

  int m_xPos = 0;
  int m_yPos = 0;  // the panel's own count of the scroll position, in steps
  int m_width;
  int m_height;
  int m_virtualWidth;
  int m_contentEnd;
  int m_step;
  int m_count = 0;  // steps below the visible height; 0 or less: no scrolling
  // Owned; null means one step everywhere. Pages size it m_count + 1.
  std::unique_ptr<ScrollStepTable> m_stepTable;

 private:
  int BackStep(int position) const;
  int ForwardStep(int position) const;
  void ShowPosition();
  // The position, reached by whole steps from the current one, at which the
  // rectangle (in view coordinates) lies wholly in view, or as near as the
  // steps get it; its top first where it is taller than the view.
  int PositionShowing(const wxRect& rect) const;
  void OnMouseWheel(wxMouseEvent& event);
  void OnScroll(wxScrollWinEvent& event);
  void OnChildFocus(wxChildFocusEvent& event);
  void OnSinkKey(wxKeyEvent& event);

  bool m_sized = false;  // laid out at least once: its bars are set
  wxWeakRef<wxWindow> m_focusSink;  // a child; its page may delete it first
  wxDECLARE_EVENT_TABLE();
};
