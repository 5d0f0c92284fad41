#pragma once
// layout_Img: a panel showing one picture; it takes no keyboard focus.
// layout_ImgButton: a three-state picture button with an underlined label
// that reports a click as a command event of its creator's type, id
// ID_IMG_BUTTON; it takes the focus, shows it with a mark around its label
// and sends its click for Space and Return too.

#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/font.h>
#include <wx/panel.h>

#include "layout/button_state.h"
#include "layout/still_panel.h"
#include "resources/pictures.h"

class layout_Img : public layout_StillPanel {
 public:
  layout_Img(wxWindow* parent, const wxBitmap& bitmap, wxSize size);
  ~layout_Img() override = default;

  wxBitmap m_bitmap;  // drawn at the top-left corner, cut at the panel's edges

 private:
  void OnEraseBackground(wxEraseEvent& event);
  wxDECLARE_EVENT_TABLE();
};

class layout_ImgButton : public wxPanel {
 public:
  layout_ImgButton(wxWindow* parent, const LazyPicture& out, const LazyPicture& over,
                   const LazyPicture& down, wxPoint pos, wxSize size, const wxString& label,
                   int labelX, int labelY, wxEventType eventType);
  ~layout_ImgButton() override = default;

  // The font a label is drawn in unless the creator sets another.
  static wxFont LabelFont();

  int m_state = BUTTON_STATE_OUT;
  LazyPicture m_pictures[3];  // out, over, down
  wxString m_label;
  wxPoint m_labelPos;
  // The label's font: the layout font two points larger, underlined. The
  // creator may set a smaller one where the label must fit a narrower place.
  wxFont m_font;
  int m_id = ID_IMG_BUTTON;
  wxEventType m_eventType;

 private:
  void OnEraseBackground(wxEraseEvent& event);
  void OnLeaveWindow(wxMouseEvent& event);
  void OnEnterWindow(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnFocusChange(wxFocusEvent& event);
  // The click: the first picture again, then the command event.
  void Click();
  wxDECLARE_EVENT_TABLE();
};
