/*
 * Builds and reads one option row. Each OptionItem is first created at the row's start, where it
 * measures itself. OptionGroup::Create then flows the measured widths into lines and moves each
 * item onto its line. The title is fitted into the room left of the choices, and the separator
 * goes under the last line. An item's m_extra and m_extraGap must be set before its Create. The
 * selection is read back from the radio buttons through weak references, falling back to the
 * default choice when none is checked.
 */
#include "pages/option_group.h"

#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "pages/control_ids.h"
#include "pages/option_controls.h"
#include "pages/tables/layout_rules.h"

namespace {
constexpr int kTitleGap = 6;  // between a title's end and the first choice
}  // namespace

OptionItem::OptionItem(const OptionItemDef& def) : m_label(def.label), m_value(def.value) {}

// The weak references are null once the panel has destroyed the controls, and deleting null does
// nothing.
OptionItem::~OptionItem() {
  delete m_radio.get();
  delete m_labelText.get();
}

void OptionItem::Create(wxWindow* parent, int x, int y, long radioStyle) {
  m_radio = MakeBareRadio(parent, ID_OPTION_RADIO, wxDefaultPosition, radioStyle);
  // The label gets what is left of m_maxWidth after the radio and the extra control. For example,
  // 400 less a 20-wide radio, a gap of 6 and a 60-wide link leaves 314.
  const int beside =
      m_radio->GetSize().x + (m_extra != nullptr ? m_extraGap + m_extra->GetSize().x : 0);
  m_labelText = MakeText(parent, m_label, PageFont(),
                         wxSize(m_maxWidth - beside, kOptionLineHeight));
  Layout(x, y);
  const wxSize radio = m_radio->GetSize();
  const wxSize label = m_labelText->GetSize();
  m_width = radio.x + label.x;
  m_height = std::max(radio.y, label.y);
  if (m_extra != nullptr) {
    m_width += m_extraGap + m_extra->GetSize().x;
    m_height = std::max(m_height, m_extra->GetSize().y);
  }
}

void OptionItem::Layout(int x, int y) {
  const wxSize radio = m_radio->GetSize();
  // Each piece is centred on its line: a 20-pixel radio on a 48-pixel line sits 14 below y.
  m_radio->Move(x, y + (kOptionLineHeight - radio.y) / 2);
  const wxSize label = m_labelText->GetSize();
  const int labelX = x + radio.x;
  m_labelText->Move(labelX, y + (kOptionLineHeight - label.y) / 2);
  if (m_extra != nullptr) {
    const wxSize extra = m_extra->GetSize();
    m_extra->Move(labelX + label.x + m_extraGap, y + (kOptionLineHeight - extra.y) / 2);
  }
}

OptionGroup::OptionGroup(int itemCount, const wxString& title, const wxFont& titleFont,
                         const OptionItemDef* defs, int defaultIndex)
    : m_title(title), m_titleFont(titleFont), m_defaultIndex(defaultIndex) {
  // The items are owned here and deleted by the destructor; defs must hold itemCount entries.
  for (int i = 0; i < itemCount; ++i) m_items.push_back(new OptionItem(defs[i]));
}

OptionGroup::~OptionGroup() {
  for (OptionItem* item : m_items) delete item;
}

void OptionGroup::Create(wxWindow* parent, int contentWidth, int top, int titleX, int itemsX,
                         int gap, const wxBitmap& separator, int separatorWidth) {
  std::vector<int> widths;
  for (size_t i = 0; i < m_items.size(); ++i) {
    // Each choice fits a line of its own.
    m_items[i]->m_maxWidth = contentWidth - itemsX - gap;
    // Only the first radio starts a group, so the row's choices exclude one another but not those
    // of other rows.
    m_items[i]->Create(parent, itemsX, top, i == 0 ? wxRB_GROUP : 0);
    widths.push_back(m_items[i]->m_width);
  }
  const RowFlow flow = FlowChoices(widths, itemsX, gap, contentWidth);
  for (size_t i = 0; i < m_items.size(); ++i)
    m_items[i]->Layout(flow.choices[i].x, top + kOptionLineHeight * flow.choices[i].line);
  m_top = top;
  m_lines = flow.lines;
  const int height = kOptionLineHeight * m_lines;

  // The title may use the width from titleX to 6 short of the choices, over the height of all
  // lines, wrapping there.
  m_titleText = MakeText(parent, m_title, m_titleFont,
                         wxSize(itemsX - kTitleGap - titleX, height), layout_text::Wrap::kYes);
  m_titleText->Move(titleX, top + (height - m_titleText->GetSize().y) / 2);

  // Centred across the content, at top plus the lines' height, which is the y Bottom() returns.
  m_separator = MakeSeparator(parent, separator, (contentWidth - separatorWidth) / 2,
                              top + height, separatorWidth);
}

int OptionGroup::Bottom() const { return m_top + kOptionLineHeight * m_lines; }

int OptionGroup::GetSelection() const {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i]->m_radio && m_items[i]->m_radio->GetValue()) return static_cast<int>(i);
  return -1;
}

uint8_t OptionGroup::GetValue() const {
  const int checked = GetSelection();
  // With nothing checked, m_defaultIndex must name an existing item.
  return m_items[checked >= 0 ? checked : m_defaultIndex]->m_value;
}

void OptionGroup::SelectValue(uint8_t code) {
  for (size_t i = 0; i < m_items.size(); ++i) {
    // Where codes repeat, the first item carrying the code wins.
    if (m_items[i]->m_value == code) {
      Select(static_cast<int>(i));
      return;
    }
  }
  Select(m_defaultIndex);
}

void OptionGroup::Select(int index) {
  // Only the given index is range-checked; the default index is used as it stands.
  if (index < 0 || static_cast<size_t>(index) >= m_items.size()) index = m_defaultIndex;
  // Checking one radio clears the others of its group.
  if (m_items[index]->m_radio) m_items[index]->m_radio->SetValue(true);
}

void OptionGroup::EnableRadios(bool enable) {
  for (OptionItem* item : m_items)
    if (item->m_radio) item->m_radio->Enable(enable);
}
