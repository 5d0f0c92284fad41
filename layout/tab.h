#pragma once
// layout_Tab and layout_SyncButton: three-state picture panels of the main
// window that report to their owner (their parent) through stored callbacks.
// Both take the keyboard focus, show it with a mark around their label, and
// do what their click does for Space and Return.

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/panel.h>

#include "layout/button_state.h"
#include "layout/text_fit.h"
#include "resources/pictures.h"

// A member function of the owner taking one untyped argument. The owner casts
// its own member: static_cast<TabClickCallback>(&wxMainFrame::OnTabClick).
using LayoutCallback = void (wxWindow::*)(void*);
using TabClickCallback = LayoutCallback;    // argument: int* holding the PageId, valid during the call
using SyncClickCallback = LayoutCallback;   // argument: null
using SyncLayoutCallback = LayoutCallback;  // argument: null

class layout_Tab : public wxPanel {
 public:
  layout_Tab(wxWindow* owner, const LazyPicture& out, const LazyPicture& over,
             const LazyPicture& down, wxSize size, int pageId, wxString label, wxPoint labelPos,
             wxColour colour, TabClickCallback onClick);
  ~layout_Tab() override = default;

  int m_state = BUTTON_STATE_OUT;  // the main window sets it too
  wxWindow* m_owner;
  LazyPicture m_pictures[3];  // out, over, down (= selected)
  wxString m_label;
  wxPoint m_labelPos;  // x: the label's horizontal centre, y: its top
  wxColour m_colour;
  TabClickCallback m_onClick;
  bool m_locked = false;  // the selected tab ignores the mouse
  int m_pageId;           // rewritten by the main window for the "Settings" tab

  // The label in the font it is drawn in, centred on m_labelPos.x inside the
  // picture.
  layout_text::FittedText FittedLabel() const;

 private:
  void OnEraseBackground(wxEraseEvent& event);
  void OnLeaveWindow(wxMouseEvent& event);
  void OnEnterWindow(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnFocusChange(wxFocusEvent& event);
  // What a click on the unlocked tab does: the owner's callback, then the lock.
  void Click();
  wxDECLARE_EVENT_TABLE();
};

class layout_SyncButton : public wxPanel {
 public:
  layout_SyncButton(wxWindow* owner, const LazyPicture& out, const LazyPicture& over,
                    const LazyPicture& down, wxString label, wxColour colour, wxPoint labelPos,
                    SyncClickCallback onClick, SyncLayoutCallback onLayout, int pointSize);
  ~layout_SyncButton() override = default;

  int m_state = BUTTON_STATE_OUT;
  wxWindow* m_owner;
  LazyPicture m_pictures[3];
  int m_height = 38;
  wxString m_label;  // the shown page's sync label (layout_Page::Show)
  wxColour m_colour;
  wxPoint m_labelPos;  // x: where the label starts; its height is centred (LabelAt)
  SyncClickCallback m_onClick;
  SyncLayoutCallback m_onLayout;  // called after every repaint, once sized
  int m_pointSize;  // in the layout's design points (layout/text_fit.h)
  // The widest the row holding the button lets it get (0: no limit); a label
  // that would make it wider is drawn smaller.
  int m_maxWidth = 0;
  // The label's font: the sync row's one size (layout/sync_row.h); unset,
  // the layout font of m_pointSize, underlined.
  wxFont m_font;

  // The label in the font it is drawn in, fitted to m_maxWidth.
  layout_text::FittedText FittedLabel() const;
  // Where that label is drawn: at m_labelPos.x, its ink centred on the
  // button's height, as the picture centres its icon.
  wxPoint LabelAt(const layout_text::FittedText& fitted) const;
  // Where the label stands: before the picture's end, inside the row.
  wxSize LabelRoom() const;

 private:
  void OnEraseBackground(wxEraseEvent& event);
  void OnLeaveWindow(wxMouseEvent& event);
  void OnEnterWindow(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnFocusChange(wxFocusEvent& event);
  void OnSize(wxSizeEvent& event);
  // What a click does: the owner's callback, then the first picture again.
  void Click();
  // The size the last size event gave; a layout that keeps it uncovers nothing.
  wxSize m_laidOutSize = wxDefaultSize;
  wxDECLARE_EVENT_TABLE();
};
