#pragma once
// layout_Status: the strip beside the sync button that shows the page state
// as a picture and one line of text. layout_Page::SetState writes it.

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/panel.h>

#include "layout/page_state.h"
#include "layout/still_panel.h"
#include "layout/text_fit.h"
#include "resources/pictures.h"

class layout_Status : public layout_StillPanel {
 public:
  // Picture i is the resource named bitmapNames[i], made when first drawn.
  layout_Status(wxWindow* parent, const wxString texts[5], const wxString bitmapNames[5],
                wxSize size, wxPoint textPos, wxColour textColour, int pointSize);
  ~layout_Status() override = default;

  int m_state = PAGE_STATE_DISCONNECTED;
  LazyPicture m_pictures[kPageStateCount];
  wxString m_texts[kPageStateCount];  // those of states 3 and 4 are never shown
  wxPoint m_textPos;  // x: where the text starts; its height is centred (TextAt)
  wxColour m_textColour;
  int m_pointSize;  // in the layout's design points (layout/text_fit.h)
  wxString m_text;  // the text shown; drawn smaller where it would pass the picture's end
  // The font its texts are drawn in: the sync row's one size
  // (layout/sync_row.h); unset, the layout font of m_pointSize.
  wxFont m_font;

  // The shown text in the font it is drawn in.
  layout_text::FittedText FittedText() const;
  // Where that text is drawn: at m_textPos.x, its ink centred on the
  // picture's height, as the picture centres its mark and pill.
  wxPoint TextAt(const layout_text::FittedText& fitted) const;
  // Where a text stands: inside the picture, clear of its end.
  wxSize TextRoom() const;

 private:
  void OnEraseBackground(wxEraseEvent& event);
  wxDECLARE_EVENT_TABLE();
};
