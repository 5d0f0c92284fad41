/*
 * Builds one profile row's windows on the parent: a bare radio button, a wrapped title, a wrapped
 * description, the link the caller made and stored in m_link beforehand, and a separator picture
 * below. Create records the row's top so that Bottom can report where the next row begins; m_link
 * must be set before Create, or the description takes the link's room.
 */
#include "pages/profile_item.h"

#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "pages/control_ids.h"
#include "pages/option_controls.h"
#include "pages/tables/layout_rules.h"

namespace {

constexpr int kRadioX = 40;
constexpr int kDescriptionX = 190;
constexpr int kGap = 6;  // between a title's end and the description column

// Gives the top at which a window of any height sits centred in a 128-pixel row: a 40-pixel-high
// window in a row at 256 lands at 256 + (128 - 40) / 2 = 300.
int Centred(int top, const wxWindow& window) {
  return top + (kProfileRowHeight - window.GetSize().y) / 2;
}

}  // namespace

ProfileItem::ProfileItem(const wxString& title, const wxFont& titleFont,
                         const wxString& description, const wxFont& descriptionFont,
                         const SettingsRecord* preset)
    : m_title(title),
      m_titleFont(titleFont),
      m_description(description),
      m_descriptionFont(descriptionFont),
      m_preset(preset) {}

int ProfileItem::Bottom() const { return m_top + kProfileRowHeight; }

void ProfileItem::Create(wxWindow* parent, int rowWidth, int top, const wxBitmap& separator,
                         int separatorWidth) {
  m_top = top;
  m_radio = MakeBareRadio(parent, ID_OPTION_RADIO, wxDefaultPosition, 0);
  m_radio->Move(kRadioX, Centred(top, *m_radio));

  // The title stops short of the description column, and the description
  // and its link end inside the row: each is broken or drawn smaller where
  // its translation would run over.
  const int titleX = kRadioX + m_radio->GetSize().x;
  // The title box runs from the radio's right edge to 6 pixels short of x 190: with a radio 20
  // pixels wide, titleX is 60 and the box is 124 wide.
  wxStaticText* title =
      MakeText(parent, m_title, m_titleFont,
               wxSize(kDescriptionX - kGap - titleX, kProfileRowHeight), layout_text::Wrap::kYes);
  title->Move(titleX, Centred(top, *title));

  // Without a link the description takes the rest of the row; with one it gives up the link's
  // width, so the link, placed at the description's right edge, ends inside rowWidth.
  const int linkWidth = m_link != nullptr ? m_link->GetSize().x : 0;
  wxStaticText* description =
      MakeText(parent, m_description, m_descriptionFont,
               wxSize(rowWidth - kDescriptionX - linkWidth, kProfileRowHeight),
               layout_text::Wrap::kYes);
  description->Move(kDescriptionX, Centred(top, *description));

  if (m_link != nullptr)
    m_link->Move(kDescriptionX + description->GetSize().x, Centred(top, *m_link));

  // The separator is centred across the row and sits at the row's bottom, the same y that Bottom()
  // returns.
  m_separator = MakeSeparator(parent, separator, (rowWidth - separatorWidth) / 2,
                              top + kProfileRowHeight, separatorWidth);
}
